// Loading clips and opening streams.
#include "engine/audio/AudioClip.h"

#include "engine/base/Log.h"

namespace glimbo {

// Turns files or ready-made samples into shared clips and streams of interleaved stereo floats. A
// clip is read to its end here, while a stream just takes over an opened decoder.
std::shared_ptr<AudioClip> AudioClip::load(const std::string& path) {
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
    if (!decoder) return nullptr;
    constexpr size_t kChunk = 4096;
    std::vector<float> samples;
    for (;;) {
        size_t used = samples.size();
        // Room for a whole chunk, two floats a frame; the second resize cuts it back to what
        // arrived.
        samples.resize(used + kChunk * 2);
        size_t got = decoder->read(samples.data() + used, kChunk);
        samples.resize(used + got * 2);
        // A short read means the end of the sound.
        if (got < kChunk) break;
    }
    if (samples.empty()) {
        GLIMBO_WARN("audio: %s holds no sound", path.c_str());
        return nullptr;
    }
    samples.shrink_to_fit();
    return std::make_shared<AudioClip>(std::move(samples), path);
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> stereo, std::string name) {
    if (stereo.size() < 2) return nullptr;
    // Drops half a frame at the end: 5 floats become 4.
    stereo.resize(stereo.size() & ~size_t(1));
    return std::make_shared<AudioClip>(std::move(stereo), std::move(name));
}

std::shared_ptr<AudioStream> AudioStream::open(const std::string& path) {
    std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path);
    if (!decoder) return nullptr;
    return std::make_shared<AudioStream>(std::move(decoder));
}

} // namespace glimbo
