// The bedroom: its furniture, the light and Nibby's sleep; see BedRoom.h.
#include "game/rooms/BedRoom.h"

#include "engine/action/Actions.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ProfileInfo.h"
#include "game/pet/Kuvo.h"
#include "game/pet/PetSoundManager.h"
#include "game/rooms/FlyItem.h"
#include "game/rooms/FlyManager.h"
#include "game/rooms/Lamp.h"
#include "game/rooms/RoomNavigator.h"
#include "game/rooms/RoomView.h"
#include "game/sound/SoundManager.h"

#include <vector>

namespace glimbo {

namespace {
// The asleep flag in ProfileInfo decides everything here: the dark layer, the flies, their sound
// and the pet's sleeping sound follow it. turnTheLight() flips the flag and fades the room over,
// while onEnter() rebuilds the matching state from the flag without a fade. turnLight() wakes the
// pet and restores the music but leaves the dark layer and the flies as they are, so its callers
// must see to those. initRoom() has to run first, because the fades and onEnter() use dark_
// without a check.
ProfileInfo* needs() {
    return ProfileInfo::getInstance();
}
} // namespace

BedRoom::BedRoom()
    : BaseRoom(RoomView::kBedRoom, Color4B{214, 208, 240, 255}, {40, 41, 42, 43, 44, 45, 46, 47, 48}) {}

void BedRoom::initRoom() {
    dark_ = LayerColor::create(Color4B{0, 0, 0, kDarkOpacity}, kWidth, kHeight);
    dark_->setPosition(0, 0);
    // The colour carries kDarkOpacity, but the layer starts clear, so the room stays bright until
    // onEnter() or fadeDark() sets the opacity.
    dark_->setOpacity(0);
    addChild(dark_, kDarkZ);
}

RefPtr<Node> BedRoom::createItemNode(int id, int type) {
    if (type != Lamp::kType) return BaseRoom::createItemNode(id, type);
    RefPtr<Lamp> lamp = Lamp::create(id);
    if (lamp) lamp->setBedRoom(this);
    return lamp;
}

Lamp* BedRoom::getLamp() const {
    return dynamic_cast<Lamp*>(getItem(Lamp::kType));
}

void BedRoom::fadeDark(uint8_t from, uint8_t to) {
    dark_->stopAllActions();
    dark_->setOpacity(from);
    std::vector<RefPtr<FiniteTimeAction>> steps;
    // The sum is done in int, so a falling fade works too: 150 to 0 gives 120, 90, 60, 30, 0. The
    // last step lands exactly on `to`, 1.5 s after the start.
    for (int step = 1; step <= 5; ++step)
        steps.push_back(
            FadeTo::create(kFadeStepSeconds, static_cast<uint8_t>(from + (to - from) * step / 5)));
    dark_->runAction(Sequence::create(std::move(steps)));
}

void BedRoom::turnTheLight() {
    // Decided before turnLight() clears the flag, so the store at the end writes the state chosen
    // here.
    bool lightOff = !needs()->isAsleep();
    if (!lightOff) {
        turnLight();
        fadeDark(kDarkOpacity, 0);
        FlyManager::getIns()->clear();
    } else {
        PlatformInterface::getIns()->showInterstitialAdmob();
        fadeDark(0, kDarkOpacity);
        if (Kuvo* pet = Kuvo::getInst()) pet->animStartSleep();
        PetSoundManager::getIns()->playSound(st_SoundPath::PET_SLEEP, 0, -1);
        startFlySound();
        // At an energy of 99.2 no flies come now, yet entering the room again brings them, as
        // onEnter() compares with 99.5.
        if (needs()->energy().getStatusValue() < kFliesWhenLightGoesOffBelow) addFlies();
        SoundManager::getInstance()->stopMusic();
    }
    needs()->setAsleep(lightOff);
}

void BedRoom::turnLight() {
    SoundManager* sound = SoundManager::getInstance();
    if (!sound->isPlayMusicInGame()) sound->stopMusic();
    sound->musicIngames();
    PetSoundManager* voice = PetSoundManager::getIns();
    if (voice->getSoundPlaying() == st_SoundPath::PET_SLEEP) voice->stopSound();
    stopFlySound();
    if (Kuvo* pet = Kuvo::getInst()) {
        Anim_PET_STATE state = pet->getAnimState();
        if (state == ANIM_SLEEP || state == ANIM_TICKLE) pet->animYawn(1, [pet] { pet->logicAnimIdle(); });
    }
    needs()->setAsleep(false);
}

void BedRoom::addFlies() {
    for (int i = 0; i < kFlyCount; ++i)
        addChild(FlyItem::create(), kFlyZ);
}

void BedRoom::startFlySound() {
    // An earlier sound is stopped first, or its handle would be overwritten and stopFlySound()
    // could no longer reach it.
    stopFlySound();
    flySound_ = SoundManager::getInstance()->playSound(st_SoundPath::FLY, -1);
}

void BedRoom::stopFlySound() {
    if (flySound_.hasChannel()) SoundManager::getInstance()->stopSound(flySound_);
    flySound_ = {};
}

void BedRoom::onEnter() {
    BaseRoom::onEnter();
    schedule(&BedRoom::updateSleep, kSleepCheckSeconds);
    FlyManager::getIns()->removeFly();
    stopFlySound();
    bool asleep = needs()->isAsleep();
    PetSoundManager* voice = PetSoundManager::getIns();
    // Asked first so that a sleeping sound already playing is not started over.
    if (asleep && voice->getSoundPlaying() != st_SoundPath::PET_SLEEP)
        voice->playSound(st_SoundPath::PET_SLEEP, 0, -1);
    Lamp* lamp = getLamp();
    if (lamp) lamp->setTouchEnabled(true);
    if (RoomNavigator::currentRoom != RoomView::kBedRoom) return; // flies only in the room on screen
    // A fade still running would overwrite the opacity set below.
    dark_->stopAllActions();
    if (!asleep) {
        dark_->setOpacity(0);
        if (lamp) {
            lamp->setLamp(true);
            lamp->calfLamp();
        }
        return;
    }
    dark_->setOpacity(kDarkOpacity);
    if (lamp) lamp->setLamp(false);
    if (needs()->energy().getStatusValue() <= kRestedAbove) {
        addFlies();
        startFlySound();
    }
}

void BedRoom::onExit() {
    // The pet's sleeping sound is left alone here; onEnter() checks for it on the way back.
    stopFlySound();
    unschedule(&BedRoom::updateSleep);
    BaseRoom::onExit();
}

void BedRoom::updateSleep(float) {
    if (needs()->energy().getStatusValue() <= kRestedAbove) return;
    FlyManager::getIns()->clear();
    stopFlySound();
}

} // namespace glimbo
