// The sound system: 32 channels mixed in float, channel groups with mute and volume, a peak limiter,
// and one output (SDL's audio device, a WAV file, or none).
//
// A channel plays a clip (decoded in memory, any number of channels at once) or a stream (decoded as it
// plays). Loop counts: -1 plays for ever, 0 plays once, n plays n more times after the first.
//
// Handles: a channel is reused as soon as its sound ends, so a handle carries the channel's generation
// (counted up on every play). A handle whose channel has since been given to another sound is stale:
// every call with it does nothing and answers false, so stopping an old handle never stops a newer sound.
// When all 32 channels are busy, a new effect takes the channel of the oldest clip; streams are never
// taken.
//
// Threads: the mixer runs on SDL's audio thread; every call here takes the same lock, so the main thread
// and a loading worker may call in while it mixes. Sounds that end in the mixer are released on the
// main thread, in update() or when their channel is next used, never on the audio thread. Loading
// (loadClip) touches no shared state and is safe on any thread.
//
// Headless: with a WAV file or no output, nothing mixes on its own; renderFrames() mixes the given
// seconds of sound each frame, so the result depends only on the frames played, not on the machine.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glimbo {

struct ChannelHandle {
    int index = -1;
    uint32_t generation = 0;
    bool isNull() const { return index < 0; }
};

class AudioSystem {
public:
    static constexpr int kChannelCount = 32;
    static constexpr int kSampleRate = AudioDecoder::kOutputRate;
    static constexpr int kMasterGroup = 0;
    static constexpr unsigned kVersion = 0x00010000; // 1.0.0
    // Names the game gives for files shipped with it; the rest of the name is relative to the content root.
    static constexpr const char* kAssetPrefix = "file:///android_asset/";
    // Output above this is pulled down smoothly instead of clipping.
    static constexpr float kLimiterCeiling = 0.95f;

    enum class Output { None, Device, File };

    // The process-wide system the game uses.
    static AudioSystem* getInstance();

    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // ---- Output: one at a time; opening one closes the other.
    bool openDevice(int bufferFrames = 512);
    bool openOutputFile(const std::string& path);
    void closeOutput();
    Output getOutput() const { return output_; }
    // Mixes `seconds` of sound into the file (or, with no output, into nothing, so sounds still end on
    // time); does nothing while the device pulls. Fractions of a frame carry over to the next call.
    void renderFrames(double seconds);
    uint64_t getFramesRendered() const { return framesRendered_; }

    // ---- Sounds
    // The file a game name stands for: the asset prefix is dropped and the rest found through
    // FileUtils' search paths; "" (logged) when there is none.
    static std::string resolvePath(const std::string& name);
    // Null (logged) when the file is missing or unreadable. Any thread.
    std::shared_ptr<AudioClip> loadClip(const std::string& name) const;
    std::shared_ptr<AudioStream> openStream(const std::string& name) const;

    // ---- Groups: the master group (0) holds every other group and the channels given no group.
    int createGroup(const std::string& name);
    int findGroup(const std::string& name) const; // -1 when there is none
    void setGroupMute(int group, bool muted);
    void setGroupVolume(int group, float volume);
    bool isGroupMuted(int group) const;
    float getGroupVolume(int group) const;
    // Any channel of the group (of any group, for the master) playing.
    bool isGroupPlaying(int group) const;
    void stopGroup(int group);

    // ---- Channels: a null handle (logged) when the sound is null or no channel can be had.
    // A channel started muted is silent from its first mixed frame (muting it after play() would
    // glide down over the first block, which is heard).
    ChannelHandle play(std::shared_ptr<const AudioClip> clip, int group, int loopCount, bool muted = false);
    ChannelHandle play(std::shared_ptr<AudioStream> stream, int group, int loopCount, bool muted = false);
    bool isPlaying(ChannelHandle channel) const;
    bool stop(ChannelHandle channel);
    bool setMute(ChannelHandle channel, bool muted);
    bool setVolume(ChannelHandle channel, float volume);
    bool isMuted(ChannelHandle channel) const;
    // The sound the channel plays (the clip or stream object), null when the handle is stale or done.
    const void* getCurrentSound(ChannelHandle channel) const;
    // Frames played since the channel started, over all its loops; -1 when the handle is stale.
    int64_t getPosition(ChannelHandle channel) const;
    int getPlayingCount() const;
    void stopAll();

    // Once a frame, on the main thread: releases the sounds of channels that have ended.
    void update();

    // The mixer: `frames` stereo frames (2 floats each) of every playing channel. The device's thread
    // calls it; tests and the benchmark call it directly.
    void mix(float* out, size_t frames);

    unsigned getVersion() const { return kVersion; }

private:
    struct Channel;
    struct Group {
        std::string name;
        bool muted = false;
        float volume = 1.0f;
    };

    ChannelHandle start(std::shared_ptr<const AudioClip> clip, std::shared_ptr<AudioStream> stream, int group,
                        int loopCount, bool muted, const std::string& what);
    Channel* live(ChannelHandle channel);
    const Channel* live(ChannelHandle channel) const;
    float targetGain(const Channel& channel) const;
    void mixChannel(Channel& channel, float* out, size_t frames);
    void limit(float* out, size_t frames);
    void resetLimiter();
    void releaseChannel(Channel& channel, std::vector<std::shared_ptr<const void>>& doomed);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    std::vector<Group> groups_;
    uint64_t startCounter_ = 0;
    std::vector<float> streamScratch_;
    float limiterGain_ = 1.0f;
    int limiterHold_ = 0;

    Output output_ = Output::None;
    AudioDevice device_;
    WavFileWriter file_;
    std::vector<float> renderBuffer_;
    double pendingFrames_ = 0;
    uint64_t framesRendered_ = 0;
};

} // namespace glimbo
