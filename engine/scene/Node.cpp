/*
 * Maintains a tree of nodes and carries geometry, colour, life-cycle events and drawing through
 * it. A parent owns its children through counted references, while a child points back with a
 * plain pointer that is cleared when the link ends. Geometry setters only mark a cached local
 * transform as stale; it is rebuilt on demand and combined with those of the ancestors, either by
 * walking up or on the way down in visit(). Entering and leaving the stage resumes and pauses the
 * node's entries in the Director's scheduler and action manager, which are kept under the node
 * itself. Hooks may change the child list, so the loops that call them run over copies.
 */
#include "engine/scene/Node.h"

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace glimbo {

namespace {
// One counter serves all parents. Only the order among siblings matters, so gaps in their numbers
// do no harm.
unsigned long nextOrderOfArrival = 1;
} // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
    // A child that is referenced elsewhere outlives its parent and would otherwise keep a dangling
    // pointer. No exit hooks or cleanup run here.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

Scheduler* Node::scheduler() const {
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::actionManager() const {
    return Director::getInstance()->getActionManager();
}

// ---- Hierarchy -------------------------------------------------------------------------------

void Node::addChild(const RefPtr<Node>& child) {
    // The shorter overloads keep the z order and tag the child already has. A null child goes
    // through to the last overload, which logs it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(const RefPtr<Node>& child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(const RefPtr<Node>& child, int zOrder, int tag) {
    if (!child) {
        GLIMBO_WARN("addChild: no child given to %s", describe().c_str());
        return;
    }
    // A child is never moved silently from one parent to another: the caller has to remove it from
    // the old one first.
    if (child->parent_) {
        GLIMBO_WARN("addChild: %s already has a parent, %s; not added to %s", child->describe().c_str(),
                    child->parent_->describe().c_str(), describe().c_str());
        return;
    }
    // Needs its own test, because the ancestor walk below starts at the parent and would not meet
    // this node.
    if (child == this) {
        GLIMBO_WARN("addChild: %s cannot be its own child", describe().c_str());
        return;
    }
    // An ancestor as a child would close a loop that every walk up or down the tree follows for ever.
    for (const Node* up = parent_; up; up = up->parent_) {
        if (up != child.get()) continue;
        GLIMBO_WARN("addChild: %s contains %s and cannot become its child", child->describe().c_str(),
                    describe().c_str());
        return;
    }
    child->tag_ = tag;
    insertChild(child, zOrder);
    // Must be set before the enter hooks, which may look up the tree through getParent().
    child->parent_ = this;
    child->markTransformDirty();
    if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
    if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
    // Under a running parent the child enters at once. Otherwise it waits for the parent's own
    // onEnter(), which passes the event on to its children.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

std::string Node::describe() const {
    if (!name_.empty()) return "\"" + name_ + "\"";
    int status = 0;
    // The demangler returns memory from malloc, hence the free deleter. If demangling fails, the
    // raw type name is used instead.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), &std::free);
    std::string text = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    // Drops the eight characters of the namespace prefix when the name starts with it:
    // "glimbo::Menu" with tag 3 becomes "Menu tagged 3".
    if (text.rfind("glimbo::", 0) == 0) text.erase(0, 8);
    if (tag_ != kInvalidTag) text += " tagged " + std::to_string(tag_);
    return text;
}

void Node::insertChild(Node* child, int zOrder) {
    child->localZOrder_ = zOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    // Appended whatever its z order; the flag leaves the sorting to the next sortAllChildren(), so
    // many additions cost one sort.
    children_.push_back(RefPtr<Node>(child));
    childrenNeedSorting_ = true;
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index]; // alive until the end of this call
    // Out of the list before its hooks run: a child that removes itself from its own onExit then
    // finds nothing to remove, instead of being exited a second time.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Cleared last, so that the hooks above can still reach the parent. Until then addChild() on
    // another node refuses this child.
    child->parent_ = nullptr;
}

// Only direct children are found; other nodes are ignored. With cleanup false, the child keeps its
// actions and callbacks in a paused state, ready to be added again.
void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), RefPtr<Node>(child));
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        GLIMBO_DEBUG("removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildren(bool cleanup) {
    // removeChild() changes children_, so the loop needs a copy. A child that an earlier one's
    // hook has already removed is simply not found.
    auto children = children_;
    for (auto& child : children)
        removeChild(child, cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = zOrder;
    // A new number is given even if z stays the same, which moves the child behind its equals in
    // the list and so draws it over them: with A = 1 and B = 2, reordering A gives it 3.
    child->orderOfArrival_ = nextOrderOfArrival++;
    childrenNeedSorting_ = true;
}

void Node::setLocalZOrder(int zOrder) {
    // Going through the parent marks its list for sorting; writing the field alone would leave the
    // drawing order stale.
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        localZOrder_ = zOrder;
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match in the current list order, which
    // sorting can change when tags repeat.
    for (const auto& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

void Node::sortAllChildren() {
    if (!childrenNeedSorting_) return;
    // Compares z first, then arrival. Children with (z, arrival) of (0, 5), (-1, 7) and (0, 2) end
    // up as 7, 2, 5.
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenNeedSorting_ = false;
}

// ---- Geometry --------------------------------------------------------------------------------

void Node::markTransformDirty() {
    // Only this node's flag is set. The children's cached transforms are relative to this node and
    // stay valid when it moves.
    transformDirty_ = true;
    onTransformChanged();
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // parent = translate(position) * rotate(clockwise) * scale * translate(-anchor)
    Vec2 anchor = getAnchorPointInPoints();
    // When the anchor is ignored, adding it back makes position mean the unrotated bottom-left
    // corner, yet the node still turns about its anchor.
    Vec2 origin = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    float radians = degreesToRadians(rotation_);
    float c = std::cos(radians), s = std::sin(radians);
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // Chooses the translation so that the anchor lands exactly on origin. A 40 by 20 node at (100,
    // 50), anchored at its centre and turned 90 degrees, has a = 0, b = -1, c = 1, d = 0, so tx =
    // 100 - 10 = 90 and ty = 50 + 20 = 70. Its bottom-left corner goes to (90, 70).
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    // Starts with the node's own transform and applies each ancestor's after it, up to the root.
    // The order matters, since rotation and translation do not commute.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    // For a 200 by 100 node anchored at its centre, the node point (130, 70) becomes (30, 20).
    // convertToWorldSpaceAR() adds the same offset back before converting.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Uses this node's content size alone; children that stick out of it do not widen the box.
    return getNodeToParentTransform().applyToRect(Rect(Vec2(), contentSize_));
}

// ---- Appearance ------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    realOpacity_ = opacity;
    // A parent that does not cascade counts as fully opaque, so the displayed value is then the
    // node's own. setColor() does the same with white.
    bool inherit = parent_ && parent_->cascadeOpacity_;
    updateDisplayedOpacity(inherit ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // 128 under 128 gives 16384 / 255 = 64. A parent value of 255 changes nothing.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    if (cascadeOpacity_)
        for (auto& child : children_)
            child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(Color3B color) {
    realColor_ = color;
    bool inherit = parent_ && parent_->cascadeColor_;
    updateDisplayedColor(inherit ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedColor(Color3B parentColor) {
    // Each channel is scaled like opacity, so a white parent leaves the colour as it is and a
    // black one turns it black.
    displayedColor_ = {static_cast<uint8_t>(realColor_.r * parentColor.r / 255),
                       static_cast<uint8_t>(realColor_.g * parentColor.g / 255),
                       static_cast<uint8_t>(realColor_.b * parentColor.b / 255)};
    if (cascadeColor_)
        for (auto& child : children_)
            child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    // Switching off passes 255 down, which returns the children to their own opacity instead of
    // leaving them dimmed.
    for (auto& child : children_)
        child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    for (auto& child : children_)
        child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::white());
}

// ---- Life on stage ---------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are visited, so a child added by a hook during the loop is entered
    // by addChild(). It is not in the copy below and so does not enter twice.
    running_ = true;
    resume();
    auto children = children_; // a child's onEnter may change the list
    // The parent test skips children that an earlier sibling's hook has removed since the copy was
    // made.
    for (auto& child : children)
        if (child->parent_ == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Undoes the resume() of onEnter(): actions and callbacks stay registered and go on when the
    // node enters again.
    pause();
    running_ = false;
    auto children = children_;
    for (auto& child : children)
        if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
    // Unlike the pause in onExit(), this discards the entries for good, down through the whole
    // subtree.
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = children_;
    for (auto& child : children)
        child->cleanup();
}

// ---- Actions ---------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) {
        GLIMBO_WARN("runAction: no action given to %s", describe().c_str());
        return nullptr;
    }
    // The last argument starts the action paused when the node is off stage; onEnter() then
    // resumes it.
    actionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- Scheduled callbacks ---------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain pointer to the node and does not keep it alive, so the entry must
    // be removed before the node is destroyed, as cleanup() does.
    scheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(SchedulerFunc callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume() {
    // onEnter() calls this without conditions, so a node paused by hand before it enters is
    // running again afterwards.
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// ---- Drawing ---------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    // The split below relies on sorted children. With z orders -2, -1, 0 and 3, the first loop
    // draws two, this node draws itself, and the second loop goes on from the same index with the
    // other two.
    sortAllChildren();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i)
        children_[i]->visit(renderer, toWorld);
}

// Empty by default, so a plain node draws nothing itself and serves to group and move its
// children.
void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace glimbo
