// A running scene with one node on it, and frames of 1/60 s through the director, as in play.
#pragma once

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace glimbo::testing {

constexpr float kFrame = 1.0f / 60.0f;

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        frame(); // the scene starts running on its first frame
        node_ = Node::create();
        node_->setPosition(100, 100);
        scene_->addChild(node_);
    }
    void TearDown() override {
        node_.reset();
        scene_.reset();
        Director::getInstance()->reset();
    }

    static void frame(float dt = kFrame) { Director::getInstance()->drawScene(dt); }
    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            frame(dt);
    }

    RefPtr<Scene> scene_;
    RefPtr<Node> node_;
};

// Tells the test when it is destroyed.
class WatchedNode : public Node {
public:
    static RefPtr<WatchedNode> create(bool* destroyed) {
        return RefPtr<WatchedNode>(new WatchedNode(destroyed));
    }
    ~WatchedNode() override { *destroyed_ = true; }

private:
    explicit WatchedNode(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

} // namespace glimbo::testing
