// A need gauge: the fill animation, the counting label and the flash of the percentage plate.
#include "game/progress/StatusProgress.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "game/progress/ProfileView.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BrightTo.h"
#include "game/ui/PackedSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glimbo {

namespace {
constexpr Color3B kLabelColor{247, 255, 215};
constexpr int kFlashTag = 71;
constexpr int kPulseTag = 72;
constexpr const char* kLabelKey = "label";
constexpr float kPressedScale = 0.9f;
constexpr float kIconScale = 0.75f;

std::string percentText(float percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
    return text;
}

RefPtr<ProgressTimer> upwardBar(const char* picture) {
    RefPtr<Sprite> sprite = PackedSheet::sprite(PackedSheet::kHud, picture);
    if (!sprite) return nullptr;
    RefPtr<ProgressTimer> bar = ProgressTimer::create(sprite.get());
    bar->setType(ProgressTimerType::Bar);
    // The midpoint at the bottom edge and a change rate of 0 across and 1 up make the bar keep its
    // full width and grow from the bottom.
    bar->setMidpoint({0.5f, 0});
    bar->setBarChangeRate({0, 1});
    return bar;
}
} // namespace

RefPtr<StatusProgress> StatusProgress::create(int need, ProfileView* bar) {
    RefPtr<StatusProgress> gauge(new StatusProgress());
    if (!gauge->init(need, bar)) return nullptr;
    return gauge;
}

// Called twice by init, for the normal and the pressed look. The scale goes on the inner node,
// which is anchored at its centre, while the holder keeps the full size. The pressed look thus
// shrinks towards the middle without changing the button's size. Fill and icon are handed back so
// they can be driven later; either may be null.
RefPtr<Node> StatusProgress::makeImage(float scale, RefPtr<ProgressTimer>& fill,
                                       RefPtr<SpriteWithColor>& icon) {
    Size size = getContentSize();
    RefPtr<Node> holder = Node::create();
    holder->setContentSize(size);
    RefPtr<Node> parts = Node::create();
    parts->setContentSize(size);
    parts->setAnchorPoint({0.5f, 0.5f});
    parts->setPosition(size.width / 2, size.height / 2);
    parts->setScale(scale);
    holder->addChild(parts);

    // Not checked for null, because init has already loaded this same picture as its probe.
    RefPtr<Sprite> empty = PackedSheet::sprite(PackedSheet::kHud, kEmpty);
    empty->setPosition(size.width / 2, size.height / 2);
    parts->addChild(empty);
    fill = upwardBar(kFill);
    if (fill) {
        fill->setPosition(size.width / 2, size.height / 2);
        parts->addChild(fill, 1);
    }
    char iconName[64];
    // Needs count from 0 and the icon files from 1, so need 0 takes icon 1. need_ must be set
    // before this runs.
    std::snprintf(iconName, sizeof iconName, kIcon, need_ + 1);
    icon = SpriteWithColor::create(iconName);
    if (icon) {
        // The icon caps the tube from above, so the whole fill stays in sight.
        icon->setScale(kIconScale);
        icon->setPosition(size.width / 2, size.height + 14);
        parts->addChild(icon, 10);
    }
    return holder;
}

bool StatusProgress::init(int need, ProfileView* bar) {
    need_ = need;
    bar_ = bar;
    RefPtr<Sprite> probe = PackedSheet::sprite(PackedSheet::kHud, kEmpty);
    if (!probe) {
        GLIMBO_ERROR("status gauge %d: no picture %s", need, kEmpty);
        return false;
    }
    Size size = probe->getContentSize();
    // The size must be set before makeImage, which reads it back to lay out the tube and the icon.
    setContentSize(size);

    RefPtr<Node> normal = makeImage(1.0f, fill_, icon_);
    RefPtr<Node> pressed = makeImage(kPressedScale, pressedFill_, pressedIcon_);
    button_ = MenuItemSprite::create(normal.get(), pressed.get(), [this](MenuItem*) { onPressed(); });
    button_->setAnchorPoint({0.5f, 0.5f});
    menu_ = Menu::create({button_.get()});
    menu_->setTouchPriority(kButtonPriority);
    // The menu stands at the gauge's middle and the button at the menu's origin, so the button
    // covers the tube.
    menu_->setPosition(size.width / 2, size.height / 2);
    button_->setPosition(0, 0);
    addChild(menu_, 2);

    arrow_ = PackedSheet::sprite(PackedSheet::kHud, kArrow);
    if (arrow_) {
        arrow_->setPosition(size.width / 2, -6);
        arrow_->setVisible(false);
        addChild(arrow_, -1);
    }

    plate_ = PackedSheet::sprite(PackedSheet::kHud, kPlate);
    // The label lives on the plate, so both exist or neither does. Code that has checked label_
    // may therefore use plate_ as well. Both start transparent and are seen only while a flash
    // runs.
    if (plate_) {
        plate_->setAnchorPoint({0.5f, 1});
        plate_->setPosition(size.width / 2, -15);
        plate_->setOpacity(0);
        addChild(plate_, 3);
        label_ = LabelBMFont::create("", "fonts/font.fnt");
        label_->setColor(kLabelColor);
        label_->setScale(0.7f);
        label_->setPosition(plate_->getContentSize().width / 2, plate_->getContentSize().height / 2);
        label_->setOpacity(0);
        plate_->addChild(label_);
    }
    return true;
}

void StatusProgress::onPressed() {
    SoundManager::getInstance()->openDoor();
    // The need number is passed on as the room number.
    if (bar_) bar_->changRoom(need_);
}

void StatusProgress::setProgressTo(float value, bool showLabel, bool atOnce) {
    if (!fill_) return;
    // The old fill movement and the old label refreshes both go first, or they would keep working
    // against the new value. The timed and the one-off refresh share one key, so a single
    // unschedule clears either.
    fill_->stopAllActions();
    unschedule(kLabelKey);
    // The pressed look is not animated; it jumps straight to the final value.
    if (pressedFill_) pressedFill_->setPercentage(value);
    if (atOnce) {
        fill_->setPercentage(value);
        if (showLabel) refreshLabel();
        return;
    }
    const float from = fill_->getPercentage();
    // Only whole points count towards the time, in either direction. From 50 to 80 is 30 points,
    // so the move takes 0.9 s.
    const int points = static_cast<int>(value - from);
    const float seconds = static_cast<float>(std::abs(points)) * kSecondsPerPoint;
    RefPtr<ProgressFromTo> move = ProgressFromTo::create(seconds, from, value);
    // Without the label the fill starts at once, with no lead-in delay and no icon pulse.
    if (!showLabel) {
        fill_->runAction(move.get());
        return;
    }
    if (points != 0) {
        fill_->runAction(Sequence::create(DelayTime::create(0.1f), move.get()));
        // In the 50 to 80 example this gives 0.9 * 60 + 2, so 56 refreshes at 0.03 s apart. Each
        // one reads the fill as it stands then, which makes the number count along with the tube.
        const auto refreshes = static_cast<unsigned>(seconds * 60 + 2);
        schedule([this](float) { refreshLabel(); }, kLabelKey, kSecondsPerPoint, refreshes - 1);
    } else {
        // A change of less than one point, such as 50.2 to 50.9, would have a duration of 0, so
        // the value is set directly and the label refreshed once.
        fill_->setPercentage(value);
        scheduleOnce([this](float) { refreshLabel(); }, 0, kLabelKey);
    }
    pulseIcon(seconds);
}

void StatusProgress::pulseIcon(float holdSeconds) {
    if (!icon_) return;
    // A pulse still running is dropped first. The scales are absolute, so an interrupted pulse
    // still ends at kIconScale instead of growing further each time.
    icon_->stopActionByTag(kPulseTag);
    // The icon grows from 0.75 to 0.825 and brightens in 0.1 s, holds while the fill moves, then
    // returns in 0.1 s. Both sequences last equally long, so they stay in step.
    auto scale = Sequence::create(ScaleTo::create(0.1f, 1.1f * kIconScale), DelayTime::create(holdSeconds),
                                  ScaleTo::create(0.1f, kIconScale));
    auto bright = Sequence::create(BrightTo::create(0.1f, 0.3f), DelayTime::create(holdSeconds),
                                   BrightTo::create(0.1f, 0.0f));
    auto pulse = Spawn::create(scale.get(), bright.get());
    pulse->setTag(kPulseTag);
    icon_->runAction(pulse.get());
}

void StatusProgress::refreshLabel() {
    if (!label_) return;
    // Reads the moving fill rather than the target value. Each call also restarts the flash, which
    // keeps the plate opaque while the number is counting.
    label_->setString(percentText(fill_->getPercentage()));
    statusLabelRunAction();
}

void StatusProgress::showPercentageLabel(float value) {
    if (!label_) return;
    // Adding 0.5 before the cut rounds to the nearest point: 79.6 becomes 80.1 and shows "80%". An
    // overfed 120 is held to "100%".
    label_->setString(percentText(std::min(100.0f, value + 0.5f)));
    statusLabelRunAction();
}

void StatusProgress::statusLabelRunAction() {
    for (Node* node : {static_cast<Node*>(plate_.get()), static_cast<Node*>(label_.get())}) {
        // Only the flash is stopped, by its tag. An older fade left running would pull the opacity
        // down again during the new 0.75 s hold.
        node->stopActionByTag(kFlashTag);
        node->setOpacity(255);
        auto flash = Sequence::create(DelayTime::create(0.75f), FadeOut::create(1.0f));
        flash->setTag(kFlashTag);
        node->runAction(flash.get());
    }
}

void StatusProgress::setTouchEnable(bool enabled) {
    button_->setEnabled(enabled);
}

void StatusProgress::setArrowVisible(bool visible) {
    if (arrow_) arrow_->setVisible(visible);
}

} // namespace glimbo
