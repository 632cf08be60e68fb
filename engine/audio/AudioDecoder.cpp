// WAV (PCM 8/16/24/32-bit and 32-bit float) and MP3 (libmpg123, asked for 16-bit samples, which every
// build of the library can give) behind one reader, plus the conversion to stereo 44100 Hz.
#include "engine/audio/AudioDecoder.h"

#include "engine/base/Log.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace glimbo {

namespace {

// Reads WAV and MP3 files as stereo float frames at one output rate. AudioDecoder::open looks at
// the first bytes and picks the decoder. From then on read pulls single frames through
// fetchSourceFrame, which refills a scratch block from the decoder's readSource and makes two
// channels of them; sources at another rate are interpolated on the way. Position is kept in three
// places, the source, the scratch block and the interpolation state, so a rewind has to reset them
// together.
constexpr size_t kScratchFrames = 1024;

uint32_t le32(const unsigned char* p) {
    // The top byte is widened to unsigned first, because shifting a byte of 128 or more by 24
    // would not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Lets the early returns close the file by themselves; unique_ptr does not call it for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class WavDecoder : public AudioDecoder {
public:
    enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32 };

    // The division drops an incomplete frame at the end of the data. It needs at least one
    // channel, which open checks beforehand.
    WavDecoder(std::string path, FilePtr file, int rate, int channels, Encoding encoding, long dataStart,
               uint32_t dataBytes)
        : AudioDecoder(std::move(path), rate, channels), file_(std::move(file)), encoding_(encoding),
          dataStart_(dataStart), bytesPerFrame_(bytesPerSample(encoding) * static_cast<size_t>(channels)),
          totalFrames_(dataBytes / bytesPerFrame_) {}

    static size_t bytesPerSample(Encoding encoding) {
        switch (encoding) {
        case Encoding::Unsigned8:
            return 1;
        case Encoding::Signed16:
            return 2;
        case Encoding::Signed24:
            return 3;
        default:
            return 4;
        }
    }

    // Walks the chunks to "fmt " and "data"; null (logged) when either is missing or unreadable.
    static std::unique_ptr<AudioDecoder> open(const std::string& path, FilePtr file) {
        unsigned char header[12];
        if (std::fread(header, 1, 12, file.get()) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
            std::memcmp(header + 8, "WAVE", 4) != 0)
            return fail(path, "not a RIFF/WAVE file");
        int rate = 0, channels = 0;
        Encoding encoding = Encoding::Signed16;
        bool haveFormat = false;
        for (;;) {
            unsigned char chunk[8];
            // Running out of chunks ends the walk here, so a file without sound data cannot loop
            // for ever.
            if (std::fread(chunk, 1, 8, file.get()) != 8) return fail(path, "no data chunk");
            // The size leaves out the pad byte that follows an odd-sized chunk; the skip over
            // unknown chunks adds it, so a size of 5 moves on by 6.
            uint32_t size = le32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                unsigned char fmt[40] = {};
                // Reads no more than the buffer holds, however large the chunk claims to be; the
                // rest is skipped below.
                size_t wanted = std::min<uint32_t>(size, sizeof fmt);
                if (size < 16 || std::fread(fmt, 1, wanted, file.get()) != wanted)
                    return fail(path, "short format chunk");
                if (size > wanted) std::fseek(file.get(), static_cast<long>(size - wanted), SEEK_CUR);
                unsigned tag = le16(fmt);
                // The sub-format starts at byte 24 and its first two bytes are the tag, hence the
                // need for 26 bytes.
                if (tag == 0xFFFE && wanted >= 26) tag = le16(fmt + 24); // extensible: the sub-format's tag
                channels = le16(fmt + 2);
                rate = static_cast<int>(le32(fmt + 4));
                unsigned bits = le16(fmt + 14);
                if (tag == 1 && bits == 8)
                    encoding = Encoding::Unsigned8;
                else if (tag == 1 && bits == 16)
                    encoding = Encoding::Signed16;
                else if (tag == 1 && bits == 24)
                    encoding = Encoding::Signed24;
                else if (tag == 1 && bits == 32)
                    encoding = Encoding::Signed32;
                else if (tag == 3 && bits == 32)
                    encoding = Encoding::Float32;
                else
                    return fail(path, "unsupported sample format");
                if (channels < 1 || rate < 1000 || rate > 384000)
                    return fail(path, "bad channel count or rate");
                haveFormat = true;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                // Without the format the bytes could not be divided into frames or converted.
                if (!haveFormat) return fail(path, "data before format");
                // Taken before the file is moved into the decoder, and kept there as the place to
                // rewind to.
                long start = std::ftell(file.get());
                return std::make_unique<WavDecoder>(path, std::move(file), rate, channels, encoding, start,
                                                    size);
            } else if (std::fseek(file.get(), static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) {
                return fail(path, "truncated chunk");
            }
        }
    }

protected:
    size_t readSource(float* out, size_t frames) override {
        // Stops at the end of the data chunk, so that chunks stored after it are not played as
        // sound.
        frames = std::min(frames, totalFrames_ - framesRead_);
        bytes_.resize(frames * bytesPerFrame_);
        // With a whole frame as the unit, fread counts complete frames; a file cut short of its
        // declared size simply yields fewer.
        size_t got = std::fread(bytes_.data(), bytesPerFrame_, frames, file_.get());
        framesRead_ += got;
        const unsigned char* p = bytes_.data();
        size_t samples = got * static_cast<size_t>(getSourceChannels());
        for (size_t i = 0; i < samples; ++i) {
            switch (encoding_) {
            case Encoding::Unsigned8:
                // Eight-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
                // 127/128.
                out[i] = (p[0] - 128) / 128.0f, p += 1;
                break;
            case Encoding::Signed16:
                // The cast restores the sign: 0x8000 is 32768 unsigned, but -32768 here, which
                // gives -1.
                out[i] = static_cast<int16_t>(le16(p)) / 32768.0f, p += 2;
                break;
            case Encoding::Signed24:
                // The three bytes go into the upper part of a 32-bit value, so the sign bit lands
                // in the right place and the 32-bit divisor fits: 00 00 80 gives -1.
                out[i] =
                    static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) / 2147483648.0f;
                p += 3;
                break;
            case Encoding::Signed32:
                out[i] = static_cast<int32_t>(le32(p)) / 2147483648.0f, p += 4;
                break;
            case Encoding::Float32: {
                uint32_t bits = le32(p);
                // Copies the bit pattern; a cast would convert the integer's value instead.
                std::memcpy(&out[i], &bits, 4);
                p += 4;
                break;
            }
            }
        }
        return got;
    }

    bool rewindSource() override {
        // The count must go back with the file position, or readSource would still think the data
        // used up.
        framesRead_ = 0;
        return std::fseek(file_.get(), dataStart_, SEEK_SET) == 0;
    }

private:
    static std::unique_ptr<AudioDecoder> fail(const std::string& path, const char* why) {
        GLIMBO_WARN("audio: %s: %s", path.c_str(), why);
        return nullptr;
    }

    FilePtr file_;
    Encoding encoding_;
    long dataStart_;
    // Must stay declared before totalFrames_: members are initialised in this order, and that one
    // divides by this one.
    size_t bytesPerFrame_;
    size_t totalFrames_;
    size_t framesRead_ = 0;
    std::vector<unsigned char> bytes_;
};

// Owns the mpg123 handle from construction on; open releases it itself on the failures before
// that.
class Mp3Decoder : public AudioDecoder {
public:
    Mp3Decoder(std::string path, mpg123_handle* handle, int rate, int channels)
        : AudioDecoder(std::move(path), rate, channels), handle_(handle) {}
    ~Mp3Decoder() override {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }

    static std::unique_ptr<AudioDecoder> open(const std::string& path) {
        static std::once_flag initialised;
        // Runs the library's set-up once per process, even when several threads open their first
        // file together.
        std::call_once(initialised, [] { mpg123_init(); });
        int error = MPG123_OK;
        mpg123_handle* handle = mpg123_new(nullptr, &error);
        if (!handle) {
            GLIMBO_WARN("audio: %s: cannot start the MP3 decoder (%s)", path.c_str(),
                        mpg123_plain_strerror(error));
            return nullptr;
        }
        // Keeps the library from printing its own messages; errors are reported through the log
        // instead.
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Every rate, mono or stereo, always as 16-bit samples.
        mpg123_format_none(handle);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_open(handle, path.c_str()) != MPG123_OK ||
            mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) {
            GLIMBO_WARN("audio: %s: not a readable MP3 (%s)", path.c_str(), mpg123_strerror(handle));
            mpg123_close(handle);
            mpg123_delete(handle);
            return nullptr;
        }
        // The format is fixed from here on, even if a later frame claims another.
        mpg123_format_none(handle);
        // Leaves this one format allowed, so the rate and channel count handed to the constructor
        // stay true for the whole file.
        mpg123_format(handle, rate, channels, encoding);
        return std::make_unique<Mp3Decoder>(path, handle, static_cast<int>(rate), channels);
    }

protected:
    size_t readSource(float* out, size_t frames) override {
        size_t channels = static_cast<size_t>(getSourceChannels());
        samples_.resize(frames * channels);
        size_t wanted = samples_.size() * sizeof(int16_t), have = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(samples_.data());
        // One call may deliver less than asked, so it goes on until the block is full or the
        // stream has ended.
        while (have < wanted && !ended_) {
            size_t done = 0;
            int result = mpg123_read(handle_, bytes + have, wanted - have, &done);
            // Added before the result is examined, because the call that reports the end may still
            // have delivered data.
            have += done;
            // A new-format result is neither an end nor an error; the loop just reads on.
            if (result == MPG123_DONE) {
                ended_ = true;
            } else if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                GLIMBO_WARN("audio: %s: decoding stopped (%s)", getPath().c_str(), mpg123_strerror(handle_));
                // An error counts as the end: what was decoded so far is still returned, and later
                // reads give nothing until a rewind.
                ended_ = true;
            }
        }
        // Bytes to whole frames: 4096 bytes of stereo are 1024 frames.
        size_t got = have / (sizeof(int16_t) * channels);
        for (size_t i = 0; i < got * channels; ++i)
            out[i] = samples_[i] / 32768.0f;
        return got;
    }

    bool rewindSource() override {
        ended_ = false;
        // A seek returns the new position, or a negative number on failure.
        if (mpg123_seek(handle_, 0, SEEK_SET) >= 0) return true;
        GLIMBO_WARN("audio: %s: cannot rewind (%s)", getPath().c_str(), mpg123_strerror(handle_));
        return false;
    }

private:
    mpg123_handle* handle_;
    std::vector<int16_t> samples_;
    bool ended_ = false;
};

} // namespace

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        GLIMBO_WARN("audio: cannot open %s", path.empty() ? "(no file)" : path.c_str());
        return nullptr;
    }
    unsigned char magic[12] = {};
    size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // The WAV reader checks the header again from the start of the file.
    std::rewind(file.get());
    if (got == sizeof magic && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0)
        return WavDecoder::open(path, std::move(file));
    // The MP3 library opens the path itself, so this handle is closed first. Everything that is
    // not RIFF/WAVE goes this way, including files shorter than 12 bytes.
    file.reset();
    return Mp3Decoder::open(path);
}

AudioDecoder::AudioDecoder(std::string path, int rate, int channels)
    : path_(std::move(path)), rate_(rate), channels_(channels) {}

size_t AudioDecoder::read(float* out, size_t frames) {
    return rate_ == kOutputRate ? readDirect(out, frames) : readResampled(out, frames);
}

bool AudioDecoder::rewind() {
    // Equal counters make the next fetch refill, which discards frames decoded before the rewind.
    scratchUsed_ = scratchFilled_ = 0;
    fraction_ = 0;
    primed_ = sourceEnded_ = false;
    return rewindSource();
}

size_t AudioDecoder::readDirect(float* out, size_t frames) {
    size_t done = 0;
    float frame[2];
    while (done < frames && fetchSourceFrame(frame)) {
        out[2 * done] = frame[0];
        out[2 * done + 1] = frame[1];
        ++done;
    }
    return done;
}

size_t AudioDecoder::readResampled(float* out, size_t frames) {
    if (!primed_) {
        primed_ = true;
        if (!fetchSourceFrame(current_)) return 0;
        // A sound of one frame has no neighbour to blend with, so the frame is used twice.
        if (!fetchSourceFrame(next_)) std::copy(current_, current_ + 2, next_), sourceEnded_ = true;
    }
    // Source frames to advance for each output frame: 0.5 for 22050 Hz, about 2.18 for 96000 Hz.
    const double step = static_cast<double>(rate_) / kOutputRate;
    size_t done = 0;
    while (done < frames) {
        if (sourceEnded_ && fraction_ >= 1.0) break;
        // The output lies between current_ and next_ by this fraction. At 22050 Hz, the samples 0
        // and 1 come out as 0, 0.5, 1.
        auto t = static_cast<float>(fraction_);
        out[2 * done] = current_[0] + (next_[0] - current_[0]) * t;
        out[2 * done + 1] = current_[1] + (next_[1] - current_[1]) * t;
        ++done;
        fraction_ += step;
        // A loop because a step above 1 can pass several source frames at once. The fraction left
        // over is kept between calls, so block boundaries leave no jump.
        while (fraction_ >= 1.0 && !sourceEnded_) {
            fraction_ -= 1.0;
            std::copy(next_, next_ + 2, current_);
            if (!fetchSourceFrame(next_)) sourceEnded_ = true; // the last frame plays out, then stop
        }
    }
    return done;
}

// Gives false at the end without touching frame, which lets readResampled hold the last value in
// next_.
bool AudioDecoder::fetchSourceFrame(float frame[2]) {
    const size_t channels = static_cast<size_t>(channels_);
    if (scratchUsed_ == scratchFilled_) {
        scratch_.resize(kScratchFrames * channels);
        scratchFilled_ = readSource(scratch_.data(), kScratchFrames);
        scratchUsed_ = 0;
        if (scratchFilled_ == 0) return false;
    }
    const float* source = scratch_.data() + scratchUsed_ * channels;
    frame[0] = source[0];
    // Mono goes to both sides; with more than two channels the first two are used and the rest
    // ignored.
    frame[1] = channels > 1 ? source[1] : source[0];
    ++scratchUsed_;
    return true;
}

} // namespace glimbo
