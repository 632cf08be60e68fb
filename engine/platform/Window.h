// The SDL window and its OpenGL ES 2 context, or the same without a display (headless).
//
// Headless uses SDL's offscreen video driver, which makes a real EGL context on Mesa's software
// renderer with no display server; the "window" is then an offscreen surface of the asked size.
// SDL_VIDEODRIVER is set before SDL starts, so one process is either headless or not.
#pragma once

#include "engine/base/Math.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace glimbo {

struct WindowOptions {
    bool headless = false;
    int width = 360, height = 640; // in screen points; the drawable may have more pixels (HiDPI)
    std::string title = "Glimbo";
};

class Window {
public:
    // Null (logged with SDL's reason) when no window or no GLES 2 context can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();

    bool isHeadless() const { return headless_; }
    SDL_Window* getSDLWindow() const { return window_; }
    // In pixels.
    Size getDrawableSize() const;
    // Window points to drawable pixels (mouse positions come in points).
    float getPixelRatio() const;
    void swapBuffers();
    // Turns the window upright or on its side, as a phone turns (the landscape mini-games); headless,
    // the offscreen surface turns too, so screenshots show the turned screen.
    void setPortrait(bool portrait);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool headless_ = false;
};

} // namespace glimbo
