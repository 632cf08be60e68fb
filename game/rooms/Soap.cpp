// The soap: foam where it rubs the pet.
#include "game/rooms/Soap.h"

#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "game/pet/Kuvo.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/BathRoom.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

// Turns a drag of the soap into foam on the pet and a hint about what to do next. onClicked()
// starts a new rub count, or refuses the touch when the pet is sick. onTouchMoved() keeps the soap
// under the finger and, within the rub area, plays the sound, adds foam and starts the pet's
// shampoo animation. onTouchFinished() puts the soap back and chooses a hint from the count. Sound
// is stopped when the finger leaves the area, on release and on destruction.
Soap::~Soap() {
    stopSound();
}

BathRoom* Soap::bathRoom() const {
    return dynamic_cast<BathRoom*>(getParent());
}

Rect Soap::rubArea() {
    Kuvo* pet = Kuvo::getInst();
    if (!pet || !pet->getParent()) return {};
    Vec2 p = pet->getParent()->convertToWorldSpace(pet->getPosition());
    // The design height is 1280: at a visible height of 1920 the scale is 1.5, so the area starts
    // 165 left of the pet and is 330 wide.
    float s = Director::getInstance()->getVisibleSize().height / 1280;
    return {p.x - kAreaLeft * s, p.y - kAreaBelow, kAreaWidth * s, kAreaHeight * s};
}

bool Soap::isSoundPlaying() const {
    return QLAudioEngine::getIns()->isPlaying(sound_);
}

void Soap::stopSound() {
    if (sound_.hasChannel()) SoundManager::getInstance()->stopSound(sound_);
    // A fresh handle keeps isSoundPlaying() from asking about the old channel.
    sound_ = st_PlayingSound();
}

bool Soap::onClicked(Touch*) {
    rubs_ = 0;
    stopAllActions();
    // The pulse may have been stopped halfway, which would leave the soap at an in-between size.
    setScale(1);
    Kuvo* pet = Kuvo::getInst();
    if (pet && pet->petSick()) {
        pet->logicAnimThink();
        return false;
    }
    if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepSoap)
        BathRoom::links().showTutorialHand(false);
    // Held, the soap is in front of the pet and its foam.
    if (getParent()) getParent()->reorderChild(this, BathRoom::kEffectsZOrder + 1);
    return true;
}

void Soap::onTouchMoved(Touch* touch) {
    Node* room = getParent();
    if (!room) return;
    Size size = getContentSize();
    Vec2 anchor = getAnchorPoint();
    // Keeps the picture's middle under the finger whatever the anchor: with anchor y 0 and height
    // 100, the position goes 50 below the finger.
    setPosition(room->convertTouchToNodeSpace(touch) +
                Vec2((anchor.x - 0.5f) * size.width, (anchor.y - 0.5f) * size.height));

    Vec2 finger = touch->getLocation();
    if (!rubArea().containsPoint(finger) || finger.y < BathRoom::kTubWaterY) {
        stopSound();
        return;
    }
    if (!isSoundPlaying()) sound_ = SoundManager::getInstance()->playSound(st_SoundPath::SOAP, -1);
    BathRoom* bath = bathRoom();
    // The count goes up even without a bathroom, since the increment is evaluated first. Foam
    // comes at rubs 6, 12, 18 and so on.
    if (++rubs_ % kRubsPerFoam == 0 && bath) {
        bath->addBubble(getPosition());
        // One puff in five on average, so about one flying bubble in 30 rubs; the tutorial step is
        // completed here and not by the rubbing alone.
        if (Random::below(kFoamsPerFlyingBubble) == 0) {
            bath->addBubbleFly(room->convertTouchToNodeSpace(touch));
            TutorialManager::getIns()->setStepComplete(TutorialManager::kStepSoap);
        }
    }
    Kuvo* pet = Kuvo::getInst();
    // Moves arrive many times a second; the state test keeps them from restarting the animation.
    if (pet && pet->getAnimState() != ANIM_SHAMPOO) pet->animShampoo(-1);
}

void Soap::onTouchFinished(Touch*, bool) {
    goHome();
    if (BathRoom* bath = bathRoom()) {
        if (rubs_ < kRubsBeforeRinse) {
            bath->actionSoapSuggest();
        } else {
            stopActionByTag(BathRoom::kPulseTag);
            bath->actionShowerSuggest();
        }
    }
    // The step is still open if no bubble flew off, so the hand hidden in onClicked() comes back.
    if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepSoap)
        BathRoom::links().showTutorialHand(true);
    stopSound();
}

void Soap::goHome() {
    setPosition(getHome());
    // Undoes the raise that onClicked() gave the soap while it was held.
    if (getParent()) getParent()->reorderChild(this, record_.zOrder);
}

void Soap::onEnter() {
    BaseItemActive::onEnter();
    goHome();
    if (BathRoom* bath = bathRoom())
        if (Node* handle = bath->getItem(BathRoom::kTapHandleType)) handle->setRotation(0);
    rubs_ = 0;
}

} // namespace glimbo
