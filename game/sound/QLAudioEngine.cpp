// The effect cache, effects and music, and the mute switches.
#include "game/sound/QLAudioEngine.h"

#include "engine/base/Log.h"

namespace glimbo {

namespace {

// Plays effects from memory and music from a stream on top of AudioSystem. An effect's path is
// looked up in the cache, decoded on a miss, then played in one shared group; music has a single
// channel, whose handle and stream are kept in members. The mute flags outlive individual sounds
// and are applied again as new ones start. The cache and the logger each have their own mutex,
// while the music state and the mute flags have none.
class SilentLog : public QLAudioLog {
public:
    void trace(std::string) override {}
};

// An engine made again (a test's fresh world) finds the group the first one made.
int groupNamed(AudioSystem& system, const char* name) {
    // Group 0 counts as found; just a negative answer leads to a new group.
    int found = system.findGroup(name);
    return found >= 0 ? found : system.createGroup(name);
}

} // namespace

QLAudioEngine* QLAudioEngine::getIns() {
    return Singleton<QLAudioEngine>::get();
}

// Members initialise in the order the class declares them, so system_ must stay declared ahead of
// effectsGroup_ and version_, which read it. The silent logger lets fail() call trace without a
// null check.
QLAudioEngine::QLAudioEngine()
    : system_(*AudioSystem::getInstance()), effectsGroup_(groupNamed(system_, kEffectsGroupName)),
      version_(system_.getVersion()), logger_(std::make_unique<SilentLog>()) {}

bool QLAudioEngine::loadSound(const std::string& path) {
    // Two threads may both miss here and decode the same file; keepSound then keeps the first
    // copy, and both calls return true.
    if (cached(path)) return true;
    std::shared_ptr<const AudioClip> clip = system_.loadClip(path); // decoded outside the lock
    if (!clip) {
        fail("error on loading: ", path);
        return false;
    }
    keepSound(path, std::move(clip));
    return true;
}

void QLAudioEngine::keepSound(const std::string& path, std::shared_ptr<const AudioClip> clip) {
    // A failed decode may be handed straight in: null is dropped, so the cache never holds an
    // empty entry.
    if (!clip) return;
    std::lock_guard lock(cacheMutex_);
    cache_.emplace(path, std::move(clip)); // a clip another thread cached meanwhile stays
}

void QLAudioEngine::unLoadSound(const std::string& path) {
    std::shared_ptr<const AudioClip> dropped; // a channel still playing it keeps it alive until it ends
    // Taken after `dropped` is declared and so released before it is destroyed: if this was the
    // last owner, the clip is freed with the mutex already open.
    std::lock_guard lock(cacheMutex_);
    auto found = cache_.find(path);
    if (found == cache_.end()) return;
    dropped = std::move(found->second);
    cache_.erase(found);
}

bool QLAudioEngine::isLoaded(const std::string& path) const {
    return cached(path) != nullptr;
}

std::shared_ptr<const AudioClip> QLAudioEngine::cached(const std::string& path) const {
    std::lock_guard lock(cacheMutex_);
    auto found = cache_.find(path);
    // The shared pointer is copied under the lock, so the caller's clip survives an unload that
    // follows.
    return found == cache_.end() ? nullptr : found->second;
}

st_PlayingSound QLAudioEngine::playSound(const std::string& path, int loops) {
    std::shared_ptr<const AudioClip> clip = cached(path);
    if (!clip) {
        if (!loadSound(path)) return {};
        // Read back from the cache, since the clip kept may be another thread's.
        clip = cached(path);
    }
    ChannelHandle channel = system_.play(clip, effectsGroup_, loops);
    system_.setGroupMute(effectsGroup_, muteSound_);
    system_.setGroupVolume(effectsGroup_, muteSound_ ? 0.0f : 1.0f);
    if (channel.isNull()) {
        fail("error on playing: ", path);
        return {};
    }
    return {channel, path};
}

void QLAudioEngine::stopASound(const st_PlayingSound& sound) {
    if (sound.path.empty()) return;
    system_.stop(sound.channel); // a stale handle (its channel reused) stops nothing
}

st_PlayingSound QLAudioEngine::playMusic(const std::string& path, int loops) {
    // The old channel stops before its stream is released, and music_ is emptied first, so after a
    // failure getMusic() reports no channel.
    system_.stop(music_.channel);
    music_ = {};
    musicStream_.reset();
    std::shared_ptr<AudioStream> stream = system_.openStream(path);
    if (!stream) {
        fail("error on loading: ", path);
        return {};
    }
    ChannelHandle channel = system_.play(stream, AudioSystem::kMasterGroup, loops, muteMusic_);
    musicStream_ = std::move(stream);
    if (channel.isNull()) {
        fail("error on playing: ", path);
        return {};
    }
    // Music plays in the master group, so its mute belongs to the channel and must be set afresh
    // for each piece.
    applyMute(channel, muteMusic_);
    music_ = {channel, path};
    return music_;
}

void QLAudioEngine::stopAllSound() {
    if (system_.isGroupPlaying(effectsGroup_)) system_.stopGroup(effectsGroup_);
}

void QLAudioEngine::stopAllMusic() {
    // For a piece that has already ended this returns early; its stream is then held until the
    // next playMusic or reset.
    if (!system_.isPlaying(music_.channel)) return;
    system_.stop(music_.channel);
    musicStream_.reset();
}

bool QLAudioEngine::isPlaying(const st_PlayingSound& sound) const {
    return system_.isPlaying(sound.channel);
}

void QLAudioEngine::setMuteSound(bool muted) {
    muteSound_ = muted;
    system_.setGroupMute(effectsGroup_, muted);
    system_.setGroupVolume(effectsGroup_, muted ? 0.0f : 1.0f);
}

void QLAudioEngine::setMuteMusic(bool muted) {
    muteMusic_ = muted;
    applyMute(music_.channel, muted);
}

void QLAudioEngine::applyMute(ChannelHandle channel, bool muted) {
    system_.setMute(channel, muted);
    system_.setVolume(channel, muted ? 0.0f : 1.0f);
}

void QLAudioEngine::setLogger(std::unique_ptr<QLAudioLog> logger) {
    // Waits for a trace under way on another thread before the old logger is destroyed.
    std::lock_guard lock(loggerMutex_);
    logger_ = logger ? std::move(logger) : std::make_unique<SilentLog>();
}

void QLAudioEngine::update() {
    system_.update();
}

void QLAudioEngine::reset() {
    system_.stopGroup(effectsGroup_);
    system_.stop(music_.channel);
    music_ = {};
    musicStream_.reset();
    {
        // The braces limit the lock to the clearing. The logger is left in place by a reset.
        std::lock_guard lock(cacheMutex_);
        cache_.clear();
    }
    setMuteSound(false);
    setMuteMusic(false);
    system_.update();
}

void QLAudioEngine::fail(const char* what, const std::string& path) {
    std::string line = what + path;
    GLIMBO_WARN("%s", line.c_str());
    std::lock_guard lock(loggerMutex_);
    logger_->trace(std::move(line));
}

} // namespace glimbo
