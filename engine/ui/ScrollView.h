// A window onto a larger container that the finger drags: vertical, horizontal or both.
//
// The container's position is the content offset; at rest it lies between minContainerOffset()
// (the far end of the content in view) and maxContainerOffset() (the origin of the content at the
// view's bottom left). Content smaller than the view rests at minContainerOffset, so a short
// vertical list sits at the top. A touch only becomes a drag once it has moved kDragThreshold design
// pixels from where it began (isDragging()); until then children may treat it as a tap. After the
// finger lifts the content keeps going and slows down (per 1/60 s frame, so a headless run repeats),
// and a bouncing view springs back when it was pulled or flung past an end. Drawing is clipped to
// the view rectangle with a scissor. Subclasses (tables, grids) lay out in didScroll().
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView*) {}
};

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    static constexpr float kDragThreshold = 7.0f;     // design pixels
    static constexpr float kBounceDuration = 0.15f;   // seconds for the spring back
    static constexpr float kDecelerationRate = 0.95f; // speed kept per 1/60 s frame
    static constexpr float kStopSpeed = 1.0f;         // design pixels per frame

    // A null container makes an empty one.
    static RefPtr<ScrollView> create(Size viewSize, Node* container = nullptr);
    ~ScrollView() override;

    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    Node* getContainer() const { return container_.get(); }
    // Replaces the container (the old one is removed), placing the new one at maxContainerOffset.
    void setContainer(Node* container);
    // The scrollable size: the container's content size.
    void setContentSize(Size size) override;

    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool clipping) { clippingToBounds_ = clipping; }
    bool isClippingToBounds() const { return clippingToBounds_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // Offsets outside min..max are clamped unless the view bounces.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    bool isDragging() const { return dragging_; }
    // A finger is down on the view (claimed, dragging or not).
    bool isTouching() const { return touch_ != nullptr; }
    // Moving on its own: decelerating after a fling, or animating to an offset.
    bool isScrollingByItself() const { return decelerating_ || animating_; }
    // Stops deceleration and animation where they are.
    void stopScrolling();
    // The view rectangle in world coordinates.
    Rect getViewRect() const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    explicit ScrollView(Size viewSize);
    // Called whenever the content offset changed; tells the delegate.
    virtual void didScroll();
    // Whether a touch at this world point is on a visible part of the view.
    bool isTouchInside(Vec2 worldPoint) const;
    Touch* activeTouch() const { return touch_.get(); }

private:
    Vec2 clamped(Vec2 offset) const;
    Vec2 filtered(Vec2 delta) const;
    void placeContainer(Vec2 offset);
    void relocateContainer(bool animated);
    void decelerate(float dt);
    void animate(float dt);
    void endTouch();

    RefPtr<Node> container_;
    Size viewSize_;
    ScrollDirection direction_ = ScrollDirection::Vertical;
    bool bounceable_ = true;
    bool clippingToBounds_ = true;
    ScrollViewDelegate* delegate_ = nullptr;

    RefPtr<Touch> touch_;
    Vec2 touchPoint_; // last finger position, in this node's space
    bool dragging_ = false;
    Vec2 scrollDistance_; // the last move, per frame; the fling speed
    unsigned long lastMoveFrame_ = 0;

    bool decelerating_ = false;
    bool animating_ = false;
    Vec2 animationStart_, animationEnd_;
    float animationDuration_ = 0, animationElapsed_ = 0;
};

} // namespace glimbo
