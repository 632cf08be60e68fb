// Dragging, flinging, bouncing and clipping of the scroll view.
#include "engine/ui/ScrollView.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <cmath>

namespace glimbo {

namespace {
// Moves a container node under a fixed view rectangle; the container's position is the scroll
// offset. A drag adds the finger's movement to it. On release a fast drag becomes a fling run by
// decelerate, and otherwise relocateContainer brings the content back into range through animate.
// These moves go through placeContainer, so the delegate hears of them. stopScrolling ends a fling
// or animation before a new touch or offset takes over, so the two scheduled callbacks do not
// compete for the position. visit cuts drawing to the view rectangle when clipping is on.
constexpr const char* kDecelerateKey = "ScrollView.decelerate";
constexpr const char* kAnimateKey = "ScrollView.animate";
// Past an end the fling loses speed much faster, so it only overshoots a little before springing back.
constexpr float kOutsideDeceleration = 0.5f;
// A finger that rested this many frames before lifting does not fling.
constexpr unsigned long kFlingFrames = 2;
constexpr float kFramesPerSecond = 60.0f;
} // namespace

RefPtr<ScrollView> ScrollView::create(Size viewSize, Node* container) {
    RefPtr<ScrollView> view(new ScrollView(viewSize));
    if (container) view->setContainer(container);
    return view;
}

ScrollView::ScrollView(Size viewSize) : viewSize_(viewSize) {
    container_ = Node::create();
    addChild(container_);
    setContentSize(viewSize);
    setTouchEnabled(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    relocateContainer(false);
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    stopScrolling();
    container_->removeFromParent();
    container_ = container;
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2());
    addChild(container_);
    // The base version is called because the override would write the size back to the container
    // it came from.
    Node::setContentSize(container_->getContentSize());
    placeContainer(maxContainerOffset());
}

void ScrollView::setContentSize(Size size) {
    Node::setContentSize(size);
    if (container_) container_->setContentSize(size);
}

Vec2 ScrollView::getContentOffset() const {
    return container_->getPosition();
}

// The lowest offset puts the content's far edge on the view's: a view 200 high with content 500
// high at scale 1 gives -300, so the range is -300 to 0.
Vec2 ScrollView::minContainerOffset() const {
    Size content = container_->getContentSize();
    return {viewSize_.width - content.width * container_->getScaleX(),
            viewSize_.height - content.height * container_->getScaleY()};
}

Vec2 ScrollView::maxContainerOffset() const {
    return {0, 0};
}

Vec2 ScrollView::clamped(Vec2 offset) const {
    Vec2 low = minContainerOffset(), high = maxContainerOffset();
    // When the content is smaller than the view, min lies above max and wins: the content sits at the top.
    return {std::max(std::min(offset.x, high.x), low.x), std::max(std::min(offset.y, high.y), low.y)};
}

Vec2 ScrollView::filtered(Vec2 delta) const {
    if (direction_ == ScrollDirection::Vertical) delta.x = 0;
    if (direction_ == ScrollDirection::Horizontal) delta.y = 0;
    return delta;
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (!bounceable_) offset = clamped(offset);
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    stopScrolling();
    placeContainer(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopScrolling();
    if (seconds <= 0) {
        placeContainer(offset);
        return;
    }
    animationStart_ = getContentOffset();
    animationEnd_ = offset;
    animationDuration_ = seconds;
    animationElapsed_ = 0;
    animating_ = true;
    schedule([this](float dt) { animate(dt); }, kAnimateKey);
}

void ScrollView::animate(float dt) {
    animationElapsed_ += dt;
    float t = std::min(1.0f, animationElapsed_ / animationDuration_);
    // Eases out: the speed falls to zero at the end, so half the time covers 0.75 of the way.
    float eased = 1 - (1 - t) * (1 - t);
    if (t >= 1.0f - 1e-4f) {
        eased = 1;
        // The animation is closed before placeContainer, whose delegate call may start another;
        // closing it afterwards would cancel the new one.
        animating_ = false;
        unschedule(kAnimateKey);
    }
    placeContainer(Vec2::lerp(animationStart_, animationEnd_, eased));
}

void ScrollView::stopScrolling() {
    if (decelerating_) unschedule(kDecelerateKey);
    if (animating_) unschedule(kAnimateKey);
    decelerating_ = animating_ = false;
}

void ScrollView::placeContainer(Vec2 offset) {
    container_->setPosition(offset);
    didScroll();
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 offset = getContentOffset(), target = clamped(offset);
    if (!(target == offset)) setContentOffset(target, animated);
}

void ScrollView::decelerate(float dt) {
    // scrollDistance_ is the movement per 1/60 second frame. Scaling it by frames and raising the
    // decay rates to that power keep a fling much alike at other frame rates: a dt of 1/30 counts
    // as 2 frames, so outside the range the extra factor of 0.5 applies twice.
    float frames = dt * kFramesPerSecond;
    Vec2 offset = getContentOffset() + scrollDistance_ * frames;
    if (!bounceable_) offset = clamped(offset);
    placeContainer(offset);
    scrollDistance_ *= std::pow(kDecelerationRate, frames);
    if (!(clamped(offset) == offset)) {
        if (!bounceable_) scrollDistance_ = {};
        scrollDistance_ *= std::pow(kOutsideDeceleration, frames);
    }
    if (scrollDistance_.length() <= kStopSpeed) {
        decelerating_ = false;
        unschedule(kDecelerateKey);
        relocateContainer(true);
    }
}

Rect ScrollView::getViewRect() const {
    return getNodeToWorldTransform().applyToRect(Rect(Vec2(), viewSize_));
}

bool ScrollView::isTouchInside(Vec2 worldPoint) const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return getViewRect().containsPoint(worldPoint);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time scrolls the view, so a second touch is refused while touch_ is held. An
    // accepted touch also catches content that is still moving.
    if (touch_ || !isTouchInside(touch->getLocation())) return false;
    stopScrolling();
    touch_ = touch;
    touchPoint_ = convertTouchToNodeSpace(touch);
    dragging_ = false;
    scrollDistance_ = {};
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != touch_.get()) return;
    Vec2 point = convertTouchToNodeSpace(touch);
    if (!dragging_) {
        // Until the finger is kDragThreshold away from its start, touchPoint_ stays where the
        // touch began, so the first accepted move carries the whole distance and the content does
        // not lag behind the finger.
        Vec2 start = convertToNodeSpace(touch->getStartLocation());
        if (point.distance(start) < kDragThreshold) return;
        dragging_ = true;
    }
    Vec2 delta = filtered(point - touchPoint_);
    touchPoint_ = point;
    scrollDistance_ = delta;
    lastMoveFrame_ = Director::getInstance()->getTotalFrames();
    Vec2 offset = getContentOffset() + delta;
    placeContainer(bounceable_ ? offset : clamped(offset));
}

void ScrollView::endTouch() {
    touch_.reset();
    dragging_ = false;
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch != touch_.get()) return;
    // Worked out before endTouch clears dragging_. After a last move in frame 100, a lift up to
    // frame 102 can fling and one in frame 103 cannot.
    bool flung = dragging_ && Director::getInstance()->getTotalFrames() <= lastMoveFrame_ + kFlingFrames &&
                 scrollDistance_.length() > kStopSpeed;
    endTouch();
    if (flung) {
        decelerating_ = true;
        schedule([this](float dt) { decelerate(dt); }, kDecelerateKey);
    } else {
        relocateContainer(true);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch != touch_.get()) return;
    endTouch();
    // A cancelled touch does not fling, but content dragged past an end still has to spring back.
    relocateContainer(true);
}

void ScrollView::onExit() {
    stopScrolling();
    endTouch();
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!clippingToBounds_) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // The clip rectangle uses viewSize_ because this node's content size is that of the scrolled
    // content, which may be far larger than the view.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushScissor(toWorld.applyToRect(Rect(Vec2(), viewSize_)));
    Layer::visit(renderer, parentToWorld);
    renderer.popScissor();
}

} // namespace glimbo
