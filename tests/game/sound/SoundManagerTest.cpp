// The sound manager and the audio engine with the game's real sounds, heard through the offline WAV
// output: switches kept across a restart, music contexts, mutes, the background, the water pair, stale
// handles, missing files, a loader thread, and the mix's level for one and for 32 voices.
#include "game/sound/SoundManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace glimbo::test {
namespace {

// Sounds are played through the game's sound manager and mixed into a WAV file, so what the player
// would hear can be measured as sample levels. frames() is the clock: each step runs the scheduler
// and then renders one sixtieth of a second of audio, and nothing is heard or moves on without it.
// Tests check handles and positions in the engine alongside the RMS and peak read back from the
// file. Settings live in a key-value store in a temporary folder, which restart() closes and
// reopens.
constexpr double kFrame = 1.0 / 60.0;

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameApp::resetGameWorld();
        oldRoot_ = FileUtils::getInstance()->getContentRoot();
        FileUtils::getInstance()->setContentRoot(GLIMBO_CONTENT_ROOT);
        // The store has to be open before loadSetting reads the switches from it.
        ASSERT_TRUE(KeyValueStore::getInstance()->open(dir_.path()));
        ASSERT_TRUE(system().openOutputFile(wavPath()));
        manager()->loadSetting();
    }
    void TearDown() override {
        QLAudioEngine::getIns()->reset(); // silent before the file closes
        system().closeOutput();
        GameApp::resetGameWorld();
        FileUtils::getInstance()->setContentRoot(oldRoot_);
    }

    static SoundManager* manager() { return SoundManager::getInstance(); }
    static QLAudioEngine* engine() { return QLAudioEngine::getIns(); }
    static AudioSystem& system() { return *AudioSystem::getInstance(); }
    std::string wavPath() const { return dir_ / "mix.wav"; }

    // Game frames as the program runs them: the scheduler ticks the engine, then the frame's sound is mixed.
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->drawScene(static_cast<float>(kFrame));
            // Audio advances by the given frame time and not by a device's clock, so positions can
            // be compared exactly: 44100 / 60 = 735 stereo samples for each frame.
            system().renderFrames(kFrame);
        }
    }
    // The samples written so far (16-bit stereo), read back from the file.
    std::vector<int16_t> written() const {
        std::ifstream in(wavPath(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first 44 bytes are the WAV header. A file with no more than that gives an empty
        // vector, and the halving drops an odd last byte.
        std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        return samples;
    }
    // RMS and peak (0 to 1) of the last `count` frames written.
    std::pair<double, double> levelOfLast(int count) const {
        std::vector<int16_t> samples = written();
        // A frame holds 735 samples for each of two channels, so 60 frames are 88200 values.
        // Asking for more than was written measures the whole file.
        size_t n = std::min(samples.size(), static_cast<size_t>(count * 735 * 2));
        double sum = 0, peak = 0;
        for (size_t i = samples.size() - n; i < samples.size(); ++i) {
            // Dividing by 32768 maps the lowest 16-bit value to exactly -1.
            double s = samples[i] / 32768.0;
            sum += s * s;
            peak = std::max(peak, std::fabs(s));
        }
        // With no samples, the RMS is given as 0 so that nothing is divided by zero.
        return {n ? std::sqrt(sum / static_cast<double>(n)) : 0.0, peak};
    }
    double rmsOfLast(int count) const { return levelOfLast(count).first; }

    // A restart of the game: the store is closed and opened again and the switches are read.
    void restart() {
        // Closing and reopening the store makes the switches come from what was saved. loadSetting
        // runs after the engine's reset, so the mutes it sets are the ones the test sees.
        KeyValueStore::getInstance()->close();
        ASSERT_TRUE(KeyValueStore::getInstance()->open(dir_.path()));
        QLAudioEngine::getIns()->reset();
        manager()->loadSetting();
    }

    TempDir dir_;
    LogCapture log_;
    std::string oldRoot_;
};

struct SwitchCase {
    const char* name;
    int music, effects; // -1 untouched, else the switch the player sets
    bool musicAfter, effectsAfter;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which would
// otherwise show the raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchTest : public SoundManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, TheSwitchesSurviveARestartAndSetTheEngineMutes) {
    const SwitchCase& c = GetParam();
    // An untouched switch skips its setter altogether, which is how the first start differs from a
    // player choosing "on".
    if (c.music >= 0) manager()->setMusic(c.music == 1);
    if (c.effects >= 0) manager()->setSound(c.effects == 1);
    restart();
    EXPECT_EQ(manager()->isMusicEnable(), c.musicAfter);
    EXPECT_EQ(manager()->isSoundEnable(), c.effectsAfter);
    EXPECT_EQ(engine()->isMuteMusic(), !c.musicAfter);
    EXPECT_EQ(engine()->isMuteSound(), !c.effectsAfter);
    // The saved mark must be present as soon as either setter has run, and absent on a first
    // start.
    EXPECT_EQ(KeyValueStore::getInstance()->getBoolForKey(SoundManager::kKeySaved),
              c.music >= 0 || c.effects >= 0);
}

// A switch that is untouched or set to 1 is expected on after the restart, and one set to 0 off.
// The lambda turns the case name into the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Switches, SwitchTest,
                         ::testing::Values(SwitchCase{"firstStart", -1, -1, true, true},
                                           SwitchCase{"musicOff", 0, -1, false, true},
                                           SwitchCase{"effectsOff", -1, 0, true, false},
                                           SwitchCase{"bothOff", 0, 0, false, false},
                                           SwitchCase{"musicOffAndOnAgain", 1, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, TheLoadingMusicWrittenOfflineIsAudible) {
    manager()->musicLoading();
    frames(600);
    // After 600 frames the total is still a whole number of 735-sample steps, so rounding the
    // frame time has not added or lost a sample.
    EXPECT_EQ(system().getFramesRendered() % 735, 0u);
    EXPECT_GT(rmsOfLast(600), 0.05);
    EXPECT_LT(levelOfLast(600).second, 0.96);
}

TEST_F(SoundManagerTest, MutedMusicKeepsPlayingSilentlyAndUnmutingDoesNotRestartIt) {
    manager()->setMusic(false);
    manager()->musicIngames();
    st_PlayingSound music = engine()->getMusic();
    ASSERT_TRUE(music.hasChannel());
    frames(60);
    EXPECT_EQ(levelOfLast(60).second, 0.0) << "muted music is heard in its first frames";
    // Sixty frames are one second, or 44100 samples: the position moves on even though nothing is
    // heard.
    int64_t before = system().getPosition(music.channel);
    EXPECT_GE(before, 44100);

    manager()->setMusic(true);
    frames(60);
    // Measures 59 of the 60 frames, leaving out the one right after the switch. Other tests skip a
    // frame in the same way.
    EXPECT_GT(rmsOfLast(59), 0.05);
    EXPECT_TRUE(engine()->isPlaying(music));
    // A restart would put the position at 44100, short of this sum, since `before` is already at
    // least that much.
    EXPECT_EQ(system().getPosition(music.channel), before + 44100);
}

TEST_F(SoundManagerTest, AnEffectStartedWithEffectsOffIsSilentInEveryFrame) {
    manager()->setSound(false);
    manager()->playSoundWater();
    frames(10);
    // Muting does not keep the effect from starting; it runs silently.
    EXPECT_TRUE(engine()->isPlaying(manager()->getWaterSound(0)));
    // The peak is checked and not the RMS, so a single nonzero sample is enough to fail.
    EXPECT_EQ(levelOfLast(10).second, 0.0);
}

TEST_F(SoundManagerTest, HouseMusicStartsOnceAndAgainFromTheStartAfterStopMusic) {
    manager()->musicIngames();
    st_PlayingSound first = engine()->getMusic();
    frames(30);
    manager()->musicIngames();
    EXPECT_TRUE(manager()->isPlayMusicInGame());
    // An unchanged generation means the second call left the channel alone. The position confirms
    // it: 30 x 735 = 22050 samples, with no jump back.
    EXPECT_EQ(engine()->getMusic().channel.generation, first.channel.generation);
    EXPECT_EQ(system().getPosition(first.channel), 30 * 735);

    manager()->stopMusic();
    EXPECT_FALSE(manager()->isPlayMusicInGame());
    EXPECT_FALSE(engine()->isPlaying(first));
    manager()->musicIngames();
    EXPECT_TRUE(engine()->isPlaying(engine()->getMusic()));
    // No frame has been rendered since the new start, so the position is still exactly 0.
    EXPECT_EQ(system().getPosition(engine()->getMusic().channel), 0);
}

TEST_F(SoundManagerTest, NewMusicStopsThePieceThatPlays) {
    manager()->musicLoading();
    st_PlayingSound loading = engine()->getMusic();
    frames(10);
    manager()->musicMinigames();
    EXPECT_FALSE(engine()->isPlaying(loading));
    EXPECT_EQ(engine()->getMusic().path, SoundManager::getSoundPath("sounds/Minigame/bgm_minigame.mp3"));
    EXPECT_EQ(system().getPlayingCount(), 1);
    frames(10);
    EXPECT_GT(rmsOfLast(9), 0.01);
}

TEST_F(SoundManagerTest, AMissingFileIsLoggedAndGivesNoChannel) {
    st_PlayingSound sound = manager()->playSound("sounds/no_such_sound.mp3", 0);
    EXPECT_FALSE(sound.hasChannel());
    // The warning names the full asset path that the manager builds from the short one. It is
    // counted before the next calls, which fail on missing files as well.
    EXPECT_EQ(
        log_.count(LogLevel::Warning, "error on loading: file:///android_asset/sounds/no_such_sound.mp3"), 1);
    // A handle without a channel may be passed to stopSound; callers need not check it first.
    manager()->stopSound(sound);
    EXPECT_FALSE(manager()->preLoadSound("sounds/no_such_sound.mp3"));
    EXPECT_FALSE(
        engine()->playMusic(SoundManager::getSoundPath("sounds/no_such_music.mp3"), -1).hasChannel());
    EXPECT_EQ(system().getPlayingCount(), 0);
    frames(5);
}

TEST_F(SoundManagerTest, NothingIsHeardInTheBackgroundAndTheSwitchesDecideOnReturn) {
    manager()->setSound(false);
    manager()->musicIngames();
    manager()->playSoundWater();
    frames(20);
    // Effects are off, so this level comes from the music alone, and the water sound adds nothing
    // to it.
    EXPECT_GT(rmsOfLast(19), 0.02);

    manager()->setSoundOutApp(true);
    frames(20);
    EXPECT_EQ(rmsOfLast(19), 0.0);

    manager()->setSoundOutApp(false);
    // Each mute goes back to its own switch on return; clearing both would bring back effects the
    // player had turned off.
    EXPECT_FALSE(engine()->isMuteMusic());
    EXPECT_TRUE(engine()->isMuteSound()); // effects stay off: the player switched them off
    frames(20);
    EXPECT_GT(rmsOfLast(19), 0.02);
}

TEST_F(SoundManagerTest, SwitchingEffectsOffSilencesEffectsAlreadyPlaying) {
    manager()->playSoundWater();
    frames(10);
    EXPECT_GT(rmsOfLast(9), 0.02);
    manager()->setSound(false);
    frames(10);
    EXPECT_EQ(rmsOfLast(9), 0.0);
    EXPECT_TRUE(engine()->isPlaying(manager()->getWaterSound(0)));
}

TEST_F(SoundManagerTest, TheWaterStartedTwiceLeavesExactlyTwoLoopsAndStopsCleanly) {
    manager()->playSoundWater();
    manager()->playSoundWater();
    frames(3);
    // The second start must end the first pair, or four loops would be playing and two of them
    // would have no handle left to stop them.
    EXPECT_EQ(system().getPlayingCount(), 2);
    EXPECT_TRUE(engine()->isPlaying(manager()->getWaterSound(0)));
    EXPECT_TRUE(engine()->isPlaying(manager()->getWaterSound(1)));
    manager()->stopSoundWater();
    EXPECT_EQ(system().getPlayingCount(), 0);
    // Stopping also clears the stored handle, so it no longer names a channel that another sound
    // may take.
    EXPECT_FALSE(manager()->getWaterSound(0).hasChannel());
}

TEST_F(SoundManagerTest, StoppingAnEndedEffectLeavesTheSoundThatReusedItsChannel) {
    st_PlayingSound click = manager()->playSound(st_SoundPath::BTN_CLICK, 0);
    frames(30); // the click is 0.07 s long
    ASSERT_FALSE(engine()->isPlaying(click));
    st_PlayingSound coin = manager()->playSound("sounds/coin_collect.mp3", 0);
    // Both handles have the same index, so only the rest of the handle can tell the old click from
    // the coin. With different channels the next check would prove nothing.
    ASSERT_EQ(coin.channel.index, click.channel.index) << "the test needs the same channel to be reused";
    manager()->stopSound(click);
    EXPECT_TRUE(engine()->isPlaying(coin));
    manager()->stopSound(coin);
    EXPECT_FALSE(engine()->isPlaying(coin));
}

TEST_F(SoundManagerTest, TheLoaderThreadFillsTheCacheWhileTheMainThreadPlays) {
    const std::vector<std::string> list = {
        st_SoundPath::PET_DRAG_UP,  st_SoundPath::IMPACT,     st_SoundPath::SLEEPY,
        st_SoundPath::SOAP,         st_SoundPath::TAP,        st_SoundPath::TAP_TAP,
        st_SoundPath::PET_THROW,    st_SoundPath::PET_SHOWER, st_SoundPath::DRINK,
        st_SoundPath::PET_PLAYGAME, st_SoundPath::EAT,        st_SoundPath::PRE_EAT,
        st_SoundPath::DENY,         st_SoundPath::SLEEPING};
    manager()->musicMinigames1();
    // The loader thread writes both values while the main thread polls `done`, so they have to be
    // atomic.
    std::atomic<int> loaded{0};
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int round = 0; round < 3; ++round)
            for (const std::string& path : list) {
                if (manager()->preLoadSound(path)) ++loaded;
                // The first two rounds unload each sound again, and the third leaves it in the
                // cache. That gives 14 x 3 = 42 successful loads and all 14 sounds loaded at the
                // end.
                if (round < 2) manager()->unLoadSound(path);
            }
        done = true;
    });
    while (!done) { // the frames go on meanwhile, playing from the same cache
        // This sound is also on the loader's list, so it is played while the other thread may be
        // loading or unloading it.
        manager()->playSound(st_SoundPath::IMPACT, 0);
        frames(1);
    }
    // The join comes before the results are read. Nothing between the thread's start and this line
    // may return early, as an ASSERT does, because destroying a thread that is still joinable ends
    // the program.
    loader.join();
    EXPECT_EQ(loaded, static_cast<int>(list.size() * 3));
    for (const std::string& path : list)
        EXPECT_TRUE(engine()->isLoaded(SoundManager::getSoundPath(path))) << path;
    EXPECT_TRUE(engine()->isPlaying(engine()->getMusic()));
    EXPECT_EQ(log_.count(LogLevel::Warning), 0);
}

TEST_F(SoundManagerTest, OneCoinSoundsAtItsOwnLevelAndThirtyTwoAtOnceDoNotClip) {
    manager()->petCoinCollect();
    frames(40);
    // These values from a single coin are the reference for the full mix below.
    auto [oneRms, onePeak] = levelOfLast(40);
    EXPECT_NEAR(onePeak, 0.8, 0.06) << "the recipe's peak, through the encoder and the mixer unchanged";
    EXPECT_GT(oneRms, 0.05);

    // All the coins start before the next frame, so their peaks coincide. Simply added, 32 voices
    // at 0.8 would reach 25.6 times full scale.
    for (int i = 0; i < AudioSystem::kChannelCount; ++i)
        manager()->petCoinCollect();
    EXPECT_EQ(system().getPlayingCount(), AudioSystem::kChannelCount);
    frames(40);
    auto [allRms, allPeak] = levelOfLast(40);
    // The extra 1 / 32768 is one step of a 16-bit sample, which allows for rounding when the mix
    // is written.
    EXPECT_LE(allPeak, AudioSystem::kLimiterCeiling + 1.0 / 32768);
    // The lower bound makes sure that the limiter holds the mix near its ceiling and does not just
    // turn everything down.
    EXPECT_GT(allPeak, 0.9);
    EXPECT_GT(allRms, oneRms); // louder, but held under full scale
}

} // namespace
} // namespace glimbo::test
