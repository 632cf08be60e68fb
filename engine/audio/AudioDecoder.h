// Reads a sound file (WAV or MP3) frame by frame as the mixer wants it: stereo float at 44100 Hz.
//
// The format is told by the file's first bytes, not its name ("RIFF....WAVE" is a WAV, anything else is
// handed to libmpg123). Mono sources are spread to both sides; sources with more than two channels keep
// the first two; other sample rates are converted by linear interpolation, which is plenty for the
// short synthesised effects the game plays. A decoder reads its file incrementally, so one decoder is
// also what a streamed music piece holds while it plays.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

class AudioDecoder {
public:
    static constexpr int kOutputRate = 44100;

    // Null (logged) when the file cannot be opened or is not a sound we read.
    static std::unique_ptr<AudioDecoder> open(const std::string& path);

    virtual ~AudioDecoder() = default;
    AudioDecoder(const AudioDecoder&) = delete;
    AudioDecoder& operator=(const AudioDecoder&) = delete;

    // Up to `frames` stereo frames (2 floats each) into `out`; fewer only at the end of the sound.
    size_t read(float* out, size_t frames);
    // Back to the first frame; false (logged) if the file cannot seek.
    bool rewind();

    int getSourceRate() const { return rate_; }
    int getSourceChannels() const { return channels_; }
    const std::string& getPath() const { return path_; }

protected:
    AudioDecoder(std::string path, int rate, int channels);
    // The file's own frames, interleaved with getSourceChannels() samples each.
    virtual size_t readSource(float* out, size_t frames) = 0;
    virtual bool rewindSource() = 0;

private:
    size_t readDirect(float* out, size_t frames);
    size_t readResampled(float* out, size_t frames);
    bool fetchSourceFrame(float frame[2]);

    std::string path_;
    int rate_;
    int channels_;
    std::vector<float> scratch_; // source frames waiting to be converted
    size_t scratchUsed_ = 0;
    size_t scratchFilled_ = 0;
    // Linear interpolation between two source frames.
    float current_[2] = {0, 0};
    float next_[2] = {0, 0};
    double fraction_ = 0;
    bool primed_ = false;
    bool sourceEnded_ = false;
};

} // namespace glimbo
