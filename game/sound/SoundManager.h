// The game's one entry point for sound: the player's two switches (music, effects) kept in the
// key-value store, every sound file by name, one call per common effect and per music context, the
// shower's two water loops, and silence while the game is in the background.
//
// Every path here is relative to the game's assets; the audio engine is always given it behind
// "file:///android_asset/" (getSoundPath), which the sound system maps to the content root.
// The manager ticks the audio engine once a frame from the director's scheduler.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "game/sound/QLAudioEngine.h"

#include <string>

namespace glimbo {

namespace st_SoundPath {
inline constexpr const char* BTN_CLICK = "sounds/button.mp3";
inline constexpr const char* BUY = "sounds/buy.mp3";
inline constexpr const char* BUY_FAIL = "sounds/buy_fail.mp3";
inline constexpr const char* CASH_OUT = "sounds/cash_out.mp3";
inline constexpr const char* GIFT = "sounds/gift.mp3";
inline constexpr const char* OPEN_DOOR = "sounds/open_door.mp3";
inline constexpr const char* TAKE_PHOTO = "sounds/take_photo.mp3";
inline constexpr const char* FLY = "sounds/fly.mp3";
inline constexpr const char* PET_DRAG_DOWN_123 = "sounds/happy_lv123_%d.mp3"; // 1 to 4
inline constexpr const char* PET_SAD = "sounds/sad_%d.mp3";                   // 1 to 6
inline constexpr const char* PET_SHOWER = "sounds/bath_water.mp3";
inline constexpr const char* SOAP = "sounds/bath_wash.mp3";
inline constexpr const char* PET_BUBBLE = "sounds/bath_wash.mp3";
inline constexpr const char* PET_PLAYGAME = "sounds/playing_game.mp3";
inline constexpr const char* PET_DRAG_UP = "sounds/angry.mp3";
inline constexpr const char* PET_ANGRY = "sounds/angry.mp3";
inline constexpr const char* IMPACT = "sounds/impact.mp3";
inline constexpr const char* SLEEPY = "sounds/ngap.mp3";
inline constexpr const char* TAP = "sounds/slap.mp3";
inline constexpr const char* TAP_TAP = "sounds/stunt.mp3";
inline constexpr const char* PET_STUN_2 = "sounds/stunt2.mp3";
inline constexpr const char* PET_THROW = "sounds/throw_away.mp3";
inline constexpr const char* PRE_EAT = "sounds/pre_eat.mp3";
inline constexpr const char* DENY = "sounds/refuse.mp3";
inline constexpr const char* SLEEPING = "sounds/sleeping.mp3";
inline constexpr const char* PET_SLEEP = "sounds/sleeping.mp3";
inline constexpr const char* PET_SHOWERDAMS = "sounds/obj_water.mp3";
inline constexpr const char* MINIGAME_END = "sounds/Minigame/minigame_end.mp3";
inline constexpr const char* PET_WELCOME = "sounds/welcome.mp3";
inline constexpr const char* PET_WELCOME_2 = "sounds/welcome_2.mp3";
inline constexpr const char* PET_LICK = "sounds/lick.mp3";
inline constexpr const char* DRINK = "sounds/drink_1.mp3";
inline constexpr const char* DRINK_1 = "sounds/drink_2.mp3";
inline constexpr const char* EAT = "sounds/eat_1.mp3";
inline constexpr const char* EAT_1 = "sounds/eat_2.mp3";
inline constexpr const char* MUSIC_LOADING = "sounds/bgm_loading_screen.mp3";
inline constexpr const char* MUSIC_INGAME = "sounds/bgm_pet_ingame_mono.mp3";
inline constexpr const char* MUSIC_INTRO = "sounds/bgm_cinematic.mp3";
// A room item's own sound, by its catalogue record's "sound" ("sofa": "sounds/sofa.mp3").
inline constexpr const char* ROOM_ITEM = "sounds/%s.mp3";
inline std::string roomItem(const std::string& sound) {
    std::string path = ROOM_ITEM;
    return path.replace(path.find("%s"), 2, sound);
}
} // namespace st_SoundPath

class SoundManager : public Ref {
public:
    // Keys in the key-value store.
    static constexpr const char* kKeySaved = "saveSetting";
    static constexpr const char* kKeyMusic = "playMusic";
    static constexpr const char* kKeyEffects = "playFX";

    static SoundManager* getInstance();

    // "file:///android_asset/" + path.
    static std::string getSoundPath(const std::string& path);

    // ---- Switches
    // At start-up: the stored switches once the player has changed one, else both on; the engine's
    // mutes follow. Also (re)attaches the per-frame tick to the director's scheduler.
    void loadSetting();
    void setMusic(bool on);
    void setSound(bool on);
    bool isMusicEnable() const { return musicEnabled_; }
    bool isSoundEnable() const { return soundEnabled_; }
    // Outside (in the background): everything silent; back: the switches decide. Ticks the engine once.
    void setSoundOutApp(bool outside);

    // ---- Effects, each played once
    void btnClick();
    void buy();
    void buyFail();
    void cashOut();
    void gift();
    void openDoor();
    void takePhoto();
    void minigameEnd();
    void disk();
    void lamp();
    void levelUp();
    void slap();
    // A piece of trash swept away in a friend's house.
    void sweep();
    void petCoinCollect();

    // ---- Music, each replacing the piece playing
    void musicLoading();
    void musicIntro();
    // The house music, for ever; nothing if it already plays (until stopMusic).
    void musicIngames();
    void musicMinigames();
    void musicMinigames1();
    void stopMusic();
    void stopAllSFX();
    bool isPlayMusicInGame() const { return inGameMusic_; }

    // ---- Any sound by its path (relative, as the constants above); loops: 0 once, -1 for ever.
    st_PlayingSound playSound(const std::string& path, int loops);
    void stopSound(const st_PlayingSound& sound);
    bool preLoadSound(const std::string& path);
    void unLoadSound(const std::string& path);
    // Pre-loading in two halves, for the loading worker: the decoding, on any thread (null, logged,
    // when the file is missing or no sound), then the keeping, on the main thread.
    static std::shared_ptr<const AudioClip> decodeSound(const std::string& path);
    void keepSound(const std::string& path, std::shared_ptr<const AudioClip> clip);

    // ---- The shower: the running water and the water on the floor, both looping.
    void playSoundWater();
    void stopSoundWater();
    const st_PlayingSound& getWaterSound(int which) const { return which == 0 ? water_ : waterOnFloor_; }

private:
    friend class Singleton<SoundManager>;
    SoundManager();
    void onPurge();
    void scheduleTick();
    void saveSwitches();
    void effect(const char* path) { playSound(path, 0); }
    void music(const char* path, int loops);

    QLAudioEngine* engine_;
    bool musicEnabled_ = true;
    bool soundEnabled_ = true;
    bool settingsSaved_ = false;
    bool inGameMusic_ = false;
    st_PlayingSound water_;
    st_PlayingSound waterOnFloor_;
};

} // namespace glimbo
