// SDL window and GLES 2 context creation.
#include "engine/platform/Window.h"

#include "engine/base/Log.h"

#include <SDL2/SDL.h>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMBO_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLIMBO_LEAK_CHECKED 1
#endif

#ifdef GLIMBO_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <vector>
#endif

namespace glimbo {

namespace {
// Under the leak checker only. The GL driver keeps allocations for the life of its module, and the
// check at exit can name (and so suppress) only a module that is still loaded; destroying the last GL
// window unloads the driver. So every module loaded by then stays until the process ends.
void keepModulesLoadedForTheLeakCheck() {
#ifdef GLIMBO_LEAK_CHECKED
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names) // after the walk: dlopen inside it could deadlock
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
} // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        GLIMBO_ERROR("Window: SDL video does not start: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options.headless) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<Window> window(new Window());
    window->headless_ = options.headless;
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->window_) {
        GLIMBO_ERROR("Window: cannot open a %d x %d window: %s", options.width, options.height,
                     SDL_GetError());
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        GLIMBO_ERROR("Window: no OpenGL ES 2 context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    if (!options.headless) SDL_GL_SetSwapInterval(1);
    return window;
}

Window::~Window() {
    keepModulesLoadedForTheLeakCheck();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

Size Window::getDrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

float Window::getPixelRatio() const {
    int points = 0, h = 0, pixels = 0;
    SDL_GetWindowSize(window_, &points, &h);
    SDL_GL_GetDrawableSize(window_, &pixels, &h);
    return points > 0 ? static_cast<float>(pixels) / points : 1.0f;
}

void Window::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::setPortrait(bool portrait) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if ((portrait && w <= h) || (!portrait && h <= w)) return;
    if (!headless_) {
        SDL_SetWindowSize(window_, h, w);
        return;
    }
    // An offscreen surface keeps the size it was made with, so a turned one takes its place; the GL
    // context (and every texture in it) carries over.
    SDL_Window* turned = SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, h, w, SDL_GetWindowFlags(window_));
    if (!turned || SDL_GL_MakeCurrent(turned, static_cast<SDL_GLContext>(context_)) != 0) {
        GLIMBO_ERROR("Window: cannot turn the offscreen surface: %s", SDL_GetError());
        if (turned) SDL_DestroyWindow(turned);
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        return;
    }
    SDL_DestroyWindow(window_);
    window_ = turned;
}

} // namespace glimbo
