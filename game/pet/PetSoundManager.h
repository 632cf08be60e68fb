// The pet's voice: one line at a time, each optionally after a delay, so that every line that starts
// cuts the one before. Two rules keep the noises from piling up: a bite or a sip (EAT, DRINK) cancels
// every line still waiting, and an IMPACT asked for while another IMPACT waits is dropped.
//
// The manager is a node that the pet carries as its child: the delays are actions on it, so they run
// while the pet is on stage. When the pet leaves the stage every waiting line is dropped and the
// pending impact forgotten with it (otherwise impacts would stay muted until the next line plays);
// the line already playing goes on. getSoundPlaying answers the last line started until a stop, even
// after the sound has ended by itself (the bedroom reads it to keep the sleeping sound going).
#pragma once

#include "engine/base/Singleton.h"
#include "engine/scene/Node.h"
#include "game/sound/QLAudioEngine.h"

#include <functional>
#include <string>

namespace glimbo {

class SoundObj;

// Where the voice is heard: the sound manager in the game, a recorder in the tests.
struct VoiceOutput {
    std::function<st_PlayingSound(const std::string& path, int loops)> play;
    std::function<void(const st_PlayingSound& sound)> stop;
};

class PetSoundManager : public Node {
public:
    static PetSoundManager* getIns();
    // Drops the instance (tests start each case from a fresh one).
    static void purgeInstance();
    // The manager, as a child of the pet when there is one: the pet's voice goes through this.
    static PetSoundManager* attachToPet();

    // A line after `delay` seconds (at once when 0); loops 0 once, -1 for ever.
    void playSound(const std::string& path, float delay = 0, int loops = 0);
    // Stops the line playing now.
    void stopSound();
    // Drops the waiting lines and stops the one playing.
    void stopSoundAll();
    // stopSoundAll, but only while the pet is drinking or chewing.
    void stopSoundSwallow();
    const std::string& getSoundPlaying() const { return playingName_; }
    bool isImpactPending() const { return impactPending_; }
    size_t getPendingCount() const { return getNumberOfRunningActions(); }

    // Empty functions put the sound manager back.
    void setOutput(VoiceOutput output);
    // Whether the pet is drinking or chewing now (asked by stopSoundSwallow); the pet's state unless set.
    void setSwallowingCheck(std::function<bool()> isSwallowing) { isSwallowing_ = std::move(isSwallowing); }

    void onExit() override;
    void cleanup() override;

private:
    friend class Singleton<PetSoundManager>;
    PetSoundManager();
    void onPurge();
    void play(SoundObj* request);
    void cancelPending();

    VoiceOutput output_;
    std::function<bool()> isSwallowing_;
    st_PlayingSound playing_;
    std::string playingName_;
    bool impactPending_ = false;
};

} // namespace glimbo
