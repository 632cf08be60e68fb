// The program's base: opens the window (or the headless surface), runs the frame loop, turns SDL
// events into touches, back-key presses, tilt readings and background/foreground changes.
//
// Headless, every frame is exactly 1/60 s of virtual time (Clock::advance) and frames run as fast
// as the GPU draws them (each waits for the one before it, see FrameFence); in a window frames follow
// the real clock at up to 60 a second, paced by the swap. While the director
// is not animating (the game in the background) frames are neither updated nor drawn, but events
// still flow and the frame count still moves. One Application exists at a time.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace glimbo {

class GLRenderer;
class Image;
class Touch;
class Window;

class Application {
public:
    struct Options {
        bool headless = false;
        int width = 360, height = 640;
        long frames = -1;       // quit after this many frames; -1 runs until the window closes
        std::string screenshot; // the last frame goes here as PNG when the run ends
        std::string title = "Glimbo";
    };
    // Called before each frame's update and drawing with the frame's number (from 0); false quits.
    using FrameHook = std::function<bool(long frame)>;

    Application();
    virtual ~Application();
    static Application* getInstance();

    // The scene graph is ready to be built: the GL context exists and the director has a renderer.
    // False ends the run with exit code 1.
    virtual bool applicationDidFinishLaunching() = 0;
    // The run is ending (the window closed, the frame limit or a script's end); GL still exists.
    virtual void applicationWillTerminate() {}
    // The defaults stop and start the director's animation.
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();

    // Returns the exit code.
    int run(const Options& options);
    void quit() { quitting_ = true; }
    void setFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }

    // What the window events do, callable by an input script too.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground_; }
    // A touch at a design point: down, move and up, as the mouse makes them.
    void touchDown(Vec2 designPoint);
    void touchMove(Vec2 designPoint);
    void touchUp(Vec2 designPoint);

    // Turns the screen; the director's frame follows at once.
    void setOrientation(bool portrait);

    // Draws the current scene again without updating it and returns the pixels (null without GL).
    RefPtr<Image> captureFrame();
    bool saveScreenshot(const std::string& path);

    GLRenderer* getRenderer() const { return renderer_.get(); }
    Window* getWindow() const { return window_.get(); }

private:
    void pollEvents();
    void updateTilt();

    std::unique_ptr<Window> window_;
    std::unique_ptr<GLRenderer> renderer_;
    FrameHook frameHook_;
    bool quitting_ = false;
    bool inBackground_ = false;
    RefPtr<Touch> touch_;
    int tiltX_ = 0, tiltY_ = 0;
};

} // namespace glimbo
