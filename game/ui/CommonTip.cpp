// The floating reward and text tips.
#include "game/ui/CommonTip.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"

#include <cstdio>

namespace glimbo {

namespace {

// `what` only names the tip in the warning. Callers must stop on null, before they build anything.
Scene* stage(const char* what) {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) GLIMBO_WARN("CommonTip: no running scene for the %s tip", what);
    return scene;
}

void fadeAfter(Node* node, float delay, float fade) {
    // The delay and fade together stay just under the group's jump time: 0.5 + 0.19 against 0.7 s
    // for rewards, 1.0 + 0.49 against 1.5 s for text. A longer fade would be cut off when the
    // group is removed.
    node->runAction(Sequence::create(DelayTime::create(delay), FadeOut::create(fade)));
}

void jumpAway(Node* group, Vec2 by, float duration) {
    group->runAction(Sequence::create(JumpBy::create(duration, by, 30, 1), RemoveSelf::create()));
}

} // namespace

RefPtr<Node> CommonTip::rewardTip(int amount, Vec2 point, const char* icon, float iconHeight,
                                  bool iconFirst) {
    Scene* scene = stage(icon);
    if (!scene) return nullptr;
    RefPtr<Node> group = Node::create();

    RefPtr<Sprite> picture = Sprite::create(icon);
    float pictureHeight = picture->getContentSize().height;
    // An iconHeight of 0 keeps the picture's own size. Otherwise a 140 px tall picture asked to be
    // 70 gets scale 0.5. The second test avoids dividing by a zero height.
    if (iconHeight > 0 && pictureHeight > 0) picture->setScale(iconHeight / pictureHeight);
    float shownIconHeight = pictureHeight * picture->getScaleY();

    char text[32];
    std::snprintf(text, sizeof(text), "+%d", amount);
    RefPtr<LabelBMFont> number = LabelBMFont::create(text, kNumberFont);
    float numberHeight = number->getContentSize().height;
    // Scales the number to the height the icon is shown at, so this has to follow the icon's
    // scaling.
    if (numberHeight > 0) number->setScale(shownIconHeight / numberHeight);
    number->setAnchorPoint({0, 0.5f});
    number->setPosition(0, (numberHeight - shownIconHeight) / 2);
    // An amount of 1 or less shows the icon alone. The hidden number still counts in the icon's x
    // below, so the icon does not shift.
    number->setVisible(amount > 1);

    picture->setAnchorPoint({0, 0.5f});
    picture->setPosition(number->getContentSize().width * number->getScaleX() + kIconGap, 0);

    // `iconFirst` changes only the child order, and so which of the two is drawn on top; the
    // number stays on the left either way.
    if (iconFirst) group->addChild(picture);
    group->addChild(number);
    if (!iconFirst) group->addChild(picture);

    scene->addChild(group, kZOrder);
    group->setPosition(point);
    jumpAway(group, {0, 100}, 0.7f);
    fadeAfter(number, 0.5f, 0.19f);
    fadeAfter(picture, 0.5f, 0.19f);
    return group;
}

RefPtr<Node> CommonTip::createBonusGoldTip(int amount, Vec2 point) {
    return rewardTip(amount, point, kCoin, 0, false);
}

RefPtr<Node> CommonTip::createBonusEnergyTip(int amount, Vec2 point) {
    return rewardTip(amount, point, kEnergy, 0, false);
}

RefPtr<Node> CommonTip::createBonusExpTip(int amount, Vec2 point) {
    return rewardTip(amount, point, kLevelBadge, kLevelBadgeHeight, true);
}

RefPtr<Node> CommonTip::createLabelTip(const std::string& text, Vec2 point, Color3B color, float width) {
    Scene* scene = stage("text");
    if (!scene) return nullptr;
    RefPtr<LabelBMFont> label = LabelBMFont::create(text, kTextFont, width, TextAlignment::Center);
    label->setColor(color);
    Size size = label->getContentSize();
    RefPtr<Node> group = Node::create();
    // The group gets the label's size so that its centre anchor puts the middle of the text on
    // `point`. A reward tip's group has no size set and starts at its point instead.
    group->setContentSize(size);
    group->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(size.width / 2, size.height / 2);
    group->addChild(label);
    scene->addChild(group, kZOrder);
    group->setPosition(point);
    jumpAway(group, {0, 175}, 1.5f);
    fadeAfter(label, 1.0f, 0.49f);
    return group;
}

} // namespace glimbo
