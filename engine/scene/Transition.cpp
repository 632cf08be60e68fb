/*
 * Runs a timed change between two scenes from inside a scene of its own, which draws both while a
 * scheduled tick advances the progress from 0 to 1. Touch dispatch is off meanwhile. At the end
 * the old scene is exited, touches return, and the Director is given the new scene.
 */
#include "engine/scene/Transition.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace glimbo {

TransitionScene::TransitionScene(float duration, Scene* inScene) : inScene_(inScene), duration_(duration) {}

void TransitionScene::setOutScene(Scene* outScene, bool cleanupOutScene) {
    outScene_ = outScene;
    cleanupOutScene_ = cleanupOutScene;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    // Puts the incoming scene at its starting position before it is entered.
    applyProgress(0);
    if (outScene_) outScene_->onExitTransitionDidStart();
    if (inScene_) inScene_->onEnter();
    schedule([this](float dt) { tick(dt); }, "transition");
}

void TransitionScene::tick(float dt) {
    // Frame times add up with rounding error: sixty frames of 1/60 s must end a one-second slide.
    constexpr float kTimeTolerance = 1e-4f;
    elapsed_ += dt;
    // A zero duration goes straight to 1 on the first tick, without dividing by it.
    float t = elapsed_ >= duration_ - kTimeTolerance ? 1.0f : elapsed_ / duration_;
    applyProgress(t);
    if (t >= 1.0f) finish();
}

void TransitionScene::finish() {
    // Keeps the outgoing scene from being exited twice.
    if (finished_) return;
    finished_ = true;
    unschedule("transition");
    if (inScene_) inScene_->setPosition(0, 0);
    if (outScene_) {
        outScene_->setPosition(0, 0);
        outScene_->onExit();
        if (cleanupOutScene_) outScene_->cleanup();
    }
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    if (inScene_) Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Turns touches back on even if the transition is left before it finishes.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    outScene_.reset();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* first = inSceneOnTop() ? outScene_.get() : inScene_.get();
    Scene* second = inSceneOnTop() ? inScene_.get() : outScene_.get();
    if (first) first->visit(renderer, parentToWorld);
    if (second) second->visit(renderer, parentToWorld);
}

RefPtr<TransitionMoveIn> TransitionMoveIn::create(float duration, Scene* inScene, From from) {
    if (!inScene) {
        GLIMBO_WARN("transition without a scene to show");
        return nullptr;
    }
    return RefPtr<TransitionMoveIn>(new TransitionMoveIn(duration, inScene, from));
}

void TransitionMoveIn::applyProgress(float t) {
    float width = Director::getInstance()->getWinSize().width;
    float startX = from_ == From::Left ? -width : width;
    // With width 480, entry from the left and t = 0.5, eased is 0.75 and x is -480 * 0.25 = -120.
    float eased = 1.0f - (1.0f - t) * (1.0f - t); // decelerates into place
    getInScene()->setPosition(startX * (1.0f - eased), 0);
}

} // namespace glimbo
