// What mixing costs: one second of audio with all 32 channels playing, through AudioSystem::mix (gains,
// loop bookkeeping under the lock, the peak limiter), against a plain loop that only adds the same 32
// clips' samples into the same buffer, measured in the same run. Blocks of 512 frames, as the device
// asks for. The counters give both times, the ratio, and the mixer's share of one real-time second.
#include "engine/audio/AudioSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = glimbo::AudioSystem::kSampleRate;
constexpr int kVoices = glimbo::AudioSystem::kChannelCount;
constexpr size_t kBlock = 512;

// 32 one-second tones of different pitches, quiet enough that the limiter has work only now and then.
const std::vector<std::shared_ptr<glimbo::AudioClip>>& clips() {
    static const std::vector<std::shared_ptr<glimbo::AudioClip>> all = [] {
        std::vector<std::shared_ptr<glimbo::AudioClip>> list;
        for (int v = 0; v < kVoices; ++v) {
            std::vector<float> samples(static_cast<size_t>(kRate) * 2);
            double hz = 220.0 * std::pow(2.0, v / 12.0);
            for (int i = 0; i < kRate; ++i)
                samples[2 * i] = samples[2 * i + 1] =
                    0.05f * static_cast<float>(std::sin(6.283185307 * hz * i / kRate));
            list.push_back(glimbo::AudioClip::fromSamples(std::move(samples)));
        }
        return list;
    }();
    return all;
}

// One second of audio from the mixer, in device-sized blocks.
void mixSecond(glimbo::AudioSystem& system, std::vector<float>& out) {
    for (size_t done = 0; done < static_cast<size_t>(kRate); done += kBlock) {
        system.mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
}

// The same second as bare sums of the same clips' samples.
void sumSecond(std::vector<size_t>& positions, std::vector<float>& out) {
    for (size_t done = 0; done < static_cast<size_t>(kRate); done += kBlock) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const glimbo::AudioClip& clip = *clips()[v];
            size_t n = std::min(kBlock, clip.getFrameCount() - positions[v]);
            const float* source = clip.data() + 2 * positions[v];
            for (size_t i = 0; i < n * 2; ++i)
                out[i] += source[i];
            positions[v] = (positions[v] + n) % clip.getFrameCount();
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// Each iteration runs both, one after the other, so the machine's load falls on both alike; the counters
// give each one's milliseconds per second of audio and their ratio.
void mixerAgainstPlainSum(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    glimbo::AudioSystem system;
    int group = system.createGroup("effects");
    for (const auto& clip : clips())
        system.play(clip, group, -1);
    std::vector<float> out(kBlock * 2);
    std::vector<size_t> positions(kVoices, 0);
    double mixerSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        mixSecond(system, out);
        Clock::time_point middle = Clock::now();
        sumSecond(positions, out);
        Clock::time_point end = Clock::now();
        mixerSeconds += std::chrono::duration<double>(middle - start).count();
        plainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    auto iterations = static_cast<double>(state.iterations());
    state.counters["mixer_ms"] = 1e3 * mixerSeconds / iterations;
    state.counters["plain_ms"] = 1e3 * plainSeconds / iterations;
    state.counters["mixer/plain"] = plainSeconds > 0 ? mixerSeconds / plainSeconds : 0;
    state.counters["realtime_%"] = 100.0 * mixerSeconds / iterations;
}

BENCHMARK(mixerAgainstPlainSum)
    ->Name("AudioSystem/mix32VoicesOneSecondVsPlainSum")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
