// The running water of the bathroom.
#include "game/rooms/Water.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/BathRoom.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

namespace {
constexpr const char* kRunKey = "bathRoomAddWater";
constexpr int kHandleTurnTag = 6801;

// Takes every touch while it is there.
class TouchBlocker : public Layer {
public:
    // The size is the whole window, so no part of the screen is left open to a second touch.
    static RefPtr<TouchBlocker> create() {
        RefPtr<TouchBlocker> layer(new TouchBlocker());
        layer->setContentSize(Director::getInstance()->getWinSize());
        layer->setTouchPriority(Water::kBlockerPriority);
        layer->setSwallowsTouches(true);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*) override { return true; }
};
} // namespace

RefPtr<Water> Water::create(BathRoom* room) {
    RefPtr<Water> water(new Water());
    water->setBathRoom(room);
    return water;
}

// Turns the water on in the order pet, room, handle, sound. A sick pet ends the call before
// running_ is set, so a later endWaterFall() finds nothing to undo.
void Water::startWaterFall() {
    Kuvo* pet = Kuvo::getInst();
    if (pet && pet->petSick()) {
        pet->logicAnimThink();
        return;
    }
    // The key is what endWaterFall() uses to unschedule this, so both must name the same one.
    schedule([this](float dt) { bathRoomAddWater(dt); }, kRunKey);
    if (pet) pet->animShower(-1);
    running_ = true;
    if (room_) room_->stopShowerSuggest();
    turnHandle(kHandleDegrees);
    SoundManager::getInstance()->playSoundWater();
    if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepRinse && room_) {
        // The blocker is a child of the room, not of this node, so it is kept in blocker_ for
        // endWaterFall() to take away.
        blocker_ = RefPtr<Layer>(TouchBlocker::create());
        room_->addChild(blocker_);
        BathRoom::links().showTutorialHand(false);
        // The delay runs on this node, so stopAllActions() in endWaterFall() cancels it: the step
        // is completed only if the water is still running after one second.
        runAction(Sequence::create(DelayTime::create(kTutorialSeconds), CallFunc::create([] {
                                       TutorialManager::getIns()->setStepComplete(
                                           TutorialManager::kStepRinse);
                                   })));
    }
}

void Water::endWaterFall() {
    // A release without a running start, such as one after a sick pet's refusal, must not stop the
    // sound or change the pet's animation.
    if (!running_) return;
    unschedule(kRunKey);
    if (blocker_) {
        blocker_->removeFromParent();
        blocker_ = nullptr;
    }
    stopAllActions();
    // If the step is still the current one, it was not finished, and the hand comes back to ask
    // again.
    if (TutorialManager::getIns()->getcurrentTutID() == TutorialManager::kStepRinse)
        BathRoom::links().showTutorialHand(true);
    running_ = false;
    turnHandle(0);
    SoundManager::getInstance()->stopSoundWater();
    if (Kuvo* pet = Kuvo::getInst()) pet->logicAnimIdle();
}

void Water::bathRoomAddWater(float) {
    if (!room_) return;
    room_->addWater();
    if (ProfileInfo::getInstance()->dirt().getStatusValue() >= 100) room_->bonusGold();
}

void Water::turnHandle(float degrees) {
    Node* handle = room_ ? room_->getItem(BathRoom::kTapHandleType) : nullptr;
    if (!handle) return;
    // A quick press and release would leave two turns pulling at the handle. Only the tagged turn
    // is stopped, and RotateTo aims at an absolute angle, so the new turn may start from halfway.
    handle->stopActionByTag(kHandleTurnTag);
    auto turn = RotateTo::create(kHandleSeconds, degrees);
    turn->setTag(kHandleTurnTag);
    handle->runAction(turn);
}

} // namespace glimbo
