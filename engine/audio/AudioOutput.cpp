// SDL's audio device and the WAV file writer.
#include "engine/audio/AudioOutput.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace glimbo {

// Connects a render function to SDL's audio device and writes float stereo blocks to a 16-bit WAV
// file. An open device calls the stored function from SDL's callback until close stops it. The
// writer starts with an empty header, appends converted samples and rewrites the header after each
// block. Both open functions first close what was open before.
bool AudioDevice::open(int sampleRate, int bufferFrames, RenderFunction render) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        GLIMBO_WARN("audio: no audio driver (%s); the game is silent", SDL_GetError());
        return false;
    }
    render_ = std::move(render);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &AudioDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our float stereo to what the card takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        GLIMBO_WARN("audio: cannot open the audio device (%s); the game is silent", SDL_GetError());
        // Undoes the two steps already taken, because close returns early while device_ is 0 and
        // would leave them in place.
        render_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    GLIMBO_LOG("audio: device open on driver %s, %d Hz, %d frames a buffer", getDriverName(), have.freq,
               have.samples);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ == 0) return;
    // The device goes first: once this returns no callback is running, so render_ can be cleared
    // without pulling it from under the audio thread.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    render_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* AudioDevice::getDriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "(none)";
}

void AudioDevice::callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // SDL counts bytes, and a stereo float frame takes 8, so a 4096-byte buffer asks for 512
    // frames.
    size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    if (device->render_)
        device->render_(out, frames);
    else
        std::fill(out, out + 2 * frames, 0.0f);
}

bool WavFileWriter::open(const std::string& path, int sampleRate) {
    close();
    std::error_code ignored;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        GLIMBO_WARN("audio: cannot write the sound file %s", path.c_str());
        return false;
    }
    path_ = path;
    sampleRate_ = sampleRate;
    frames_ = 0;
    // Leaves the file position at byte 44, where the first samples go.
    if (!writeHeader()) {
        close();
        return false;
    }
    return true;
}

bool WavFileWriter::write(const float* stereo, size_t frames) {
    if (!file_) return false;
    pcm_.resize(frames * 2);
    for (size_t i = 0; i < frames * 2; ++i)
        pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
    bool ok = std::fwrite(pcm_.data(), sizeof(int16_t), pcm_.size(), file_) == pcm_.size();
    frames_ += frames;
    ok = writeHeader() && ok;
    if (!ok) GLIMBO_WARN("audio: writing %s failed", path_.c_str());
    return ok;
}

void WavFileWriter::close() {
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

bool WavFileWriter::writeHeader() {
    auto put32 = [](unsigned char* p, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto put16 = [](unsigned char* p, uint16_t v) {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
    };
    // Four bytes a frame, capped so that adding 36 below still fits 32 bits. For 100 frames this
    // is 400, and the RIFF size is 436: everything after the first 8 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames_ * 4, 0xFFFFFFFFu - 36));
    unsigned char header[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                                ' ', 16,  0,   0,   0,  1, 0,   2,   0,   0,   0,   0,   0,   0,   0,
                                0,   0,   4,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    put32(header + 4, 36 + dataBytes);
    put32(header + 24, static_cast<uint32_t>(sampleRate_));
    put32(header + 28, static_cast<uint32_t>(sampleRate_) * 4);
    put16(header + 32, 4);
    put32(header + 40, dataBytes);
    long end = std::ftell(file_);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 44, file_) == 44;
    // Returns to the end of the samples so the next block is appended. With no samples yet, the
    // position is already right after the header.
    if (end > 44) ok = std::fseek(file_, end, SEEK_SET) == 0 && ok;
    std::fflush(file_);
    return ok;
}

} // namespace glimbo
