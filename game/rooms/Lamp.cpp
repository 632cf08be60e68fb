// The bedside lamp and its glow; see Lamp.h.
#include "game/rooms/Lamp.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/rooms/BedRoom.h"
#include "game/sound/SoundManager.h"

#include <initializer_list>
#include <vector>

namespace glimbo {

namespace {
// Opacity to each value in turn, one fade step each.
RefPtr<Sequence> fadeThrough(std::initializer_list<uint8_t> opacities) {
    // Five values at 0.3 s each take 1.5 s, as long as kLockSeconds, so a fade has run its course
    // by the time the lamp takes touches again.
    std::vector<RefPtr<FiniteTimeAction>> steps;
    for (uint8_t opacity : opacities)
        steps.push_back(FadeTo::create(Lamp::kFadeStepSeconds, opacity));
    return Sequence::create(std::move(steps));
}

RefPtr<CallFuncN> opacityNow(uint8_t opacity) {
    return CallFuncN::create([opacity](Node* node) { node->setOpacity(opacity); });
}

bool petAsleep() {
    return ProfileInfo::getInstance()->energy().getIsActive();
}
} // namespace

RefPtr<Lamp> Lamp::create(int id) {
    RefPtr<Lamp> lamp = make<Lamp>(id, true);
    return lamp && lamp->initLamp(id) ? lamp : nullptr;
}

bool Lamp::initLamp(int id) {
    glow_ = Sprite::create(kGlow);
    // source x destination colour + destination x destination alpha: on the opaque room, dst x (1 + src).
    glow_->setBlendFunc(BlendFunc::brighten());
    glow_->setPosition(ConfigConstance::getIns()->getPositionLamp(id));
    addChild(glow_, kGlowZ, kGlowTag);
    return true;
}

void Lamp::setLamp(bool visible) {
    glow_->setVisible(visible);
}

// The old flicker is stopped first, so two never run on one glow. One round lasts 2 + 3 x 0.1 + 2
// = 4.3 s.
void Lamp::calfLamp() {
    glow_->stopActionByTag(kFlickerTag);
    auto flicker = RepeatForever::create(
        Sequence::create(opacityNow(255), DelayTime::create(2), opacityNow(190), DelayTime::create(0.1f),
                         opacityNow(255), DelayTime::create(0.1f), opacityNow(190), DelayTime::create(0.1f),
                         opacityNow(255), DelayTime::create(2)));
    flicker->setTag(kFlickerTag);
    glow_->runAction(flicker);
}

void Lamp::actLampBright() {
    glow_->runAction(
        RepeatForever::create(Sequence::create(RotateBy::create(2, 360), RotateBy::create(2, -360))));
    // The fade starts from the current opacity, so the glow must be at 0 first. calfLamp follows
    // only when the fade is over; the turning runs beside both.
    glow_->setOpacity(0);
    glow_->runAction(
        Sequence::create(fadeThrough({51, 102, 153, 204, 255}), CallFunc::create(this, &Lamp::calfLamp)));
}

void Lamp::actLampDark() {
    glow_->setOpacity(255);
    glow_->runAction(fadeThrough({204, 153, 102, 51, 0}));
}

void Lamp::setLandEnabled() {
    setTouchEnabled(true);
}

// A friend's lamp has no bedroom and skips the test. A pet already asleep is let through even with
// its health at 0, so the light can still be switched.
bool Lamp::onClicked(Touch*) {
    if (bedRoom_ && ProfileInfo::getInstance()->health().getStatusValue() <= 0 && !petAsleep()) {
        if (Kuvo* pet = Kuvo::getInst()) pet->logicAnimThink();
        return false;
    }
    return true;
}

void Lamp::onTouchFinished(Touch*, bool tapped) {
    setLamp(true);
    if (ProfileInfo::getInstance()->health().getStatusValue() <= 0 && !petAsleep()) return;
    if (!tapped || !bedRoom_) return;
    // The order matters: petAsleep is asked only after the switch, and its answer decides whether
    // the glow fades out or in.
    bedRoom_->turnTheLight();
    SoundManager::getInstance()->lamp();
    if (petAsleep()) {
        // The flicker and the turning never end by themselves; left running, the flicker would set
        // the opacity back to 190 or 255 during the fade to 0.
        glow_->stopAllActions();
        actLampDark();
    } else {
        actLampBright();
    }
    setTouchEnabled(false);
    scheduleOnce([this](float) { setLandEnabled(); }, kLockSeconds, "Lamp::setLandEnabled");
}

} // namespace glimbo
