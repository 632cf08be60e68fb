// The tutorial's guide layer: tip, pointing hand, skip button and the touches it lets through.
#include "game/progress/TargetTouch.h"

#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "game/data/ConfigLoader.h"
#include "game/data/UserVO.h"

#include <string>

namespace glimbo {

namespace {
constexpr int kShowStepTag = 0x7e57;

// Distances in the hand's movements are laid out for a height of 1280; a visible height of 960
// gives 0.75.
float visibleScale() {
    return Director::getInstance()->getVisibleSize().height / 1280;
}

// init places the layer at the visible origin, and step positions are then lowered by half of that
// origin. With an origin y of 80, a step's point ends up 40 higher than its nominal y, not 80.
float halfOriginY() {
    return Director::getInstance()->getVisibleOrigin().y / 2;
}

// A tap: down and a little smaller, then back.
RefPtr<ActionInterval> press(Vec2 by, float downScale, float upScale) {
    // Moving and scaling run together for 0.4 s each way. The second move is the exact opposite of
    // the first, so the hand does not drift however often this repeats.
    return Sequence::create(Spawn::create(MoveBy::create(0.4f, by), ScaleTo::create(0.4f, downScale)),
                            Spawn::create(MoveBy::create(0.4f, -by), ScaleTo::create(0.4f, upScale)));
}
} // namespace

TargetTouchLinks& TargetTouch::links() {
    // One set of links, built on first use and shared by every layer. Until they are hooked up
    // they return no point, and the hand falls back on fixed positions.
    static TargetTouchLinks links;
    return links;
}

RefPtr<TargetTouch> TargetTouch::create() {
    RefPtr<TargetTouch> layer(new TargetTouch());
    if (!layer->init()) return nullptr;
    return layer;
}

TargetTouch::~TargetTouch() {
    // Uses find() and checks the result, since the manager may be gone before the layer. If it is
    // there, it must forget this layer, which is about to vanish.
    if (TutorialManager* tutorial = Singleton<TutorialManager>::find())
        tutorial->forgetTargetTouchLayer(this);
}

bool TargetTouch::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());

    skip_ = MenuItemSprite::create(Sprite::create(kSkipPlate).get(), Sprite::create(kSkipPlatePressed).get(),
                                   [this](MenuItem* item) { onSkipClicked(item); });
    skip_->setAnchorPoint({1, 1});
    skip_->setPosition(visible.width - 15, visible.height - 200);
    if (RefPtr<Sprite> icon = Sprite::create(kSkipIcon)) {
        Size plate = skip_->getContentSize();
        icon->setPosition(plate.width / 2, plate.height / 2);
        skip_->addChild(icon, 1);
    }
    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kSkipPriority);
    menu_->addItem(skip_);
    addChild(menu_, 3);

    tipBox_ = Scale9Sprite::create(kTipBox);
    tip_ = LabelBMFont::create("", "fonts/font_fotuna.fnt", kTipWidth, TextAlignment::Center);
    tip_->setColor(kTipColor);
    // The tip label is shown only as a child of the box, so without the box picture there is no
    // tip at all; setText then stops after the hand.
    if (tipBox_) {
        tipBox_->setPosition(0, 0);
        tipBox_->addChild(tip_, 1);
        tipBox_->setVisible(false);
        addChild(tipBox_, 1);
    }

    // With no step queued nothing is scheduled, and the layer waits for a later showStepAfter or
    // setText.
    if (!TutorialManager::getIns()->isEmpty())
        showStepAfter(TutorialManager::getIns()->getCurrentTutContent().delay);

    hand_ = Sprite::create(kHand);
    if (hand_) {
        // The hand stays hidden until a step is shown.
        hand_->setVisible(false);
        addChild(hand_, 2);
    }

    setLocalZOrder(kZOrder);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool TargetTouch::onTouchBegan(Touch* touch) {
    Rect area = TutorialManager::getIns()->getCurrentTouchArea();
    // Returning true claims the touch, and false leaves it to whatever lies below. The area is
    // asked for at each touch, so it follows a change of step without the layer being told.
    return !area.containsPoint(touch->getLocation());
}

void TargetTouch::showStepAfter(float seconds) {
    // The tag marks the one pending showing, so a second call replaces the first instead of adding
    // to it. The step is looked up when the delay ends, not now, so whichever step is at the front
    // by then is shown.
    stopActionByTag(kShowStepTag);
    RefPtr<Action> show =
        Sequence::create(DelayTime::create(seconds), CallFunc::create([this] { setText(); }));
    show->setTag(kShowStepTag);
    runAction(show);
}

void TargetTouch::setText() {
    TutorialManager* tutorial = TutorialManager::getIns();
    if (!tutorial->isEmpty()) setText(tutorial->getCurrentTutContent());
}

void TargetTouch::setText(const TutContent& step) {
    if (hand_) {
        hand_->setVisible(true);
        // The order matters. The hand is placed first because its animation takes the current
        // position as home. The scale is reset before the animation starts because kind 3 sets its
        // own scale while being built, and kinds 3 and 4 leave the hand scaled for the next step.
        placeHand(step);
        hand_->setScale(1.0f);
        if (step.handAction != -1) startHandAction(step.handAction);
    }
    if (!tipBox_) return;
    // A text number of -1 means a step without a tip, so a box left from the step before is
    // hidden.
    if (step.textNumber == -1) {
        tipBox_->setVisible(false);
        return;
    }
    tipBox_->setVisible(true);
    // The text is set before it is measured, as the box grows from the label's size plus padding.
    // A label of 350 by 60 gives a box of 430 by 125, with the label at its middle.
    tip_->setString(ConfigLoader::getInstance()->CFS("m_" + std::to_string(step.textNumber)));
    Size label = tip_->getContentSize();
    Size box{label.width + kTipPadding.width, label.height + kTipPadding.height};
    tipBox_->setPreferredSize(box);
    tip_->setPosition(box.width / 2, box.height / 2);
    tipBox_->setPosition(step.tipPosition + Vec2(0, -halfOriginY()));
}

void TargetTouch::placeHand(const TutContent& step) {
    Vec2 at = step.handPosition + Vec2(0, -halfOriginY());
    // On the soap step the hand goes to where the soap really is. The link gives a world position,
    // so it is converted into this layer's space; without one the step's own position stands.
    if (step.TutID == TutorialManager::kStepSoap)
        if (std::optional<Vec2> soap = links().soapPoint()) at = convertToNodeSpace(*soap);
    hand_->setPosition(at);
}

void TargetTouch::startHandAction(int kind) {
    // Kinds 6, 7 and 8 can be stopped while the hand is faded or turned, so rotation and opacity
    // are reset before the next animation. The scale is left to the caller.
    hand_->stopAllActions();
    hand_->setRotation(0);
    hand_->setOpacity(255);
    if (RefPtr<Action> action = getActionHand(kind)) hand_->runAction(action);
}

RefPtr<Action> TargetTouch::getActionHand(int kind) {
    if (!hand_) return nullptr;
    // Looping animations come back to this point, so the hand must already stand in its place when
    // an action is built. An action kept from an earlier position would send the hand back there.
    const Vec2 home = hand_->getPosition();
    const float s = visibleScale();
    switch (kind) {
    case 1: // a tap
        return RepeatForever::create(press({0, 30}, 0.95f, 1.0f));
    case 2: // a swipe upwards
        // The hand is hidden before it is put back home, so the jump back down is not seen.
        return RepeatForever::create(Sequence::create(
            Blink::create(0.6f, 3), MoveBy::create(0.75f, {0, 150}), DelayTime::create(0.25f), Hide::create(),
            Place::create(home), DelayTime::create(0.5f), Show::create()));
    case 3: // hold here
        // Applied to the hand at once, while the action is being built, and not as part of the
        // loop.
        hand_->setScale(s);
        return RepeatForever::create(Sequence::create(Blink::create(0.6f, 3), DelayTime::create(1),
                                                      Hide::create(), DelayTime::create(0.75f),
                                                      Show::create()));
    case 4: { // rubbing in circles
        // The four corners of a square with sides of 150 * s, three times over, plus a closing
        // point at the start: 13 points. They are offsets from where the spline begins, and the
        // curve through them looks round.
        RefPtr<PointArray> circles = PointArray::create();
        for (int round = 0; round < 3; ++round)
            for (Vec2 point : {Vec2(0, 0), Vec2(0, 150 * s), Vec2(150 * s, 150 * s), Vec2(150 * s, 0)})
                circles->addControlPoint(point);
        circles->addControlPoint({0, 0});
        // From the soap onto the pet, so that the circles are drawn on it.
        Vec2 toPet{-250 * s, -350 * s};
        // The square extends right and up from its first corner, so taking off half a side centres
        // the circles on the rub point. Taking off home turns the position into an offset for
        // MoveBy. With s = 1, a rub point at (400, 600) and home at (600, 900), the offset is
        // (-275, -375).
        if (std::optional<Vec2> rub = links().rubPoint())
            toPet = convertToNodeSpace(*rub) - Vec2(75 * s, 75 * s) - home;
        return RepeatForever::create(
            Sequence::create(ScaleTo::create(0, s), Blink::create(0.6f, 3), MoveBy::create(0.75f, toPet),
                             EaseSineInOut::create(CardinalSplineBy::create(4.5f, circles, 0)),
                             Hide::create(), DelayTime::create(0.5f), Place::create(home), Show::create()));
    }
    case 5: // stroke down
        return RepeatForever::create(
            Sequence::create(MoveBy::create(0.75f, {0, 100}), MoveBy::create(0.75f, {0, -100})));
    case 6: // a fling upwards
        // The hand fades out, is moved home unseen and is then made visible again at once, ready
        // for the next fling.
        return RepeatForever::create(Sequence::create(EaseSineIn::create(MoveBy::create(0.75f, {-100, 500})),
                                                      FadeOut::create(0.2f), DelayTime::create(1),
                                                      Place::create(home), FadeIn::create(0)));
    case 7: // tap, pointing sideways
        // The turn should happen once and the tapping go on. An endless action has no duration and
        // cannot be part of a sequence, so a large count stands in: 9999 taps of 0.8 s last over
        // two hours.
        return Sequence::create(RotateTo::create(0, 90), Repeat::create(press({30, 0}, 0.95f, 1.0f), 9999));
    case 8: // tap, pointing down
        return Sequence::create(RotateTo::create(0, 180), Repeat::create(press({0, 30}, 1.0f, 0.95f), 9999));
    default:
        return nullptr;
    }
}

// Stops the hand's loop and clears the fade and turn it may have been caught in. A showing
// scheduled by showStepAfter is not cancelled, because that action runs on the layer and not on
// the hand.
void TargetTouch::stepComplete() {
    if (hand_) {
        hand_->setOpacity(255);
        hand_->setRotation(0);
        hand_->stopAllActions();
        hand_->setVisible(false);
    }
    if (tipBox_) tipBox_->setVisible(false);
}

void TargetTouch::setHandVisible(bool visible) {
    if (!hand_) return;
    TutorialManager* tutorial = TutorialManager::getIns();
    // Showing puts the hand back in place and restarts the step's animation from there, since
    // hiding stopped it. With no step queued a request to show still leaves the hand hidden,
    // through the last line.
    if (visible && !tutorial->isEmpty()) {
        TutContent step = tutorial->getCurrentTutContent();
        placeHand(step);
        if (step.handAction != -1) startHandAction(step.handAction);
    } else if (!visible) {
        hand_->stopAllActions();
    }
    hand_->setVisible(visible && !tutorial->isEmpty());
}

void TargetTouch::setTipVisible(bool visible) {
    TutorialManager* tutorial = TutorialManager::getIns();
    // A step without a tip never shows an empty box.
    if (tipBox_)
        tipBox_->setVisible(visible && !tutorial->isEmpty() &&
                            tutorial->getCurrentTutContent().textNumber != -1);
}

void TargetTouch::onSkipClicked(MenuItem*) {
    // The step's number is read before it is completed, because completing may bring the next step
    // to the front and the report would then name the wrong one. Nothing of this layer's own state
    // is used afterwards.
    const int step = TutorialManager::getIns()->getcurrentTutID();
    TutorialManager::getIns()->setTutComplete();
    UserVO::links().analyticAction(kAnalyticStep, "Skip", step, -1);
}

} // namespace glimbo
