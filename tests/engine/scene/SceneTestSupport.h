// Helpers shared by the scene-graph and input tests: a fixture that gives every test a fresh
// director, a renderer that draws nothing, a node that logs when it is drawn, a small action that
// counts its steps, and a frame pump that runs the director headless at 1/60 s a frame.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Clock.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimbo::test {

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override {
        Director* director = Director::getInstance();
        director->setRenderer(nullptr);
        director->reset();
    }

    static void runFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->drawScene(static_cast<float>(Clock::kFrameSeconds));
    }
};

// Only the draw order matters to these tests, so every drawing call is ignored.
class NullRenderer : public Renderer {
public:
    void beginFrame(const FrameSizes&) override {}
    void endFrame() override {}
    void drawQuads(Texture2D*, ShaderProgram*, BlendFunc, const Quad*, size_t) override {}
    void drawTriangles(Texture2D*, ShaderProgram*, BlendFunc, const Vertex*, size_t, const uint16_t*,
                       size_t) override {}
    void flush() override {}
    void pushScissor(const Rect&) override {}
    void popScissor() override {}
    void beginStencilMask(float) override {}
    void endStencilMask(bool) override {}
    void beginStencilUnmask(float) override {}
    void endClip() override {}
    bool pushTarget(Texture2D*) override { return false; }
    void popTarget() override {}
    void clear(Color4F) override {}
    RefPtr<Image> readPixels() override { return nullptr; }
    unsigned drawCallsLastFrame() const override { return 0; }
};

// Appends its name to a shared log when drawn.
class RecordingNode : public Node {
public:
    static RefPtr<RecordingNode> create(const std::string& name, std::vector<std::string>* log) {
        RefPtr<RecordingNode> node(new RecordingNode(log));
        node->setName(name);
        return node;
    }
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(getName()); }

private:
    explicit RecordingNode(std::vector<std::string>* log) : log_(log) {}
    std::vector<std::string>* log_;
};

// Runs for `duration` seconds and counts the frames it was stepped.
class CountingAction : public ActionInterval {
public:
    static RefPtr<CountingAction> create(float duration) {
        return RefPtr<CountingAction>(new CountingAction(duration));
    }
    CountingAction* clone() const override { return new CountingAction(duration_); }
    CountingAction* reverse() const override { return clone(); }
    void update(float) override { ++updates_; }
    int updates() const { return updates_; }

private:
    explicit CountingAction(float duration) : ActionInterval(duration) {}
    int updates_ = 0;
};

} // namespace glimbo::test
