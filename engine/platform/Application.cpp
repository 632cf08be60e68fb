// The frame loop and SDL event handling.
#include "engine/platform/Application.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <SDL2/SDL.h>
#include <ctime>

namespace glimbo {

namespace {
// Runs the program's frame loop and feeds it from SDL. Application::run opens the window, gives
// the director its renderer and frame size, and lets the game build its scene before the first
// frame. Each frame then drains the events, asks the frame hook, works out a time step and has the
// director draw. Mouse events become the one touch held in touch_, and arrow keys set the tilt
// that goes out before drawing. Setting quitting_ ends the loop, after which the GL users are
// released before the renderer and the window.
Application* gApplication = nullptr;
constexpr float kTiltG = 0.5f; // how far an arrow key tilts the phone
} // namespace

Application::Application() {
    gApplication = this;
}

// The check keeps an older object's destruction from clearing the pointer to a newer one.
Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() {
    return gApplication;
}

void Application::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}
void Application::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

// Minimising a window can report both a minimise and a loss of focus; the flag makes the second
// one do nothing. A touch in progress is cancelled, since its release may never arrive here, and a
// later touchMove or touchUp is then ignored.
void Application::enterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    if (touch_) {
        Director::getInstance()->getTouchDispatcher()->touchCancelled(touch_.get());
        touch_.reset();
    }
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    applicationWillEnterForeground();
}

// Only one touch exists at a time, with id 0. A second press without a release cancels the first,
// so its handlers still see an end before the new touch begins.
void Application::touchDown(Vec2 designPoint) {
    TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
    if (touch_) touches->touchCancelled(touch_.get());
    touch_ = makeRef<Touch>(0, designPoint);
    touches->touchBegan(touch_.get());
}

void Application::touchMove(Vec2 designPoint) {
    if (!touch_) return;
    touch_->moveTo(designPoint);
    Director::getInstance()->getTouchDispatcher()->touchMoved(touch_.get());
}

void Application::touchUp(Vec2 designPoint) {
    if (!touch_) return;
    // The local reference keeps the touch alive while its handlers run, even if one of them starts
    // a new touch or sends the game to the background.
    RefPtr<Touch> touch = std::move(touch_);
    touch->moveTo(designPoint);
    Director::getInstance()->getTouchDispatcher()->touchEnded(touch.get());
}

// Stands in for a phone's sensor. With the right arrow held the reading is x = 0.5, y = 0, z = -1;
// with no key held it is a device lying flat.
void Application::updateTilt() {
    Acceleration reading;
    reading.x = tiltX_ * kTiltG;
    reading.y = tiltY_ * kTiltG;
    reading.z = -1.0;
    reading.timestamp = Clock::steadySeconds();
    Director::getInstance()->getAccelerometer()->dispatch(reading);
}

void Application::pollEvents() {
    Director* director = Director::getInstance();
    SDL_Event event;
    // Drains the whole queue each frame. A quit request does not cut this short; run looks at
    // quitting_ once the queue is empty.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            quitting_ = true;
            break;
        case SDL_TEXTINPUT:
            TextInputDispatcher::getInstance()->insertText(event.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            if (event.type != SDL_MOUSEMOTION && event.button.button != SDL_BUTTON_LEFT) break;
            // Motion counts only while the left button is held, because a touch has no hovering
            // state.
            if (event.type == SDL_MOUSEMOTION && !(event.motion.state & SDL_BUTTON_LMASK)) break;
            float ratio = window_->getPixelRatio();
            int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
            int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
            // SDL reports the mouse in window units, while the director is given its frame in
            // drawable pixels. At a pixel ratio of 2, a click at (100, 50) is passed on as (200,
            // 100).
            Vec2 design = director->convertWindowToDesign(Vec2(x * ratio, y * ratio));
            if (event.type == SDL_MOUSEBUTTONDOWN)
                touchDown(design);
            else if (event.type == SDL_MOUSEMOTION)
                touchMove(design);
            else
                touchUp(design);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = event.type == SDL_KEYDOWN;
            SDL_Keycode key = event.key.keysym.sym;
            // While a text field is being edited, Backspace and Return belong to it, not to the game.
            TextInputDispatcher& typing = *TextInputDispatcher::getInstance();
            // The releases of these keys are swallowed too. Held Backspace goes on deleting, as
            // repeats are not filtered here, whereas Back and Menu below answer only to the first
            // press.
            if (typing.isActive() && (key == SDLK_BACKSPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                if (down && key == SDLK_BACKSPACE)
                    typing.deleteBackward();
                else if (down)
                    typing.returnPressed();
                break;
            }
            if (down && !event.key.repeat &&
                (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK))
                director->getKeypadDispatcher()->dispatchBack();
            else if (down && !event.key.repeat && key == SDLK_MENU)
                director->getKeypadDispatcher()->dispatchMenu();
            // A press stores 1 or -1 and a release stores 0, so the tilt lasts as long as the key
            // is down.
            int press = down ? 1 : 0;
            if (key == SDLK_LEFT) tiltX_ = -press;
            if (key == SDLK_RIGHT) tiltX_ = press;
            if (key == SDLK_UP) tiltY_ = press;
            if (key == SDLK_DOWN) tiltY_ = -press;
            break;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                enterForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                director->setFrameSize(window_->getDrawableSize());
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

void Application::setOrientation(bool portrait) {
    if (!window_) return;
    window_->setPortrait(portrait);
    Director::getInstance()->setFrameSize(window_->getDrawableSize());
}

// Draws afresh instead of relying on what the last buffer swap left behind. There is no update, so
// the game state does not move on.
RefPtr<Image> Application::captureFrame() {
    if (!renderer_) return nullptr;
    Director::getInstance()->drawFrame();
    return renderer_->readPixels();
}

bool Application::saveScreenshot(const std::string& path) {
    RefPtr<Image> image = captureFrame();
    if (!image || !image->saveToFile(path)) {
        GLIMBO_ERROR("Application: cannot write the screenshot %s", path.c_str());
        return false;
    }
    GLIMBO_LOG("Application: screenshot written to %s", path.c_str());
    return true;
}

// The window comes first because the renderer needs its GL context, and the director gets both
// before applicationDidFinishLaunching builds the scene. A failed start-up skips the loop but
// still passes through the whole teardown below.
int Application::run(const Options& options) {
    WindowOptions windowOptions;
    windowOptions.headless = options.headless;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.title = options.title;
    window_ = Window::create(windowOptions);
    if (!window_) return 1;
    renderer_ = std::make_unique<GLRenderer>();
    renderer_->setWaitsForPreviousFrame(options.headless); // a window's swap waits for the display
    SDL_StopTextInput(); // the keyboard types only while a text field is being edited
    TextInputDispatcher::getInstance()->setKeyboardHook(
        [](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    Director* director = Director::getInstance();
    director->setRenderer(renderer_.get());
    director->setFrameSize(window_->getDrawableSize());
    // A clock already switched to virtual time is left as it is, so a caller can choose the
    // starting time before the run.
    if (options.headless && !Clock::isVirtual())
        Clock::useVirtualTime(static_cast<double>(std::time(nullptr)));

    int exitCode = 0;
    quitting_ = false;
    if (!applicationDidFinishLaunching()) {
        GLIMBO_ERROR("Application: start-up failed");
        exitCode = 1;
        quitting_ = true;
    }

    // Taken after start-up, so that loading time does not count towards the first frame.
    double last = Clock::steadySeconds();
    for (long frame = 0; !quitting_ && (options.frames < 0 || frame < options.frames); ++frame) {
        pollEvents();
        if (quitting_) break;
        if (frameHook_ && !frameHook_(frame)) break;
        // The hook may call quit() and still return true, so the flag is checked again.
        if (quitting_) break;
        double now = Clock::steadySeconds();
        // The cap keeps a long stall from becoming one huge step: after 3 s without a frame, the
        // game advances by 0.25 s.
        float dt = options.headless ? static_cast<float>(Clock::kFrameSeconds)
                                    : static_cast<float>(std::min(now - last, 0.25));
        // Updated before the check for animation, so the time spent in the background is not
        // handed to the first frame after it.
        last = now;
        if (options.headless) Clock::advance(Clock::kFrameSeconds);
        if (!director->isAnimating()) {
            if (!options.headless) SDL_Delay(16);
            continue;
        }
        if (!options.headless) updateTilt();
        director->drawScene(dt);
        window_->swapBuffers();
        if (!options.headless) {
            double spent = Clock::steadySeconds() - now;
            // Sleeps for what is left of the frame: at 1/60 s a frame and 5 ms spent, about 11.67
            // ms remain and 11 are slept. The condition also keeps a negative value out of the
            // unsigned conversion.
            if (spent < Clock::kFrameSeconds)
                SDL_Delay(static_cast<Uint32>((Clock::kFrameSeconds - spent) * 1000));
        }
    }
    // Must come before the teardown, as it draws the scene once more. A failed write turns a
    // successful run into exit code 1.
    if (!options.screenshot.empty() && exitCode == 0 && !saveScreenshot(options.screenshot)) exitCode = 1;
    applicationWillTerminate();

    // Everything that holds GL names goes while the context still exists.
    director->reset();
    // The director holds a plain pointer to the renderer, which must be cleared before renderer_
    // is destroyed.
    director->setRenderer(nullptr);
    Director::purgeCachedData();
    ShaderCache::getInstance()->purge();
    TextInputDispatcher::getInstance()->setKeyboardHook(nullptr);
    // The renderer goes before the window, since the GL context it uses belongs to the window.
    renderer_.reset();
    window_.reset();
    return exitCode;
}

} // namespace glimbo
