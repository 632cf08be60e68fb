// The sound system: loop counts, channel reuse and stale handles, mutes and volumes, the limiter,
// streams and decoders, and the offline WAV output.
#include "engine/audio/AudioSystem.h"
#include "engine/storage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <thread>

namespace glimbo::test {
namespace {

// Feeds known sounds to an AudioSystem and reads back the mixed samples, the channel positions and
// the handles. Most tests call mix() for a number of frames, so time passes only as blocks are
// mixed, and no device or clock is involved. Samples are floats with left and right interleaved,
// so frame n sits at 2n and 2n + 1. Gain changes glide over a block, so tests that change a volume
// or a mute mix one block first and check the next. The later tests use renderFrames() to push
// virtual time into a WAV file, and a device whose own thread pulls the mix.
constexpr int kRate = AudioSystem::kSampleRate;

// A clip holding one level on both sides, so the mix's level shows how many voices sound and how loud.
std::shared_ptr<AudioClip> levelClip(float level, size_t frames) {
    // Two floats per frame, one for each side.
    return AudioClip::fromSamples(std::vector<float>(frames * 2, level));
}

// Both sides carry the same wave. With 441 Hz at 44100 frames a second, one cycle is exactly 100
// frames.
std::shared_ptr<AudioClip> sineClip(float amplitude, double hz, size_t frames) {
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        samples[2 * i] = samples[2 * i + 1] =
            amplitude *
            static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return AudioClip::fromSamples(std::move(samples));
}

// A WAV file written byte by byte, independent of the writer under test.
void writeWav(const std::string& path, int rate, int channels, int bits, int tag,
              const std::vector<double>& samples) {
    // The samples are encoded first because the header in front of them has to state their size in
    // bytes.
    std::ostringstream data;
    for (double s : samples) {
        // Format tag 3 means float samples in a WAV header, tag 1 whole numbers.
        if (tag == 3) {
            auto f = static_cast<float>(s);
            data.write(reinterpret_cast<const char*>(&f), 4);
        } else if (bits == 16) {
            auto v = static_cast<int16_t>(std::lround(s * 32767));
            data.write(reinterpret_cast<const char*>(&v), 2);
        } else {
            // 8-bit WAV samples are unsigned with silence at 128, so 0.5 becomes 63.5 + 128,
            // rounded to 192.
            auto v = static_cast<uint8_t>(std::lround(s * 127 + 128));
            data.write(reinterpret_cast<const char*>(&v), 1);
        }
    }
    std::string body = data.str();
    // Both helpers write a number as it lies in memory, which matches WAV's byte order on a
    // little-endian machine.
    auto u32 = [](std::ostream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ostream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    // The size covers everything after this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of
    // the data header make 36, and the LIST chunk adds 12.
    u32(out, static_cast<uint32_t>(36 + 12 + body.size()));
    out << "WAVE"
        << "LIST";
    u32(out, 4);
    out << "INFO"; // a chunk the reader must step over
    out << "fmt ";
    u32(out, 16);
    u16(out, static_cast<uint16_t>(tag));
    u16(out, static_cast<uint16_t>(channels));
    u32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 44100 gives 176400 and 4.
    u32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    u16(out, static_cast<uint16_t>(channels * bits / 8));
    u16(out, static_cast<uint16_t>(bits));
    out << "data";
    u32(out, static_cast<uint32_t>(body.size()));
    out << body;
}

// The default values, a rate of 0 and no samples, stand for a file that could not be read.
struct WavContents {
    int rate = 0, channels = 0;
    std::vector<int16_t> samples;
};

// Expects the plain 44-byte header with the data chunk at byte 36. It cannot read what writeWav
// makes, because the LIST chunk there moves the data chunk 12 bytes further on.
WavContents readWav16(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WavContents wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
        return wav;
    std::memcpy(&wav.rate, bytes.data() + 24, 4);
    uint16_t channels;
    std::memcpy(&channels, bytes.data() + 22, 2);
    wav.channels = channels;
    uint32_t size;
    std::memcpy(&size, bytes.data() + 40, 4);
    // The size in the header is cut to the bytes really present, so the copy below never reads
    // past the end of a file that is still being written.
    wav.samples.resize(std::min<size_t>(size, bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

class AudioSystemTest : public ::testing::Test {
protected:
    // Mixes `frames` and returns the block.
    std::vector<float> mix(size_t frames) {
        std::vector<float> out(frames * 2);
        system_.mix(out.data(), frames);
        return out;
    }
    // The largest sample of either side, regardless of sign; 0 for an empty block.
    static float peak(const std::vector<float>& block) {
        float p = 0;
        for (float s : block)
            p = std::max(p, std::fabs(s));
        return p;
    }

    AudioSystem system_;
    TempDir dir_;
    LogCapture log_;
};

// loopCount is the number of repeats after the first pass, and expectedFrames the length of all
// passes together.
struct LoopCase {
    int loopCount;
    int64_t expectedFrames;
};

// GoogleTest finds this function by its argument type and uses it to print the parameter in test
// output.
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << "loops" << c.loopCount;
}

class LoopCountTest : public AudioSystemTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopCountTest, PlaysTheClipOnceAndThenTheGivenNumberOfMoreTimes) {
    auto clip = levelClip(0.25f, 100);
    ChannelHandle channel = system_.play(clip, AudioSystem::kMasterGroup, GetParam().loopCount);
    ASSERT_FALSE(channel.isNull());
    mix(1000); // ten times the clip, in one block: the loop wraps inside it
    EXPECT_FALSE(system_.isPlaying(channel));
    // The position counts frames over all passes and does not wrap: 3 loops of 100 frames are four
    // passes, 400. The handle still answers this after the sound has ended.
    EXPECT_EQ(system_.getPosition(channel), GetParam().expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopCountTest,
                         ::testing::Values(LoopCase{0, 100}, LoopCase{1, 200}, LoopCase{3, 400},
                                           LoopCase{8, 900}));

TEST_F(AudioSystemTest, LoopsForEverWithMinusOneAndSoundsWithoutAGapAtTheWrap) {
    auto clip = levelClip(0.25f, 100);
    ChannelHandle channel = system_.play(clip, AudioSystem::kMasterGroup, -1);
    std::vector<float> out;
    // 333 is no multiple of the clip's 100 frames, so the wraps fall at different places in the
    // blocks. The last block, frames 6327 to 6660, has three of them inside.
    for (int block = 0; block < 20; ++block)
        out = mix(333);
    EXPECT_TRUE(system_.isPlaying(channel));
    EXPECT_EQ(system_.getPosition(channel), 20 * 333);
    // The level is constant, so one silent or faded sample at a wrap would break the equality.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.25f; }));
}

TEST_F(AudioSystemTest, AStaleHandleNeverStopsTheSoundThatReusedItsChannel) {
    auto shortClip = levelClip(0.1f, 10);
    auto longClip = levelClip(0.1f, 100000);
    ChannelHandle old = system_.play(shortClip, AudioSystem::kMasterGroup, 0);
    mix(64); // the short one ends; its channel is free again
    ChannelHandle reuser = system_.play(longClip, AudioSystem::kMasterGroup, 0);
    ASSERT_EQ(reuser.index, old.index) << "the test needs the same channel to be reused";
    // Channel index and generation together make the handle. The index is the same here, so the
    // generation is all that tells the two sounds apart.
    EXPECT_NE(reuser.generation, old.generation);

    // With a stale handle the calls report failure and must leave the channel's new sound as it
    // is, which the checks on reuser confirm.
    EXPECT_FALSE(system_.stop(old));
    EXPECT_FALSE(system_.setMute(old, true));
    EXPECT_EQ(system_.getCurrentSound(old), nullptr);
    EXPECT_TRUE(system_.isPlaying(reuser));
    EXPECT_EQ(system_.getCurrentSound(reuser), longClip.get());
    EXPECT_FALSE(system_.isMuted(reuser));
}

TEST_F(AudioSystemTest, WhenAllChannelsAreBusyTheOldestEffectGivesWayButAStreamNeverDoes) {
    std::string path = dir_ / "tone.wav";
    writeWav(path, kRate, 1, 16, 1, std::vector<double>(1000, 0.1));
    // The stream starts first and is thus the oldest sound of all, so it would be the first to go
    // if streams were not spared.
    ChannelHandle music = system_.play(AudioStream::open(path), AudioSystem::kMasterGroup, -1);
    std::vector<ChannelHandle> effects;
    // Counting starts at 1 because the stream already holds one channel.
    for (int i = 1; i < AudioSystem::kChannelCount; ++i)
        effects.push_back(system_.play(levelClip(0.01f, 1000), AudioSystem::kMasterGroup, -1));
    ASSERT_EQ(system_.getPlayingCount(), AudioSystem::kChannelCount);

    // No channel is free now, so the new effect takes the one of the oldest effect, whose handle
    // turns stale.
    ChannelHandle newest = system_.play(levelClip(0.01f, 1000), AudioSystem::kMasterGroup, 0);
    ASSERT_FALSE(newest.isNull());
    EXPECT_EQ(newest.index, effects.front().index);
    EXPECT_FALSE(system_.isPlaying(effects.front()));
    EXPECT_FALSE(system_.stop(effects.front()));
    EXPECT_TRUE(system_.isPlaying(newest));
    EXPECT_TRUE(system_.isPlaying(music));
    EXPECT_EQ(system_.getPlayingCount(), AudioSystem::kChannelCount);
}

TEST_F(AudioSystemTest, MuteSilencesAChannelThatKeepsPlayingAndUnmuteResumesWhereItIs) {
    ChannelHandle channel = system_.play(levelClip(0.5f, 10000), AudioSystem::kMasterGroup, 0);
    system_.setMute(channel, true);
    mix(256); // the gain glides down over this block
    // Only the second block is checked, as the first still holds the glide. From here on the
    // silence must be exact.
    EXPECT_EQ(peak(mix(256)), 0.0f);
    // Muting does not pause: both blocks of 256 frames count, so the sound comes back further on,
    // not where it was muted.
    EXPECT_EQ(system_.getPosition(channel), 512);

    system_.setMute(channel, false);
    mix(256);
    std::vector<float> loud = mix(256);
    EXPECT_FLOAT_EQ(peak(loud), 0.5f);
    EXPECT_EQ(system_.getPosition(channel), 1024);
}

TEST_F(AudioSystemTest, AChannelStartedMutedIsSilentFromItsFirstFrame) {
    ChannelHandle channel = system_.play(levelClip(0.5f, 10000), AudioSystem::kMasterGroup, 0, true);
    EXPECT_TRUE(system_.isMuted(channel));
    // The very first block is checked here. A mute applied after the start would let the beginning
    // of a glide through.
    EXPECT_EQ(peak(mix(256)), 0.0f);
    EXPECT_EQ(system_.getPosition(channel), 256);
    system_.setMute(channel, false);
    mix(256);
    EXPECT_FLOAT_EQ(peak(mix(256)), 0.5f);
}

TEST_F(AudioSystemTest, VolumesOfChannelGroupAndMasterMultiply) {
    int effects = system_.createGroup("effects");
    EXPECT_EQ(system_.findGroup("effects"), effects);
    ChannelHandle channel = system_.play(levelClip(0.8f, 10000), effects, 0);
    system_.setVolume(channel, 0.5f);
    system_.setGroupVolume(effects, 0.5f);
    system_.setGroupVolume(AudioSystem::kMasterGroup, 0.5f);
    mix(128);
    // Three halves multiply to 0.125, so the level is 0.8 * 0.125 = 0.1.
    EXPECT_FLOAT_EQ(mix(128)[0], 0.8f * 0.125f);
}

TEST_F(AudioSystemTest, MutingAGroupSilencesItsPlayingChannelsAtOnceAndLeavesTheOthers) {
    int effects = system_.createGroup("effects");
    system_.play(levelClip(0.3f, 10000), effects, 0);
    system_.play(levelClip(0.2f, 10000), AudioSystem::kMasterGroup, 0);
    system_.setGroupMute(effects, true);
    mix(128);
    // The 0.3 of the muted group is gone, leaving the 0.2 played directly in the master group.
    EXPECT_FLOAT_EQ(mix(128)[0], 0.2f);
    // A muted group still counts as playing, since its channels keep moving on.
    EXPECT_TRUE(system_.isGroupPlaying(effects));

    system_.stopGroup(effects);
    EXPECT_FALSE(system_.isGroupPlaying(effects));
    // Stopping a group must not reach the sound that plays directly in the master group.
    EXPECT_TRUE(system_.isGroupPlaying(AudioSystem::kMasterGroup));
}

TEST_F(AudioSystemTest, OneVoicePassesUnchangedAndThirtyTwoInPhaseStayBelowFullScale) {
    auto clip = sineClip(0.8f, 441, kRate);
    system_.play(clip, AudioSystem::kMasterGroup, 0);
    // A single voice peaks at 0.8 and has to come out sample for sample, so the limiter may not
    // touch it.
    std::vector<float> one = mix(4410);
    for (size_t i = 0; i < one.size(); ++i)
        ASSERT_FLOAT_EQ(one[i], clip->data()[i]) << i;

    system_.stopAll();
    for (int i = 0; i < AudioSystem::kChannelCount; ++i)
        system_.play(clip, AudioSystem::kMasterGroup, 0);
    // The same clip on all channels adds up in phase to kChannelCount * 0.8, far above full scale.
    std::vector<float> all = mix(kRate / 2);
    EXPECT_LE(peak(all), AudioSystem::kLimiterCeiling * 1.0001f);
    // The limiter must not turn the mix down much further than needed either.
    EXPECT_GT(peak(all), 0.9f * AudioSystem::kLimiterCeiling);
    // Turned down, not clipped flat: after the first crest the whole mix is scaled by one steady gain,
    // so the sine keeps its shape.
    float low = 1e9f, high = 0;
    // Sample 2000 is frame 1000, ten cycles in, by when the gain should have settled.
    for (size_t i = 2000; i < all.size(); ++i) {
        float source = clip->data()[i] * AudioSystem::kChannelCount;
        // Near the zero crossings the quotient would be mostly rounding error, or a division by
        // zero.
        if (std::fabs(clip->data()[i]) < 0.2f) continue;
        low = std::min(low, all[i] / source);
        high = std::max(high, all[i] / source);
    }
    EXPECT_GT(low, 0.0f);
    // Flat clipping would give a smaller ratio at the crests than on the slopes. A spread below 2
    // percent means one gain for the whole wave.
    EXPECT_LT((high - low) / high, 0.02f);
}

TEST_F(AudioSystemTest, AStreamPlaysTheFileAndLoopsByRewinding) {
    std::string path = dir_ / "stream.wav";
    // The ramp makes each sample tell its place in the file: frame 1500 holds 1500 / 4000 = 0.375.
    std::vector<double> ramp(3000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<double>(i) / 4000.0;
    writeWav(path, kRate, 1, 16, 1, ramp);
    auto stream = system_.openStream(path);
    ASSERT_NE(stream, nullptr);
    ChannelHandle channel = system_.play(stream, AudioSystem::kMasterGroup, 1);
    // One loop means two passes of 3000 frames, so the last 1000 of the 7000 must be silent.
    std::vector<float> out = mix(7000);
    EXPECT_FALSE(system_.isPlaying(channel));
    EXPECT_EQ(system_.getPosition(channel), 6000);
    // The even index reads the left side and the odd one below the right; the mono file has to
    // reach both.
    EXPECT_NEAR(out[2 * 2999], 2999 / 4000.0, 1e-4);
    EXPECT_NEAR(out[2 * 3000 + 1], 0.0, 1e-4); // the second time round starts at the start
    EXPECT_NEAR(out[2 * 4500], 1500 / 4000.0, 1e-4);
    EXPECT_EQ(out[2 * 6500], 0.0f);
    EXPECT_TRUE(system_.play(stream, AudioSystem::kMasterGroup, 0).isNull() == false)
        << "a stream whose channel has ended may play again";
}

// rate, channels, bits and tag describe the file; expectedFrames is its length after conversion to
// the mix rate.
struct WavCase {
    const char* name;
    int rate, channels, bits, tag;
    size_t expectedFrames;
};

void PrintTo(const WavCase& c, std::ostream* os) {
    *os << c.name;
}

class WavDecodeTest : public AudioSystemTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavDecodeTest, DecodesToStereoAtTheMixRate) {
    const WavCase& c = GetParam();
    // A tenth of a second at the file's own rate: 2205 frames at 22050, which must become 4410 in
    // the clip.
    size_t frames = static_cast<size_t>(c.rate) / 10;
    std::vector<double> samples(frames * static_cast<size_t>(c.channels));
    for (size_t i = 0; i < frames; ++i) {
        samples[i * c.channels] = 0.5;
        // The second side differs in sign and size, so swapped or merged channels would show.
        if (c.channels == 2) samples[i * 2 + 1] = -0.25;
    }
    std::string path = dir_ / "in.wav";
    writeWav(path, c.rate, c.channels, c.bits, c.tag, samples);
    auto clip = AudioClip::load(path);
    ASSERT_NE(clip, nullptr);
    // Changing the rate may round the length by a frame or two.
    EXPECT_NEAR(static_cast<double>(clip->getFrameCount()), static_cast<double>(c.expectedFrames), 2.0);
    // The middle is far from both ends, where a rate change could blend in silence.
    size_t middle = clip->getFrameCount() / 2;
    EXPECT_NEAR(clip->data()[2 * middle], 0.5, 0.01);
    EXPECT_NEAR(clip->data()[2 * middle + 1], c.channels == 2 ? -0.25 : 0.5, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Formats, WavDecodeTest,
                         ::testing::Values(WavCase{"mono16", 44100, 1, 16, 1, 4410},
                                           WavCase{"stereo16", 44100, 2, 16, 1, 4410},
                                           WavCase{"stereoFloat", 44100, 2, 32, 3, 4410},
                                           WavCase{"mono8", 44100, 1, 8, 1, 4410},
                                           WavCase{"mono16at22050", 22050, 1, 16, 1, 4410},
                                           WavCase{"stereo16at48000", 48000, 2, 16, 1, 4410}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSystemTest, MissingOrBrokenFilesGiveNoSoundAndALogLine) {
    std::string garbage = dir_ / "garbage.mp3";
    std::ofstream(garbage) << "this is not a sound at all";
    std::string truncated = dir_ / "short.wav";
    // The length is given because the text contains zero bytes, at the first of which a plain
    // string would end. The file stops right after the name of the fmt chunk.
    std::ofstream(truncated) << std::string("RIFF\x10\0\0\0WAVEfmt ", 16);
    for (const std::string& path : {dir_ / "missing.wav", garbage, truncated}) {
        // Without this the warnings for an earlier path would satisfy the count for the next one.
        log_.clear();
        EXPECT_EQ(system_.loadClip(path), nullptr) << path;
        EXPECT_EQ(system_.openStream(path), nullptr) << path;
        EXPECT_GE(log_.count(LogLevel::Warning), 1) << path;
    }
    // The typed null pointer selects the clip version of play. It must give a null handle and
    // occupy no channel.
    EXPECT_TRUE(system_.play(std::shared_ptr<const AudioClip>(), AudioSystem::kMasterGroup, 0).isNull());
    EXPECT_EQ(system_.getPlayingCount(), 0);
}

TEST_F(AudioSystemTest, TheAssetPrefixResolvesAgainstTheContentRoot) {
    // FileUtils is one shared instance, so the old root is kept here and put back at the end for
    // the tests that follow.
    std::string oldRoot = FileUtils::getInstance()->getContentRoot();
    FileUtils::getInstance()->setContentRoot(dir_.path());
    std::filesystem::create_directories(dir_ / "sounds");
    writeWav(dir_ / "sounds/ping.wav", kRate, 1, 16, 1, std::vector<double>(100, 0.2));
    EXPECT_EQ(AudioSystem::resolvePath("file:///android_asset/sounds/ping.wav"), dir_ / "sounds/ping.wav");
    EXPECT_NE(system_.loadClip("file:///android_asset/sounds/ping.wav"), nullptr);
    // The prefix alone names no file and must give no clip.
    EXPECT_EQ(system_.loadClip("file:///android_asset/"), nullptr);
    FileUtils::getInstance()->setContentRoot(oldRoot);
}

TEST_F(AudioSystemTest, TheOutputFileHoldsExactlyTheVirtualTimeRenderedAtTheMixedLevel) {
    // Nothing here creates the folder `out`, so opening the file has to create it.
    std::string path = dir_ / "out/mix.wav";
    ASSERT_TRUE(system_.openOutputFile(path));
    system_.play(levelClip(0.5f, kRate / 2), AudioSystem::kMasterGroup, 0);
    // 60 steps of 1/60 s are one second, 735 frames each at 44100.
    for (int frame = 0; frame < 60; ++frame)
        system_.renderFrames(1.0 / 60.0);
    EXPECT_EQ(system_.getFramesRendered(), static_cast<uint64_t>(kRate));

    WavContents wav = readWav16(path); // readable before the file is closed
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.samples.size(), static_cast<size_t>(kRate) * 2);
    // Sample 1000 is the left side of frame 500, inside the clip. The level may be off by one from
    // rounding to 16 bits.
    EXPECT_NEAR(wav.samples[1000], 0.5 * 32767, 1);
    EXPECT_EQ(wav.samples[kRate + 1000], 0); // the half-second clip has ended
    system_.closeOutput();
    // Closing must not add or lose any sound compared with the file read while it was open.
    EXPECT_EQ(readWav16(path).samples.size(), wav.samples.size());
}

TEST_F(AudioSystemTest, WithoutOutputRenderingStillEndsSoundsOnTime) {
    // The clip lasts 0.1 s, six steps of 1/60 s: it still plays after five and is over after
    // seven.
    ChannelHandle channel = system_.play(levelClip(0.5f, kRate / 10), AudioSystem::kMasterGroup, 0);
    for (int frame = 0; frame < 5; ++frame)
        system_.renderFrames(1.0 / 60.0);
    EXPECT_TRUE(system_.isPlaying(channel));
    for (int frame = 0; frame < 2; ++frame)
        system_.renderFrames(1.0 / 60.0);
    EXPECT_FALSE(system_.isPlaying(channel));
    // After the update the ended channel no longer reports its clip.
    system_.update();
    EXPECT_EQ(system_.getCurrentSound(channel), nullptr);
}

TEST_F(AudioSystemTest, TheDeviceCallbackMixesOnItsOwnThreadWhileTheMainThreadPlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL's dummy driver needs no sound hardware. The variable has to be set before the device is
    // opened, because SDL reads it when it starts audio.
    ASSERT_TRUE(system_.openDevice(256));
    EXPECT_EQ(system_.getOutput(), AudioSystem::Output::Device);
    system_.renderFrames(1.0); // the device pulls; pushing does nothing
    EXPECT_EQ(system_.getFramesRendered(), 0u);
    auto clip = levelClip(0.1f, 200);
    ChannelHandle music = system_.play(clip, AudioSystem::kMasterGroup, -1);
    // Effects start and stop from this thread while the device thread mixes, until the mix has moved on.
    // The bound is generous wall time, not a count of turns: on a loaded machine the device thread may
    // wait seconds for its turn, and what is tested is that the two threads share safely, not speed.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (system_.getPosition(music) < 10000 && std::chrono::steady_clock::now() < giveUp) {
        // Started and stopped at once, perhaps before the device thread has mixed any of it,
        // whereas the effect on the next line is left to end by itself.
        system_.stop(system_.play(clip, AudioSystem::kMasterGroup, 0));
        system_.play(clip, AudioSystem::kMasterGroup, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        system_.update();
    }
    // 10000 frames are about 0.23 s of sound, which only the device thread can have mixed, as
    // nothing here calls mix().
    EXPECT_GE(system_.getPosition(music), 10000);
    EXPECT_TRUE(system_.isPlaying(music));
    system_.closeOutput();
    EXPECT_EQ(system_.getOutput(), AudioSystem::Output::None);
}

} // namespace
} // namespace glimbo::test
