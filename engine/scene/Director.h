// The director: the scene stack, the frame loop, the design resolution, and the engine's
// per-process services (scheduler, action manager, touch, keypad and tilt dispatchers).
//
// Scene changes asked for during a frame take effect at the end of that frame's updates, before it
// is drawn. The design area is fitted to the window by a policy; with NoBorder (the game's) it is
// scaled uniformly to cover the whole window and the overflow on one axis is cut off, so the
// visible part of the design area can be smaller than the design size.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <vector>

namespace glimbo {

class Accelerometer;
class ActionManager;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class ResolutionPolicy { NoBorder, ShowAll, ExactFit };

class Director {
public:
    static Director* getInstance();

    // ---- Scenes
    void runWithScene(const RefPtr<Scene>& scene);
    void pushScene(const RefPtr<Scene>& scene);
    void popScene();
    void popToRootScene();
    void replaceScene(const RefPtr<Scene>& scene);
    // Pops the running scene and shows `transition` (built around the scene below) in its place.
    void popSceneWithTransition(const RefPtr<Scene>& transition);
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneCount() const { return stack_.size(); }
    // Drawn above every scene (floating tips, the busy spinner).
    void setNotificationNode(const RefPtr<Node>& node);
    Node* getNotificationNode() const { return notification_.get(); }

    // ---- Frame loop
    // One frame: updates, a pending scene change, then drawing if a renderer is attached.
    void drawScene(float dt);
    // Draws the running scene and the notification node as they stand, without updating them.
    void drawFrame();
    // The renderer is owned elsewhere; its owner detaches it (nullptr) before it goes.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    unsigned long getTotalFrames() const { return totalFrames_; }

    // ---- Screen
    // The window's drawable size in pixels.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    // What the renderer is handed at the start of a frame.
    FrameSizes getFrameSizes() const { return {frameSize_, viewport_, designSize_}; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design size: what layers and scenes cover.
    Size getWinSize() const { return designSize_; }
    // The part of the design area that the window shows, and where it starts.
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    // Where the design area lands in the window, in pixels from the window's bottom left.
    Rect getViewport() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // A window pixel (origin top left, y down, as windows report the mouse) to design pixels.
    Vec2 convertWindowToDesign(Vec2 windowPixel) const;

    // ---- Services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }
    Accelerometer* getAccelerometer() const { return accelerometer_.get(); }

    // Ends every scene and starts the services afresh (tests, and the end of the program).
    void reset();
    // Drops every texture, sprite frame, bitmap font and skeleton kept from the content, so the next
    // use reads the files again: the caches key by the name the game uses, and a new content root
    // (each test has its own) must not be answered with pictures from the last one.
    static void purgeCachedData();

private:
    Director();
    void setNextScene();
    void updateViewport();
    void installServices();

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool sendCleanupToScene_ = false;
    RefPtr<Node> notification_;

    Renderer* renderer_ = nullptr;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    unsigned long totalFrames_ = 0;

    Size frameSize_{720, 1280};
    Size designSize_{720, 1280};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    Size visibleSize_{720, 1280};
    Vec2 visibleOrigin_;
    Rect viewport_{0, 0, 720, 1280};
    float scaleX_ = 1, scaleY_ = 1;

    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<Accelerometer> accelerometer_;
};

} // namespace glimbo
