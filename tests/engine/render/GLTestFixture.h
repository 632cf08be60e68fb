// A headless GL context (SDL offscreen on Mesa) made once per test program, and a renderer per
// test. A test that cannot get a context fails; it never passes silently.
//
// The offscreen surface is larger than any frame size the tests set, so a test may pick its
// window size with Director::setFrameSize and read back just that much.
#pragma once

#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace glimbo::testing {

class GLTest : public ::testing::Test {
protected:
    // One window for the whole test run, never closed: closing it unloads the GL driver before the
    // leak checker runs, and the driver's own allocations could then not be told from ours.
    static Window* window() {
        static Window* shared = [] {
            WindowOptions options;
            options.headless = true;
            options.width = 1024;
            options.height = 1024;
            return Window::create(options).release();
        }();
        return shared;
    }

    void SetUp() override {
        ASSERT_NE(window(), nullptr) << "no headless GL context: the drawing tests cannot run";
        Director::getInstance()->reset();
        Director::getInstance()->setDesignResolutionSize(720, 1280, ResolutionPolicy::NoBorder);
        Director::getInstance()->setFrameSize({360, 640});
        renderer_ = std::make_unique<GLRenderer>();
        Director::getInstance()->setRenderer(renderer_.get());
        Log::setSink([this](LogLevel, const std::string& line) { logLines_.push_back(line); });
    }

    void TearDown() override {
        Log::setSink(nullptr);
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        Director::purgeCachedData();
        renderer_.reset();
    }

    // Draws `scene` as one frame (no updates) and returns the window's pixels.
    RefPtr<Image> drawFrame(Node* scene) {
        renderer_->beginFrame(Director::getInstance()->getFrameSizes());
        scene->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
        return renderer_->readPixels();
    }

    // Where a design point lands in the window, in pixels from the window's top left.
    static std::pair<int, int> windowPixel(Vec2 design) {
        Director* d = Director::getInstance();
        Rect vp = d->getViewport();
        float x = vp.origin.x + design.x * d->getScaleX();
        float y = vp.origin.y + design.y * d->getScaleY();
        return {static_cast<int>(x), static_cast<int>(d->getFrameSize().height - 1 - y)};
    }
    static Color4B designPixel(const Image& image, Vec2 design) {
        auto [x, y] = windowPixel(design);
        return image.getPixel(x, y);
    }
    static bool near(Color4B a, Color4B b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logLines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<GLRenderer> renderer_;
    std::vector<std::string> logLines_;
};

} // namespace glimbo::testing
