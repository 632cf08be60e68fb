// The pet's voice; see PetSoundManager.h.
#include "game/pet/PetSoundManager.h"

#include "engine/action/Actions.h"
#include "game/pet/Kuvo.h"
#include "game/pet/SoundObj.h"
#include "game/sound/SoundManager.h"

namespace glimbo {

namespace {
VoiceOutput soundManagerOutput() {
    return {[](const std::string& path, int loops) {
                return SoundManager::getInstance()->playSound(path, loops);
            },
            [](const st_PlayingSound& sound) { SoundManager::getInstance()->stopSound(sound); }};
}
} // namespace

PetSoundManager* PetSoundManager::getIns() {
    return Singleton<PetSoundManager>::get();
}

void PetSoundManager::purgeInstance() {
    Singleton<PetSoundManager>::purge();
}

void PetSoundManager::onPurge() {
    removeFromParent();
}

PetSoundManager* PetSoundManager::attachToPet() {
    PetSoundManager* manager = getIns();
    if (Kuvo::hasInstance() && manager->getParent() != Kuvo::getInst()) {
        manager->removeFromParent(false);
        Kuvo::getInst()->addChild(manager);
    }
    return manager;
}

PetSoundManager::PetSoundManager()
    : output_(soundManagerOutput()),
      isSwallowing_([] { return Kuvo::hasInstance() && Kuvo::getInst()->getAnimState() == ANIM_DRINK; }) {}

void PetSoundManager::setOutput(VoiceOutput output) {
    // If either function is empty both are replaced, so play and stop come from the same output.
    output_ = output.play && output.stop ? std::move(output) : soundManagerOutput();
}

void PetSoundManager::playSound(const std::string& path, float delay, int loops) {
    if (path == st_SoundPath::IMPACT) {
        if (impactPending_) return;
        impactPending_ = true;
    }
    // This comes before the new request is queued, or a delayed bite would cancel itself. The
    // impact flag is cleared too, so an IMPACT asked for after an EAT is accepted.
    if (path == st_SoundPath::EAT || path == st_SoundPath::DRINK) cancelPending();

    RefPtr<SoundObj> request = SoundObj::create(path, loops);
    if (delay <= 0) {
        play(request);
        return;
    }
    // The lambda holds its own reference, which keeps the request alive until the delay has run
    // out.
    runAction(
        Sequence::create(DelayTime::create(delay), CallFunc::create([this, request] { play(request); })));
}

void PetSoundManager::play(SoundObj* request) {
    // This comes first because it clears the name and the impact flag: an impact that starts thus
    // lets the next one be asked for, and the new name is set after the clearing.
    stopSound();
    playing_ = output_.play(request->getPath(), request->getLoops());
    playingName_ = request->getPath();
}

void PetSoundManager::stopSound() {
    // Only a sound that got a channel has something to stop; the name and the flag are cleared in
    // either case.
    if (playing_.hasChannel()) output_.stop(playing_);
    playing_ = {};
    playingName_.clear();
    impactPending_ = false;
}

void PetSoundManager::cancelPending() {
    stopAllActions();
    impactPending_ = false; // the impact that was waiting is gone with the others
}

void PetSoundManager::stopSoundAll() {
    cancelPending();
    stopSound();
}

void PetSoundManager::stopSoundSwallow() {
    // setSwallowingCheck may have stored an empty function, and calling one would throw; it counts
    // as not swallowing.
    if (isSwallowing_ && isSwallowing_()) stopSoundAll();
}

void PetSoundManager::onExit() {
    cancelPending();
    Node::onExit();
}

void PetSoundManager::cleanup() {
    cancelPending();
    Node::cleanup();
}

} // namespace glimbo
