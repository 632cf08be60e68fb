/*
 * Keeps a stack of scenes and moves the program from one to the next once a frame, between
 * updating and drawing. The scene calls edit the stack at once but only note the scene to show and
 * whether the old one gets a cleanup. The running scene changes later, when the frame loop lets
 * setNextScene send the exit and enter calls. The scheduler, which also drives the actions, runs
 * inside that loop, so its callbacks can ask for a change that shows in the same frame.
 * Separately, every change of frame or design size recomputes the scale, viewport and visible area
 * together, which touch conversion then reads.
 */
#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Transition.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/text/LabelBMFont.h"

namespace glimbo {

Director* Director::getInstance() {
    static Director* director = new Director(); // lives for the whole process
    return director;
}

Director::Director() {
    installServices();
    updateViewport();
}

void Director::installServices() {
    // The old services go after the new ones are in place: nodes they release may unregister.
    auto oldScheduler = std::move(scheduler_);
    auto oldActions = std::move(actionManager_);
    auto oldTouches = std::move(touchDispatcher_);
    auto oldKeypad = std::move(keypadDispatcher_);
    auto oldTilt = std::move(accelerometer_);
    scheduler_ = makeRef<Scheduler>();
    actionManager_ = makeRef<ActionManager>();
    touchDispatcher_ = std::make_unique<TouchDispatcher>();
    keypadDispatcher_ = std::make_unique<KeypadDispatcher>();
    accelerometer_ = std::make_unique<Accelerometer>();
    ActionManager* actions = actionManager_.get();
    // Actions advance only through this registration, so a new scheduler and a new action manager
    // have to be made as a pair. The lambda holds a plain pointer and does not keep the manager
    // alive.
    scheduler_->scheduleUpdate(actionManager_.get(), Scheduler::kPrioritySystem, false,
                               [actions](float dt) { actions->update(dt); });
}

void Director::reset() {
    // The scenes move to locals first, so while their exit and cleanup calls run, the director
    // already reports no running scene and an empty stack.
    auto stack = std::move(stack_);
    RefPtr<Scene> running = std::move(running_);
    next_.reset();
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->cleanup();
    }
    for (auto& scene : stack)
        scene->cleanup();
    stack.clear();
    running.reset();
    if (notification_) {
        notification_->onExit();
        notification_->cleanup();
        notification_.reset();
    }
    // The services are swapped only after the scenes and the notification node are gone, so
    // whatever those unregister on leaving reaches the services they registered with.
    installServices();
    animating_ = true;
    totalFrames_ = 0;
}

void Director::purgeCachedData() {
    SkeletonData::purgeCache(); // and the atlases
    BMFontConfiguration::purgeCache();
    SpriteFrameCache::getInstance()->removeAllSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

// ---- Scenes ----------------------------------------------------------------------------------

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        GLIMBO_WARN("runWithScene: no scene");
        return;
    }
    // The stack is checked too because a scene pushed earlier in this frame is not running yet.
    if (running_ || !stack_.empty()) {
        GLIMBO_WARN("runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::pushScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        GLIMBO_WARN("pushScene: no scene");
        return;
    }
    // The scene being covered stays on the stack to be shown again, so it exits without cleanup.
    // The flag is shared by all scene calls: the last one before setNextScene decides.
    sendCleanupToScene_ = false;
    stack_.push_back(RefPtr<Scene>(scene));
    next_ = scene;
}

void Director::popScene() {
    if (stack_.empty()) {
        GLIMBO_WARN("popScene: the scene stack is empty");
        return;
    }
    // running_ still holds the popped scene, so it lives on until setNextScene sends its exit
    // calls.
    stack_.pop_back();
    sendCleanupToScene_ = true;
    if (stack_.empty()) {
        GLIMBO_LOG("popScene: the last scene left; nothing to show");
        // With next_ null, the empty stack under a running scene is what tells drawScene to let
        // that scene leave.
        next_.reset();
        return;
    }
    next_ = stack_.back();
}

void Director::popToRootScene() {
    if (stack_.size() <= 1) return;
    // The scenes between the root and the top never show again: they go now.
    while (stack_.size() > 2) {
        // The local reference keeps the scene alive past the erase, for its cleanup. With root, a,
        // b, top on the stack, b goes first, then a; popScene then drops top and shows root.
        RefPtr<Scene> dropped = stack_[stack_.size() - 2];
        stack_.erase(stack_.end() - 2);
        dropped->cleanup();
    }
    popScene();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        GLIMBO_WARN("replaceScene: no scene");
        return;
    }
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    sendCleanupToScene_ = true;
    stack_.back() = scene;
    next_ = scene;
}

void Director::popSceneWithTransition(const RefPtr<Scene>& transition) {
    if (!transition || stack_.size() < 2) {
        GLIMBO_WARN("popSceneWithTransition: nothing below the running scene");
        return;
    }
    // The transition takes the place of the scene below: root, top becomes just the transition.
    // The stack no longer holds root, so the transition must keep it alive.
    stack_.pop_back();
    sendCleanupToScene_ = true;
    stack_.back() = transition;
    next_ = transition;
}

void Director::setNotificationNode(const RefPtr<Node>& node) {
    // The notification node belongs to no scene, so the director sends its enter and exit calls
    // itself. The old node gets no cleanup here, unlike in reset().
    if (notification_) notification_->onExit();
    notification_ = node;
    if (notification_) notification_->onEnter();
}

void Director::setNextScene() {
    // Taking next_ out first leaves it free for a scene change asked for by the enter and exit
    // calls below; drawScene picks that up at its next check.
    RefPtr<Scene> next = std::move(next_);
    RefPtr<Scene> previous = running_;
    if (next && next == previous) return; // e.g. a push and a pop in one frame: the scene stays as it is
    auto* finishingTransition = dynamic_cast<TransitionScene*>(previous.get());
    auto* startingTransition = dynamic_cast<TransitionScene*>(next.get());
    // A transition that ends hands over to the scene it was bringing in, which has entered
    // already. A second onEnter would be wrong, so that scene only hears that the transition is
    // over.
    bool nextAlreadyEntered = finishingTransition && finishingTransition->getInScene() == next.get();

    if (startingTransition) {
        // The transition takes the outgoing scene with it and lets it go when it ends.
        startingTransition->setOutScene(previous, sendCleanupToScene_);
    } else if (previous) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        // A transition that gives way to an ordinary scene is cleaned up whatever the flag says.
        if (sendCleanupToScene_ || finishingTransition) previous->cleanup();
    }

    running_ = next;
    if (!running_) return;
    if (nextAlreadyEntered) {
        running_->onEnterTransitionDidFinish();
    } else {
        running_->onEnter();
        // A starting transition has only begun, so it is not told that it finished.
        if (!startingTransition) running_->onEnterTransitionDidFinish();
    }
}

// ---- Frame loop ------------------------------------------------------------------------------

void Director::drawScene(float dt) {
    ++totalFrames_;
    if (next_ && !running_) setNextScene(); // the very first scene shows on the first frame
    scheduler_->update(dt);
    // An empty stack under a running scene: its last scene was popped and leaves now.
    if (next_ || (running_ && stack_.empty())) setNextScene();
    drawFrame();
}

void Director::drawFrame() {
    if (!renderer_) return;
    renderer_->beginFrame(getFrameSizes());
    if (running_) running_->visit(*renderer_, AffineTransform::identity());
    if (notification_) notification_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
}

// ---- Screen ----------------------------------------------------------------------------------

void Director::setFrameSize(Size pixels) {
    // An empty frame would make the scale zero, and convertWindowToDesign divides by it.
    if (pixels.width <= 0 || pixels.height <= 0) {
        GLIMBO_WARN("setFrameSize: ignoring an empty frame %.0f x %.0f", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        GLIMBO_WARN("setDesignResolutionSize: ignoring an empty design size");
        return;
    }
    designSize_ = {width, height};
    policy_ = policy;
    updateViewport();
}

// For example, a 1080 x 2400 frame and a 720 x 1280 design give sx 1.5 and sy 1.875. NoBorder
// takes 1.875: the viewport is 1350 x 2400 starting at x -135, and the visible part is 576 x 1280
// starting at x 72. ShowAll takes 1.5: the viewport is 1080 x 1920 starting at y 240, with bars
// above and below.
void Director::updateViewport() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    switch (policy_) {
    case ResolutionPolicy::NoBorder:
        scaleX_ = scaleY_ = std::max(sx, sy);
        break;
    case ResolutionPolicy::ShowAll:
        scaleX_ = scaleY_ = std::min(sx, sy);
        break;
    case ResolutionPolicy::ExactFit:
        scaleX_ = sx;
        scaleY_ = sy;
        break;
    }
    float viewportWidth = designSize_.width * scaleX_;
    float viewportHeight = designSize_.height * scaleY_;
    viewport_ = Rect((frameSize_.width - viewportWidth) / 2, (frameSize_.height - viewportHeight) / 2,
                     viewportWidth, viewportHeight);
    if (policy_ == ResolutionPolicy::NoBorder) {
        visibleSize_ = {frameSize_.width / scaleX_, frameSize_.height / scaleY_};
        visibleOrigin_ = {(designSize_.width - visibleSize_.width) / 2,
                          (designSize_.height - visibleSize_.height) / 2};
    } else {
        visibleSize_ = designSize_;
        visibleOrigin_ = {};
    }
}

Vec2 Director::convertWindowToDesign(Vec2 windowPixel) const {
    // Subtracting y from the frame height turns the axis upwards before the viewport's offset
    // comes off. In the NoBorder example, the window's bottom left pixel (0, 2400) becomes (72,
    // 0), the visible origin.
    return {(windowPixel.x - viewport_.origin.x) / scaleX_,
            (frameSize_.height - windowPixel.y - viewport_.origin.y) / scaleY_};
}

} // namespace glimbo
