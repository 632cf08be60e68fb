// Transition scenes: shown by the director in place of a new scene while the old one leaves.
//
// The incoming scene enters (onEnter) when the transition starts and finishes entering
// (onEnterTransitionDidFinish) when it ends; the outgoing scene exits at the end, and is cleaned up
// if the director was replacing or popping it. Touches are not dispatched while a transition plays.
#pragma once

#include "engine/scene/Scene.h"

namespace glimbo {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }

    // Set by the director just before the transition runs.
    void setOutScene(Scene* outScene, bool cleanupOutScene);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionScene(float duration, Scene* inScene);
    // Places the two scenes for progress t in 0..1.
    virtual void applyProgress(float t) = 0;
    // Whether the incoming scene is drawn above the outgoing one.
    virtual bool inSceneOnTop() const { return true; }

private:
    void tick(float dt);
    void finish();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_;
    float elapsed_ = 0;
    bool cleanupOutScene_ = true;
    bool finished_ = false;
};

// The incoming scene slides in from one side, over the outgoing one.
class TransitionMoveIn : public TransitionScene {
public:
    enum class From { Left, Right };
    static RefPtr<TransitionMoveIn> create(float duration, Scene* inScene, From from);

protected:
    TransitionMoveIn(float duration, Scene* inScene, From from)
        : TransitionScene(duration, inScene), from_(from) {}
    void applyProgress(float t) override;

private:
    From from_;
};

struct TransitionMoveInL {
    static RefPtr<TransitionMoveIn> create(float duration, Scene* inScene) {
        return TransitionMoveIn::create(duration, inScene, TransitionMoveIn::From::Left);
    }
};

struct TransitionMoveInR {
    static RefPtr<TransitionMoveIn> create(float duration, Scene* inScene) {
        return TransitionMoveIn::create(duration, inScene, TransitionMoveIn::From::Right);
    }
};

} // namespace glimbo
