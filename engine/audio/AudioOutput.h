// Where the mix goes: the sound card through SDL's audio device, or a WAV file written as frames advance.
//
// The device pulls: SDL calls the render function on its own thread whenever it needs more sound. SDL
// is asked for float stereo at 44100 Hz and converts to whatever the card takes. With the environment
// variable SDL_AUDIODRIVER=dummy the device exists without a sound card (headless runs), and the
// render function is still called at the real-time rate.
//
// The file is pushed: the owner writes each block it mixes, so a headless run writes exactly the
// virtual time it played. The header's sizes are brought up to date after every block, so the file is
// a valid WAV even if the program is killed before it closes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class AudioDevice {
public:
    // Fills `frames` stereo frames (2 floats each).
    using RenderFunction = std::function<void(float* out, size_t frames)>;

    AudioDevice() = default;
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // False (logged) when SDL has no audio driver or device. `bufferFrames` sets the latency.
    bool open(int sampleRate, int bufferFrames, RenderFunction render);
    // Waits for a callback that is running to finish; the render function is not called after this.
    void close();
    bool isOpen() const { return device_ != 0; }
    const char* getDriverName() const;

private:
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    RenderFunction render_;
};

class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter() { close(); }
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // A 16-bit stereo PCM file; false (logged) when it cannot be created.
    bool open(const std::string& path, int sampleRate);
    // Stereo frames, 2 floats each, clamped into 16 bits.
    bool write(const float* stereo, size_t frames);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    uint64_t getFramesWritten() const { return frames_; }

private:
    bool writeHeader();

    std::FILE* file_ = nullptr;
    std::string path_;
    int sampleRate_ = 0;
    uint64_t frames_ = 0;
    std::vector<int16_t> pcm_;
};

} // namespace glimbo
