// The pet's voice: delayed lines cut each other in the order they start, a waiting IMPACT swallows a
// second one, EAT drops the lines still waiting but cuts the one playing only when it starts, the
// name of the last line outlives the sound, and leaving the stage forgets the waiting impact.
#include "game/pet/PetSoundManager.h"
#include "game/sound/SoundManager.h"
#include "tests/game/rooms/RoomBonusFixture.h"

namespace glimbo::test {
namespace {

class PetVoice : public RoomBonusFixture {
protected:
    void SetUp() override {
        RoomBonusFixture::SetUp();
        voice()->setOutput(
            {[this](const std::string& path, int) {
                 heard_.push_back("play " + path);
                 return st_PlayingSound{{++channels_, 1}, path};
             },
             [this](const st_PlayingSound& sound) { heard_.push_back("stop " + sound.path); }});
        scene_->addChild(voice());
    }
    static PetSoundManager* voice() { return PetSoundManager::getIns(); }
    using Heard = std::vector<std::string>;

    Heard heard_;
    int channels_ = 0;
};

const std::string kSad = "sounds/sad_2.mp3";
const std::string kLick = st_SoundPath::PET_LICK;
const std::string kImpact = st_SoundPath::IMPACT;
const std::string kEat = st_SoundPath::EAT;

TEST_F(PetVoice, TheShorterDelayStartsFirstAndIsCutByTheLonger) {
    voice()->playSound(kSad, 0.5f);
    voice()->playSound(kLick, 0.2f);
    seconds(0.1f);
    EXPECT_TRUE(heard_.empty());
    seconds(0.2f);
    EXPECT_EQ(heard_, (Heard{"play " + kLick}));
    seconds(0.3f);
    EXPECT_EQ(heard_, (Heard{"play " + kLick, "stop " + kLick, "play " + kSad}));
    EXPECT_EQ(voice()->getSoundPlaying(), kSad);
}

TEST_F(PetVoice, ASecondImpactIsDroppedOnlyWhileTheFirstWaits) {
    voice()->playSound(kImpact, 0.3f);
    voice()->playSound(kImpact, 0.1f);
    EXPECT_TRUE(voice()->isImpactPending());
    seconds(0.5f);
    EXPECT_EQ(heard_, (Heard{"play " + kImpact}));
    voice()->playSound(kImpact, 0.1f); // the first one has started: accepted
    seconds(0.2f);
    EXPECT_EQ(heard_, (Heard{"play " + kImpact, "stop " + kImpact, "play " + kImpact}));
}

TEST_F(PetVoice, EatDropsTheWaitingLineButCutsThePlayingOneOnlyWhenItStarts) {
    voice()->playSound(kSad, 0.5f);
    voice()->playSound(kEat);
    seconds(1);
    EXPECT_EQ(heard_, (Heard{"play " + kEat}));

    voice()->stopSound();
    heard_.clear();
    voice()->playSound(kSad);
    voice()->playSound(kEat, 0.2f);
    seconds(0.1f);
    EXPECT_EQ(heard_, (Heard{"play " + kSad}));
    seconds(0.2f);
    EXPECT_EQ(heard_, (Heard{"play " + kSad, "stop " + kSad, "play " + kEat}));
}

TEST_F(PetVoice, TheLastLineIsNamedUntilAStop) {
    voice()->playSound(kLick);
    seconds(5); // long after the sound itself has ended
    EXPECT_EQ(voice()->getSoundPlaying(), kLick);
    voice()->stopSound();
    EXPECT_EQ(voice()->getSoundPlaying(), "");
}

TEST_F(PetVoice, StopAllDropsWaitingLinesAndSwallowStopsOnlyWhileSwallowing) {
    bool swallowing = false;
    voice()->setSwallowingCheck([&] { return swallowing; });
    voice()->playSound(kSad);
    voice()->playSound(kLick, 0.3f);
    voice()->stopSoundSwallow();
    EXPECT_EQ(voice()->getPendingCount(), 1u);
    swallowing = true;
    voice()->stopSoundSwallow();
    seconds(1);
    EXPECT_EQ(heard_, (Heard{"play " + kSad, "stop " + kSad}));
    EXPECT_EQ(voice()->getSoundPlaying(), "");
}

TEST_F(PetVoice, LeavingTheStageForgetsTheWaitingImpact) {
    voice()->playSound(kImpact, 0.5f);
    RefPtr<Node> keep(voice());
    voice()->removeFromParent(); // the pet moves to another room
    scene_->addChild(voice());
    EXPECT_FALSE(voice()->isImpactPending());
    seconds(1);
    EXPECT_TRUE(heard_.empty());
    voice()->playSound(kImpact, 0.1f);
    seconds(0.2f);
    EXPECT_EQ(heard_, (Heard{"play " + kImpact}));
}

} // namespace
} // namespace glimbo::test
