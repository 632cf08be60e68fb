// The game's audio engine: a cache of decoded effects by path, one channel group for every effect,
// one music channel with its stream, and the two mute switches, over the engine's sound system.
//
// Effects are decoded into memory once and cached until unloaded; each play takes a new channel, so an
// effect may overlap itself. Music is streamed, one piece at a time. Failures are logged ("error on
// loading: <path>", "error on playing: <path>") and give a handle with no channel, which every other
// call accepts and ignores.
//
// The loading worker decodes effects (AudioSystem::loadClip, any thread) while the main thread plays
// the loading music and ticks the engine; the main thread then keeps them (keepSound). The cache has
// its own lock all the same, so loadSound may be called from any thread. A handle names its channel and the
// channel's generation, so stopping a handle whose channel now plays another sound leaves that sound alone.
#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/base/Singleton.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace glimbo {

// Where the engine's trace lines go.
class QLAudioLog {
public:
    virtual ~QLAudioLog() = default;
    virtual void trace(std::string text) = 0;
};

// A playing sound: its channel (null when nothing plays) and the full path of the sound.
struct st_PlayingSound {
    ChannelHandle channel;
    std::string path;
    bool hasChannel() const { return !channel.isNull(); }
};

class QLAudioEngine {
public:
    static constexpr const char* kEffectsGroupName = "Group Sound";

    static QLAudioEngine* getIns();

    // Whether the sound is now cached. Any thread.
    bool loadSound(const std::string& path);
    // Caches a sound decoded elsewhere; a sound cached already under the path stays.
    void keepSound(const std::string& path, std::shared_ptr<const AudioClip> clip);
    void unLoadSound(const std::string& path);
    bool isLoaded(const std::string& path) const;

    // An effect, in the effects group; loops: -1 for ever, 0 once, n more times.
    st_PlayingSound playSound(const std::string& path, int loops);
    // Stops that sound only if its channel still plays it.
    void stopASound(const st_PlayingSound& sound);
    // Stops the music playing, then streams this piece.
    st_PlayingSound playMusic(const std::string& path, int loops);
    void stopAllSound();
    void stopAllMusic();
    bool isPlaying(const st_PlayingSound& sound) const;
    const st_PlayingSound& getMusic() const { return music_; }

    void setMuteSound(bool muted);
    void setMuteMusic(bool muted);
    bool isMuteSound() const { return muteSound_; }
    bool isMuteMusic() const { return muteMusic_; }

    // The engine owns the logger; null puts the default (silent) one back.
    void setLogger(std::unique_ptr<QLAudioLog> logger);
    // Once a frame.
    void update();

    unsigned getVersion() const { return version_; }
    AudioSystem& getSystem() { return system_; }

    // Stops every sound, empties the cache and clears both mutes (tests, and the end of the program).
    void reset();

private:
    friend class Singleton<QLAudioEngine>;
    QLAudioEngine();
    void onPurge() { reset(); } // nothing it started plays on in the next world
    std::shared_ptr<const AudioClip> cached(const std::string& path) const;
    void fail(const char* what, const std::string& path);
    void applyMute(ChannelHandle channel, bool muted);

    AudioSystem& system_;
    int effectsGroup_;
    unsigned version_;

    mutable std::mutex cacheMutex_;
    std::map<std::string, std::shared_ptr<const AudioClip>> cache_;

    st_PlayingSound music_;
    std::shared_ptr<AudioStream> musicStream_;
    bool muteSound_ = false;
    bool muteMusic_ = false;

    std::mutex loggerMutex_; // the loading worker logs its failures too
    std::unique_ptr<QLAudioLog> logger_;
};

} // namespace glimbo
