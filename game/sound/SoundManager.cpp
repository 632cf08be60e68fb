// Switches, effects, music contexts and the water loops.
#include "game/sound/SoundManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/storage/KeyValueStore.h"

namespace glimbo {

namespace {

// Turns the game's sound requests into calls on QLAudioEngine, adding the asset prefix to each
// path on the way. The player's switches are held here, written to the key-value store on each
// change and passed to the engine inverted, as mutes. A scheduler callback under this key drives
// the engine, and has to be attached again when the director's services are replaced. Two pieces
// of state decide whether a loop starts or stops: the in-game music flag and the pair of water
// handles.
constexpr const char* kTickKey = "SoundManager::tick";

// The manager's own trace: engine lines at debug level, so a failure is seen once (as a warning) on
// the console and its trace stays in the log file.
class SoundLogger : public QLAudioLog {
public:
    // The text goes in as an argument, not as the format, so a percent sign in a path is printed
    // as it stands.
    void trace(std::string text) override { GLIMBO_DEBUG("sound: %s", text.c_str()); }
};

} // namespace

SoundManager* SoundManager::getInstance() {
    return Singleton<SoundManager>::get();
}

void SoundManager::onPurge() {
    // The tick's lambda captures this manager, so it must leave the scheduler before the manager
    // goes away.
    if (Scheduler* scheduler = Director::getInstance()->getScheduler())
        scheduler->unscheduleAllForTarget(this);
}

SoundManager::SoundManager() : engine_(QLAudioEngine::getIns()) {
    engine_->setLogger(std::make_unique<SoundLogger>());
    scheduleTick();
}

std::string SoundManager::getSoundPath(const std::string& path) {
    return AudioSystem::kAssetPrefix + path;
}

void SoundManager::scheduleTick() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Safe to repeat: the key and target identify the tick, so one scheduler never gets two. With
    // no scheduler yet nothing is attached, and loadSetting tries again.
    if (!scheduler || scheduler->isScheduled(kTickKey, this)) return;
    scheduler->schedule([this](float) { engine_->update(); }, this, 0.0f, false, kTickKey);
}

// ---- Switches

void SoundManager::loadSetting() {
    scheduleTick(); // the director's services are recreated by a reset
    KeyValueStore& store = *KeyValueStore::getInstance();
    settingsSaved_ = store.getBoolForKey(kKeySaved, false);
    // Missing keys read as false, so without this flag a first start would be silent.
    if (settingsSaved_) {
        musicEnabled_ = store.getBoolForKey(kKeyMusic, false);
        soundEnabled_ = store.getBoolForKey(kKeyEffects, false);
    } else {
        musicEnabled_ = soundEnabled_ = true;
    }
    engine_->setMuteMusic(!musicEnabled_);
    engine_->setMuteSound(!soundEnabled_);
}

void SoundManager::setMusic(bool on) {
    musicEnabled_ = on;
    // Follows the assignment because saveSwitches stores the members, not an argument.
    saveSwitches();
    engine_->setMuteMusic(!on);
}

void SoundManager::setSound(bool on) {
    soundEnabled_ = on;
    saveSwitches();
    engine_->setMuteSound(!on);
}

// Both switches at once: once "saveSetting" is set a switch that was never stored reads as off, so
// storing only the one the player touched would turn the other off at the next start.
void SoundManager::saveSwitches() {
    KeyValueStore& store = *KeyValueStore::getInstance();
    store.setBoolForKey(kKeyMusic, musicEnabled_);
    store.setBoolForKey(kKeyEffects, soundEnabled_);
    store.setBoolForKey(kKeySaved, true);
    settingsSaved_ = true;
}

void SoundManager::setSoundOutApp(bool outside) {
    // The switches themselves stay unchanged. With music off and effects on, going outside mutes
    // both; coming back gives false || true for music, still muted, and false || false for
    // effects, audible again.
    engine_->setMuteMusic(outside || !musicEnabled_);
    engine_->setMuteSound(outside || !soundEnabled_);
    // Ticks at once instead of waiting for the scheduler's next frame.
    engine_->update();
}

// ---- Effects

void SoundManager::btnClick() {
    // The effect calls drop the handle, so a sound started this way can't be stopped alone, just
    // with stopAllSFX.
    effect(st_SoundPath::BTN_CLICK);
}
void SoundManager::buy() {
    effect(st_SoundPath::BUY);
}
void SoundManager::buyFail() {
    effect(st_SoundPath::BUY_FAIL);
}
void SoundManager::cashOut() {
    effect(st_SoundPath::CASH_OUT);
}
void SoundManager::gift() {
    effect(st_SoundPath::GIFT);
}
void SoundManager::openDoor() {
    effect(st_SoundPath::OPEN_DOOR);
}
void SoundManager::takePhoto() {
    effect(st_SoundPath::TAKE_PHOTO);
}
void SoundManager::minigameEnd() {
    effect(st_SoundPath::MINIGAME_END);
}
void SoundManager::disk() {
    effect("sounds/obj_disk.mp3");
}
void SoundManager::lamp() {
    effect("sounds/light_on_off.mp3");
}
void SoundManager::levelUp() {
    effect("sounds/Level_up.mp3");
}
void SoundManager::slap() {
    // Same file as st_SoundPath::TAP, so both share one cache entry.
    effect("sounds/slap.mp3");
}
void SoundManager::sweep() {
    effect("sounds/sweep.mp3");
}
void SoundManager::petCoinCollect() {
    effect("sounds/coin_collect.mp3");
}

// ---- Music

void SoundManager::music(const char* path, int loops) {
    // The handle can be ignored here because the engine remembers its current music itself.
    engine_->playMusic(getSoundPath(path), loops);
}

void SoundManager::musicLoading() {
    music(st_SoundPath::MUSIC_LOADING, 0);
}
void SoundManager::musicIntro() {
    music(st_SoundPath::MUSIC_INTRO, 0);
}

void SoundManager::musicIngames() {
    // The other music calls leave this flag alone, so after a minigame piece stopMusic must run
    // before the house music can start again.
    if (inGameMusic_) return;
    inGameMusic_ = true;
    music(st_SoundPath::MUSIC_INGAME, -1);
}

void SoundManager::musicMinigames() {
    music("sounds/Minigame/bgm_minigame.mp3", -1);
}
void SoundManager::musicMinigames1() {
    music("sounds/Minigame/bgm_minigame2.mp3", -1);
}

void SoundManager::stopMusic() {
    engine_->stopAllMusic();
    // Cleared even if nothing was playing, so the next musicIngames starts the piece.
    inGameMusic_ = false;
}

void SoundManager::stopAllSFX() {
    engine_->stopAllSound();
}

// ---- Any sound

st_PlayingSound SoundManager::playSound(const std::string& path, int loops) {
    return engine_->playSound(getSoundPath(path), loops);
}

void SoundManager::stopSound(const st_PlayingSound& sound) {
    engine_->stopASound(sound);
}

bool SoundManager::preLoadSound(const std::string& path) {
    return engine_->loadSound(getSoundPath(path));
}

void SoundManager::unLoadSound(const std::string& path) {
    engine_->unLoadSound(getSoundPath(path));
}

std::shared_ptr<const AudioClip> SoundManager::decodeSound(const std::string& path) {
    // Goes directly to the sound system and touches neither the manager nor the engine's cache,
    // which is what lets a worker call it.
    return AudioSystem::getInstance()->loadClip(getSoundPath(path));
}

void SoundManager::keepSound(const std::string& path, std::shared_ptr<const AudioClip> clip) {
    // Must be given the same relative path as decodeSound: the prefixed form is the cache key
    // playSound looks up.
    engine_->keepSound(getSoundPath(path), std::move(clip));
}

// ---- Water

void SoundManager::playSoundWater() {
    // These loops run for ever, so overwriting a live handle would leave its water running with
    // nothing left to stop it by.
    stopSoundWater();
    water_ = playSound(st_SoundPath::PET_SHOWER, -1);
    waterOnFloor_ = playSound(st_SoundPath::PET_SHOWERDAMS, -1);
}

void SoundManager::stopSoundWater() {
    for (st_PlayingSound* sound : {&water_, &waterOnFloor_}) {
        // Each loop is checked alone, so one that failed to start doesn't keep the other from
        // stopping. Emptying the handles makes a second call do nothing.
        if (sound->hasChannel()) engine_->stopASound(*sound);
        *sound = {};
    }
}

} // namespace glimbo
