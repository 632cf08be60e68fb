// The two kinds of sound a channel plays: a clip, decoded whole into memory (effects), and a stream,
// decoded a little at a time while it plays (music).
//
// A clip never changes once loaded, so any number of channels may play it at once and it may be
// loaded on a worker thread. A stream has one read position, so it plays on one channel at a time;
// only the mixer reads it once it plays.
#pragma once

#include "engine/audio/AudioDecoder.h"

#include <memory>
#include <string>
#include <vector>

namespace glimbo {

class AudioClip {
public:
    // Decodes the whole file (a path on disk); null (logged) when it cannot be read or holds no sound.
    static std::shared_ptr<AudioClip> load(const std::string& path);
    // A clip made in memory: stereo frames, 2 floats each, at 44100 Hz.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> stereo, std::string name = "(memory)");

    const float* data() const { return samples_.data(); }
    size_t getFrameCount() const { return samples_.size() / 2; }
    double getSeconds() const { return static_cast<double>(getFrameCount()) / AudioDecoder::kOutputRate; }
    const std::string& getPath() const { return path_; }

    AudioClip(std::vector<float> stereo, std::string path)
        : samples_(std::move(stereo)), path_(std::move(path)) {}

private:
    std::vector<float> samples_;
    std::string path_;
};

class AudioStream {
public:
    // Opens the file and reads its format; null (logged) when it cannot.
    static std::shared_ptr<AudioStream> open(const std::string& path);

    explicit AudioStream(std::unique_ptr<AudioDecoder> decoder) : decoder_(std::move(decoder)) {}

    size_t read(float* stereo, size_t frames) { return decoder_->read(stereo, frames); }
    bool rewind() { return decoder_->rewind(); }
    const std::string& getPath() const { return decoder_->getPath(); }

private:
    std::unique_ptr<AudioDecoder> decoder_;
};

} // namespace glimbo
