// Channels, groups, the mixer and its limiter, and the outputs.
//
// Gain changes (volume, mute) glide over one mixed block instead of jumping, so muting a loud sound
// does not click. The limiter has an instant attack, a short hold and a slow release: when the sum of
// many voices would pass the ceiling, the whole mix is turned down just enough and then eased back up,
// so the waveform keeps its shape instead of being clipped flat.
#include "engine/audio/AudioSystem.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {

// Mixes clips and streams from a fixed set of channels into one stereo block, then limits it.
// Setters change channel and group state under mutex_, and the next mix, on the device's thread or
// inside renderFrames, picks it up under the same lock. A sound that ends is merely marked as not
// playing; update or the channel's next start drops its reference. Such references are moved into
// a list that outlives the lock, so freeing a sound does not hold up the mixer.
constexpr size_t kStreamChunkFrames = 1024;
// After pulling down, the limiter holds for 20 ms (longer than the period of any tone but the lowest bass,
// so it does not flatten each wave's crest) and then recovers at 20 dB a second.
constexpr int kLimiterHoldFrames = AudioSystem::kSampleRate / 50;
// The gain is multiplied by this once a frame, so over one second of frames it grows tenfold,
// which is 20 dB.
const float kLimiterRelease = std::pow(10.0f, 1.0f / AudioSystem::kSampleRate);

// out += source * gain, with the gain gliding from `from` to `to` over the frames.
void accumulate(float* out, const float* source, size_t frames, float from, float to, size_t rampDone,
                size_t rampLength) {
    if (from == to) {
        for (size_t i = 0; i < frames * 2; ++i)
            out[i] += source[i] * to;
        return;
    }
    // The slope spans the whole block, not this piece, because a looping or streamed sound fills a
    // block in several pieces. From 0 to 1 over 4 frames the gains are 0, 0.25, 0.5 and 0.75; a
    // piece starting at rampDone 2 begins at 0.5.
    const float step = (to - from) / static_cast<float>(rampLength);
    float gain = from + step * static_cast<float>(rampDone);
    for (size_t i = 0; i < frames; ++i, gain += step) {
        out[2 * i] += source[2 * i] * gain;
        out[2 * i + 1] += source[2 * i + 1] * gain;
    }
}

} // namespace

// One voice of the mixer. While it plays, exactly one of clip and stream is set.
struct AudioSystem::Channel {
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioStream> stream;
    // Raised at each start, so a handle to an earlier sound on this channel stops matching.
    uint32_t generation = 0;
    bool playing = false; // false once stopped or ended; the sound is released later on the main thread
    int group = kMasterGroup;
    int loopsLeft = 0;   // -1: for ever
    size_t position = 0; // the clip's next frame
    // Keeps growing across loops, unlike position, which returns to 0.
    int64_t played = 0;  // frames mixed since the start
    uint64_t order = 0;  // when it started, to find the oldest
    bool muted = false;
    float volume = 1.0f;
    float gain = 0.0f; // the gain of the last mixed frame
};

AudioSystem* AudioSystem::getInstance() {
    static AudioSystem system;
    return &system;
}

AudioSystem::AudioSystem() : channels_(kChannelCount), groups_{Group{"master"}} {
    // Sized once here, so mixing a stream needs no allocation for this buffer on the audio thread.
    streamScratch_.resize(kStreamChunkFrames * 2);
}

AudioSystem::~AudioSystem() {
    // The device callback holds this object's pointer, so it must be stopped before the members go
    // away.
    closeOutput();
}

// ---- Output

bool AudioSystem::openDevice(int bufferFrames) {
    closeOutput();
    resetLimiter(); // a new output starts at full level, whatever the last one ended with
    // Sound may be pulled before this call returns, which is why the limiter is reset first.
    if (!device_.open(kSampleRate, bufferFrames, [this](float* out, size_t frames) { mix(out, frames); }))
        return false;
    output_ = Output::Device;
    return true;
}

bool AudioSystem::openOutputFile(const std::string& path) {
    closeOutput();
    resetLimiter();
    if (!file_.open(path, kSampleRate)) return false;
    output_ = Output::File;
    pendingFrames_ = 0;
    return true;
}

void AudioSystem::resetLimiter() {
    std::lock_guard lock(mutex_);
    limiterGain_ = 1.0f;
    limiterHold_ = 0;
}

void AudioSystem::closeOutput() {
    // Waits for a running callback, which may itself be waiting for mutex_, so calling this with
    // the lock held would deadlock.
    device_.close();
    file_.close();
    output_ = Output::None;
}

void AudioSystem::renderFrames(double seconds) {
    // An open device pulls its own sound, and mixing here too would advance the channels twice.
    // The negated test also turns away NaN. With no output the mix still runs, so sounds progress
    // and end on time.
    if (output_ == Output::Device || !(seconds > 0)) return;
    pendingFrames_ += seconds * kSampleRate;
    auto frames = static_cast<size_t>(pendingFrames_);
    // Carries the fraction to the next call so that no time is lost. At 44100 Hz, steps of 1/64 s
    // are 689.0625 frames: 689 are mixed, and every sixteenth call mixes 690.
    pendingFrames_ -= static_cast<double>(frames);
    if (frames == 0) return;
    renderBuffer_.resize(frames * 2);
    mix(renderBuffer_.data(), frames);
    if (output_ == Output::File) file_.write(renderBuffer_.data(), frames);
    framesRendered_ += frames;
}

// ---- Sounds

std::string AudioSystem::resolvePath(const std::string& name) {
    // Searching backwards from position 0 matches the prefix at the very start of the name and
    // nowhere else.
    std::string relative =
        name.rfind(kAssetPrefix, 0) == 0 ? name.substr(std::char_traits<char>::length(kAssetPrefix)) : name;
    if (relative.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(relative);
}

std::shared_ptr<AudioClip> AudioSystem::loadClip(const std::string& name) const {
    // No lock is taken while finding and loading, so a slow file does not stall the mixer.
    std::string path = resolvePath(name);
    if (path.empty()) {
        GLIMBO_WARN("audio: no sound file %s", name.c_str());
        return nullptr;
    }
    return AudioClip::load(path);
}

std::shared_ptr<AudioStream> AudioSystem::openStream(const std::string& name) const {
    std::string path = resolvePath(name);
    if (path.empty()) {
        GLIMBO_WARN("audio: no sound file %s", name.c_str());
        return nullptr;
    }
    return AudioStream::open(path);
}

// ---- Groups

int AudioSystem::createGroup(const std::string& name) {
    // Appending may move the groups in memory while the mixer reads them, hence the lock. Names
    // are not checked for duplicates; findGroup returns the first match.
    std::lock_guard lock(mutex_);
    groups_.push_back(Group{name});
    return static_cast<int>(groups_.size()) - 1;
}

int AudioSystem::findGroup(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

void AudioSystem::setGroupMute(int group, bool muted) {
    std::lock_guard lock(mutex_);
    if (group >= 0 && group < static_cast<int>(groups_.size())) groups_[group].muted = muted;
}

void AudioSystem::setGroupVolume(int group, float volume) {
    std::lock_guard lock(mutex_);
    if (group >= 0 && group < static_cast<int>(groups_.size()))
        groups_[group].volume = std::max(0.0f, volume);
}

bool AudioSystem::isGroupMuted(int group) const {
    std::lock_guard lock(mutex_);
    return group >= 0 && group < static_cast<int>(groups_.size()) && groups_[group].muted;
}

float AudioSystem::getGroupVolume(int group) const {
    std::lock_guard lock(mutex_);
    return group >= 0 && group < static_cast<int>(groups_.size()) ? groups_[group].volume : 0.0f;
}

bool AudioSystem::isGroupPlaying(int group) const {
    std::lock_guard lock(mutex_);
    return std::any_of(channels_.begin(), channels_.end(), [group](const Channel& channel) {
        return channel.playing && (group == kMasterGroup || channel.group == group);
    });
}

void AudioSystem::stopGroup(int group) {
    // Declared before the lock, so it is destroyed after the mutex is released, and the sounds are
    // freed without blocking the mixer.
    std::vector<std::shared_ptr<const void>> doomed;
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_)
        if (channel.playing && (group == kMasterGroup || channel.group == group))
            releaseChannel(channel, doomed);
}

// ---- Channels

ChannelHandle AudioSystem::play(std::shared_ptr<const AudioClip> clip, int group, int loopCount, bool muted) {
    // The path is copied first because the pointer is moved away in the call below.
    std::string what = clip ? clip->getPath() : "";
    return start(std::move(clip), nullptr, group, loopCount, muted, what);
}

ChannelHandle AudioSystem::play(std::shared_ptr<AudioStream> stream, int group, int loopCount, bool muted) {
    std::string what = stream ? stream->getPath() : "";
    return start(nullptr, std::move(stream), group, loopCount, muted, what);
}

ChannelHandle AudioSystem::start(std::shared_ptr<const AudioClip> clip, std::shared_ptr<AudioStream> stream,
                                 int group, int loopCount, bool muted, const std::string& what) {
    if (!clip && !stream) {
        GLIMBO_WARN("audio: nothing to play");
        return {};
    }
    std::vector<std::shared_ptr<const void>> doomed; // released after the lock
    std::lock_guard lock(mutex_);
    // An unknown group falls back to the master, so targetGain can index groups_ without a check.
    if (group < 0 || group >= static_cast<int>(groups_.size())) group = kMasterGroup;
    if (stream) {
        // A stream has a single read position, so two channels would each take part of its frames.
        for (const Channel& channel : channels_)
            if (channel.playing && channel.stream == stream) {
                GLIMBO_WARN("audio: %s already plays on a channel", what.c_str());
                return {};
            }
    }
    Channel* chosen = nullptr;
    for (Channel& channel : channels_)
        if (!channel.playing) {
            chosen = &channel;
            break;
        }
    if (!chosen) {
        // All channels are busy, so the clip that started earliest gives way. Streams are passed
        // over, so a burst of effects cannot cut off music; if every channel holds a stream, the
        // start fails.
        for (Channel& channel : channels_)
            if (channel.clip && (!chosen || channel.order < chosen->order)) chosen = &channel;
        if (!chosen) {
            GLIMBO_WARN("audio: no free channel for %s", what.c_str());
            return {};
        }
    }
    // Needed for an idle channel too: one that ended by itself holds its sound until update runs.
    releaseChannel(*chosen, doomed);
    Channel& channel = *chosen;
    channel.clip = std::move(clip);
    channel.stream = std::move(stream);
    ++channel.generation;
    channel.playing = true;
    channel.group = group;
    // Counts repeats after the first pass, so 2 plays the sound three times. Anything below -1
    // also means for ever.
    channel.loopsLeft = std::max(loopCount, -1);
    channel.position = 0;
    channel.played = 0;
    channel.order = ++startCounter_;
    channel.muted = muted;
    channel.volume = 1.0f;
    // Starts at the full target, so the first block does not fade in and soften the attack.
    channel.gain = targetGain(channel);
    return {static_cast<int>(&channel - channels_.data()), channel.generation};
}

// The caller must hold mutex_. An ended channel still matches until it is reused, so callers that
// need a sounding one also check playing.
AudioSystem::Channel* AudioSystem::live(ChannelHandle handle) {
    if (handle.index < 0 || handle.index >= kChannelCount) return nullptr;
    Channel& channel = channels_[handle.index];
    return channel.generation == handle.generation ? &channel : nullptr;
}

const AudioSystem::Channel* AudioSystem::live(ChannelHandle handle) const {
    return const_cast<AudioSystem*>(this)->live(handle);
}

bool AudioSystem::isPlaying(ChannelHandle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = live(handle);
    return channel && channel->playing;
}

bool AudioSystem::stop(ChannelHandle handle) {
    std::vector<std::shared_ptr<const void>> doomed;
    std::lock_guard lock(mutex_);
    Channel* channel = live(handle);
    if (!channel || !channel->playing) return false;
    releaseChannel(*channel, doomed);
    return true;
}

bool AudioSystem::setMute(ChannelHandle handle, bool muted) {
    std::lock_guard lock(mutex_);
    Channel* channel = live(handle);
    if (!channel || !channel->playing) return false;
    channel->muted = muted;
    return true;
}

bool AudioSystem::setVolume(ChannelHandle handle, float volume) {
    std::lock_guard lock(mutex_);
    Channel* channel = live(handle);
    if (!channel || !channel->playing) return false;
    channel->volume = std::max(0.0f, volume);
    return true;
}

bool AudioSystem::isMuted(ChannelHandle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = live(handle);
    return channel && channel->playing && channel->muted;
}

const void* AudioSystem::getCurrentSound(ChannelHandle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = live(handle);
    if (!channel || !channel->playing) return nullptr;
    // The pointer carries no ownership, and the sound may be freed once the channel lets go of it.
    return channel->clip ? static_cast<const void*>(channel->clip.get()) : channel->stream.get();
}

int64_t AudioSystem::getPosition(ChannelHandle handle) const {
    std::lock_guard lock(mutex_);
    const Channel* channel = live(handle);
    // Still answers after the sound has ended, until another start takes the channel.
    return channel ? channel->played : -1;
}

int AudioSystem::getPlayingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& channel) { return channel.playing; }));
}

void AudioSystem::stopAll() {
    stopGroup(kMasterGroup);
}

void AudioSystem::update() {
    std::vector<std::shared_ptr<const void>> doomed;
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_)
        if (!channel.playing && (channel.clip || channel.stream)) releaseChannel(channel, doomed);
}

// The caller holds mutex_ and owns the list, which keeps the sounds alive until the lock is gone.
void AudioSystem::releaseChannel(Channel& channel, std::vector<std::shared_ptr<const void>>& doomed) {
    channel.playing = false;
    if (channel.clip) doomed.push_back(std::move(channel.clip));
    if (channel.stream) doomed.push_back(std::move(channel.stream));
    channel.clip.reset();
    channel.stream.reset();
}

// ---- Mixing

float AudioSystem::targetGain(const Channel& channel) const {
    const Group& master = groups_[kMasterGroup];
    float gain = channel.muted ? 0.0f : channel.volume;
    gain *= master.muted ? 0.0f : master.volume;
    // The master is already counted above; applying it again would turn a master volume of 0.5
    // into 0.25. A channel at 0.8 in a group at 0.5 under that master gets 0.2.
    if (channel.group != kMasterGroup) {
        const Group& group = groups_[channel.group];
        gain *= group.muted ? 0.0f : group.volume;
    }
    return gain;
}

void AudioSystem::mix(float* out, size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (Channel& channel : channels_)
        if (channel.playing) mixChannel(channel, out, frames);
    limit(out, frames);
}

void AudioSystem::mixChannel(Channel& channel, float* out, size_t frames) {
    const float from = channel.gain, to = targetGain(channel);
    // A silent channel skips the adding but still reads and advances, so unmuting it resumes where
    // the sound would have been.
    const bool silent = from == 0.0f && to == 0.0f;
    size_t done = 0;
    int emptyReads = 0; // a stream that gives nothing even after a rewind has ended for good
    while (done < frames && channel.playing) {
        size_t got = 0;
        const size_t wanted = frames - done;
        if (channel.clip) {
            got = std::min(wanted, channel.clip->getFrameCount() - channel.position);
            if (!silent)
                accumulate(out + 2 * done, channel.clip->data() + 2 * channel.position, got, from, to, done,
                           frames);
            channel.position += got;
        } else {
            // Reads are limited to the scratch buffer, so a block of 2500 frames takes passes of
            // 1024, 1024 and 452.
            got = channel.stream->read(streamScratch_.data(), std::min(wanted, kStreamChunkFrames));
            if (!silent) accumulate(out + 2 * done, streamScratch_.data(), got, from, to, done, frames);
        }
        done += got;
        channel.played += static_cast<int64_t>(got);
        emptyReads = got == 0 ? emptyReads + 1 : 0;
        // A clip knows its length, while a stream shows its end by a short read. If a stream ends
        // exactly on a full read, the next read gives 0 frames and reports the end.
        const bool atEnd = channel.clip ? channel.position >= channel.clip->getFrameCount()
                                        : got < std::min(wanted, kStreamChunkFrames);
        if (!atEnd) continue;
        // The second empty read in a row ends the channel. Without this, an empty sound set to
        // loop for ever would spin here with the lock held.
        if (channel.loopsLeft == 0 || emptyReads > 1) {
            channel.playing = false; // the sound itself is released on the main thread
            break;
        }
        if (channel.loopsLeft > 0) --channel.loopsLeft;
        channel.position = 0;
        // A stream that cannot go back has nothing left to repeat, so the channel ends.
        if (channel.stream && !channel.stream->rewind()) channel.playing = false;
    }
    channel.gain = to;
}

void AudioSystem::limit(float* out, size_t frames) {
    // Gain and hold carry over between blocks, so block borders do not show in the level.
    float gain = limiterGain_;
    int hold = limiterHold_;
    for (size_t i = 0; i < frames; ++i) {
        float level = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        // Both sides share one gain, taken from the louder, which keeps the stereo balance. A peak
        // at twice the ceiling allows 0.5.
        float allowed = level > kLimiterCeiling ? kLimiterCeiling / level : 1.0f;
        if (gain > allowed) {
            gain = allowed;
            hold = kLimiterHoldFrames;
        } else if (hold > 0) {
            --hold;
        } else if (gain < 1.0f) {
            // Recovery is capped by what this frame allows, so easing back up cannot push it past
            // the ceiling.
            gain = std::min({allowed, 1.0f, gain * kLimiterRelease});
        }
        if (gain < 1.0f) {
            out[2 * i] *= gain;
            out[2 * i + 1] *= gain;
        }
    }
    limiterGain_ = gain;
    limiterHold_ = hold;
}

} // namespace glimbo
