// A headless GL window with the renderer attached to the director at the game's design size: the
// stage every drawing benchmark measures on.
#pragma once

#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <cstdio>
#include <memory>

namespace glimbo::bench {

class HeadlessStage {
public:
    // False (with a line naming the benchmark) when no GL context can be had.
    bool open(const char* benchmark) {
        Log::setConsoleLevel(LogLevel::Warning);
        WindowOptions options;
        options.headless = true;
        window_ = Window::create(options);
        if (!window_) {
            std::fprintf(stderr, "%s: no headless GL context\n", benchmark);
            return false;
        }
        renderer_ = std::make_unique<GLRenderer>();
        Director* director = Director::getInstance();
        director->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        director->setFrameSize(window_->getDrawableSize());
        director->setRenderer(renderer_.get());
        return true;
    }
    // Everything that holds GL names goes while the context still exists.
    ~HeadlessStage() {
        if (!renderer_) return;
        Director::getInstance()->setRenderer(nullptr);
        TextureCache::getInstance()->removeAllTextures();
        ShaderCache::getInstance()->purge();
    }

    Window* window() const { return window_.get(); }
    GLRenderer* renderer() const { return renderer_.get(); }

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<GLRenderer> renderer_;
};

} // namespace glimbo::bench
