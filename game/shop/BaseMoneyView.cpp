// The balance counter: sizing for the final text before counting, the game-mode shrink, and the
// press feedback of a button.
#include "game/shop/BaseMoneyView.h"

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "game/ui/PackedSheet.h"

#include <algorithm>

namespace glimbo {

namespace {
constexpr float kPressedScale = 0.94f;
constexpr float kPillPadding = 70;
constexpr float kLabelScale = 0.975f;
constexpr float kCreationAnimationTime = 0.5f;

// A touch only counts on a counter the player can see: hidden parents hide it too.
bool isShown(const Node* node) {
    // Walks from the node up to the root; one hidden ancestor is enough to answer false.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
} // namespace

CounterLinks& BaseMoneyView::links() {
    static CounterLinks instance;
    return instance;
}

// Gives null when the pill's background cannot be loaded; a missing icon or badge does not stop
// the counter.
RefPtr<BaseMoneyView> BaseMoneyView::create(const std::string& icon, long long number, int touchPriority,
                                            bool shopMode) {
    RefPtr<BaseMoneyView> view(new BaseMoneyView());
    if (!view->init(icon, number, touchPriority, shopMode)) return nullptr;
    return view;
}

bool BaseMoneyView::init(const std::string& icon, long long number, int touchPriority, bool shopMode) {
    shopMode_ = shopMode;
    // A counter is a widget, not a screen: it is placed by its anchor like a sprite.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0, 0});
    background_ = PackedSheet::nineSlice(PackedSheet::kHud, kBackground, Rect(50, 18, 50, 18));
    if (!background_) {
        GLIMBO_ERROR("counter: no background %s", kBackground);
        return false;
    }
    background_->setAnchorPoint({0, 0});
    addChild(background_);

    icon_ = PackedSheet::sprite(PackedSheet::kHud, icon);
    badge_ = PackedSheet::sprite(PackedSheet::kHud, kPlusBadge);
    // The second argument asks for the short money form, which is wanted in game mode only.
    label_ = NumberBitmapLabelUtil::create(number, !shopMode);
    label_->setColor(kNumberColor);
    label_->setScale(kLabelScale);
    label_->setAnimationTime(kCreationAnimationTime);
    background_->addChild(label_, 1);
    if (icon_) background_->addChild(icon_, 2);
    if (badge_) background_->addChild(badge_, 2);

    setTouchPriority(touchPriority);
    setTouchEnabled(true);
    // Needs the background and label made above, since the pill's width comes from the label's
    // text.
    layout(false);
    return true;
}

// In game mode a change is big above 30% of the number held: with 1000 held, 400 takes 0.5 s, 30
// takes 0.2 s and 10 is raised to 0.1 s. In shop mode 61 takes 0.5 s, while 60 would give 0.4 and
// is cut to 0.3. A negative change takes 0.1 s.
float BaseMoneyView::animationTimeFor(long delta) const {
    const double held = static_cast<double>(label_->getNumber());
    const bool big = shopMode_ ? delta > 60 : static_cast<double>(delta) > 0.3 * held;
    if (big) return 0.5f;
    return std::clamp(static_cast<float>(delta) / 150.0f, 0.1f, 0.3f);
}

void BaseMoneyView::setNumber(long delta) {
    // Worked out first, while the label still holds the old balance that the change is measured
    // against.
    const float seconds = animationTimeFor(delta);
    label_->setMoneyFormat(!shopMode_);
    const long long current = label_->getNumber();
    const long long final = current + delta;
    // The pill is sized for where the count ends, so it does not grow digit by digit.
    label_->setAnimationEnabled(false);
    label_->setNumber(final);
    layout(true);
    // Put back with the animation still off, so that the last call counts from the old number to
    // the new one instead of finding it already there.
    label_->setNumber(current);
    label_->setAnimationEnabled(true);
    label_->setAnimationTime(seconds);
    label_->setNumber(final);
}

float BaseMoneyView::labelWidth() const {
    return label_->getContentSize().width * label_->getScaleX();
}

void BaseMoneyView::layout(bool) {
    Size size = background_->getContentSize();
    // The label's right edge stands 32 from the pill's right end, so of the 70 added, 38 stay free
    // on the left for the icon.
    size.width = labelWidth() + kPillPadding;
    size.height = background_->getOriginalSize().height;
    background_->setPreferredSize(size);
    const bool shrink = !shopMode_ && size.width > kShrinkAbove;
    // A pill 250 wide is scaled by 0.8 to 200, while one of 203 keeps its size because shrinking
    // starts only above 205.
    background_->setScale(shrink ? kMaxGameWidth / size.width : 1.0f);
    // The scaled size is the one on screen, and containsTouch() tests against it.
    setContentSize(Size(size.width * background_->getScaleX(), size.height * background_->getScaleY()));

    label_->setAnchorPoint({1, 0.5f});
    label_->setPosition(size.width - 32, size.height / 2 - 3);
    placeEdges();
}

// Uses the pill's own unscaled space, as both pieces are its children and shrink with it.
void BaseMoneyView::placeEdges() {
    Size size = background_->getContentSize();
    if (badge_) badge_->setPosition(size.width, size.height / 2);
    if (icon_) icon_->setPosition(0, size.height / 2);
}

void BaseMoneyView::setVisiting(bool visiting) {
    setVisible(!visiting);
    setTouchEnabled(!visiting);
}

bool BaseMoneyView::containsTouch(const Touch* touch) const {
    Vec2 local = convertTouchToNodeSpace(touch);
    Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool BaseMoneyView::onTouchBegan(Touch* touch) {
    // Refusing here also means that no press scale is set, so a hidden counter has nothing to
    // restore later.
    if (!isShown(this) || !acceptsTouches() || !containsTouch(touch)) return false;
    setScale(kPressedScale);
    return true;
}

// Sliding off the counter releases it and sliding back presses it again; only the place where the
// finger lifts decides the tap.
void BaseMoneyView::onTouchMoved(Touch* touch) {
    setScale(containsTouch(touch) ? kPressedScale : 1.0f);
}

void BaseMoneyView::onTouchEnded(Touch* touch) {
    // Tested before the scale is restored, because the conversion to local space depends on it:
    // the answer is for the counter as the player saw it.
    const bool inside = containsTouch(touch);
    setScale(1.0f);
    if (inside) onTapped();
}

void BaseMoneyView::onTouchCancelled(Touch*) {
    setScale(1.0f);
}

void BaseMoneyView::onTapped() {
    if (tapCallback_) tapCallback_();
}

} // namespace glimbo
