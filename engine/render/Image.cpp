// PNG and JPEG decoding and encoding for Image.
//
// libpng and libjpeg report fatal errors by longjmp; each decoder keeps its C++ objects outside the
// setjmp scope so that a jump back leaks nothing and destroys nothing half-built.
#include "engine/render/Image.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace glimbo {

// Turns PNG and JPEG bytes into an Image's pixel buffer and back, and checks such bytes without
// decoding them. Loading tells the format by its leading bytes, empties the image and hands over
// to the matching decoder, which sets the width and height only once the pixels are in, so a
// failed load leaves an image that isValid() rejects. The encoders read the same buffer and return
// an empty vector on failure, which saveToFile takes as nothing to write. The probe functions walk
// the file structure on their own and touch no Image.
RefPtr<Image> Image::create(int width, int height, Color4B fill) {
    RefPtr<Image> image(new Image());
    // Negative sides count as 0, since a negative int turned into size_t would ask for a huge
    // buffer. A -5 x 10 request gives 0 bytes, initWithRawData refuses it, and the caller gets an
    // empty image, not a null pointer.
    std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
    image->initWithRawData(width, height, std::move(pixels));
    return image;
}

// The size is tested before any byte is read, so an empty buffer is simply Unknown. Only the
// signature is looked at; the rest of the data may still be broken.
Image::Format Image::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return Format::Jpeg;
    return Format::Unknown;
}

// Back to the state of a new image. The decoders count on this: decodePng only ever sets
// premultiplied_ to true and decodeJpeg does not set it at all, so a reused image would otherwise
// keep the old flag.
void Image::clear() {
    width_ = height_ = 0;
    channels_ = 4;
    premultiplied_ = false;
    pixels_.clear();
}

namespace {

// Longest side that probe and both decoders accept. A full 16384 x 16384 RGBA picture takes 1 GiB.
constexpr int kMaxSide = 16384;

// The bytes 00 00 01 02 give 258. Each byte is widened before its shift, because a byte of 0x80 or
// more shifted by 24 does not fit a signed int.
uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
unsigned bigEndian16(const uint8_t* p) {
    return unsigned(p[0]) << 8 | p[1];
}

// Every chunk whole with a good checksum, IHDR first and IEND last.
const char* probePng(const uint8_t* data, size_t size, int& width, int& height) {
    size_t at = 8;
    bool first = true;
    // 12 is the smallest chunk: length, type and checksum of 4 bytes each. An IHDR with its 13
    // data bytes takes 25, so the chunk after it starts at 8 + 25 = 33.
    while (at + 12 <= size) {
        uint32_t length = bigEndian32(data + at);
        // The loop condition keeps size - at - 12 from going below zero; adding length to at
        // instead could wrap where size_t has 32 bits.
        if (length > size - at - 12) return "cut short";
        const uint8_t* type = data + at + 4;
        // The checksum covers the type and the data but not the length field, hence length + 4
        // from the type onwards.
        uint32_t crc = static_cast<uint32_t>(crc32(0, type, length + 4));
        if (crc != bigEndian32(type + 4 + length)) return "a chunk's checksum is wrong";
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return "no header";
            // Clamped before the cast: 0xffffffff would become -1 as an int. Here it becomes
            // 16385, one past the limit, and probe reports an unsupported size.
            width = static_cast<int>(std::min<uint32_t>(bigEndian32(type + 4), kMaxSide + 1));
            height = static_cast<int>(std::min<uint32_t>(bigEndian32(type + 8), kMaxSide + 1));
            first = false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return nullptr;
        at += 12 + static_cast<size_t>(length);
    }
    return "cut short";
}

// The frame header gives the size; the end-of-image marker must be there.
const char* probeJpeg(const uint8_t* data, size_t size, int& width, int& height) {
    size_t at = 2;
    bool sized = false;
    while (!sized) {
        while (at < size && data[at] == 0xff && at + 1 < size && data[at + 1] == 0xff)
            ++at; // fill bytes
        if (at + 4 > size || data[at] != 0xff) return "cut short";
        uint8_t marker = data[at + 1];
        // A segment's length counts its own two bytes but not the two marker bytes. So less than 2
        // is invalid, and a length of 16 puts the next marker 18 bytes further on.
        unsigned length = bigEndian16(data + at + 2);
        if (length < 2 || at + 2 + length > size) return "cut short";
        // Markers c0 to cf are frame headers, except c4 (Huffman tables), c8 (reserved) and cc
        // (arithmetic coding conditions).
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (marker == 0xda) return "no frame header";
        if (frame) {
            // Seven bytes reach just to the end of the width: length 2, precision 1, height 2,
            // width 2. Height comes before width.
            if (length < 7) return "no frame header";
            height = static_cast<int>(bigEndian16(data + at + 5));
            width = static_cast<int>(bigEndian16(data + at + 7));
            sized = true;
        }
        at += 2 + length;
    }
    // Some writers leave a few bytes after the end marker.
    size_t from = size > 64 ? size - 64 : 0;
    // Searches backwards with i on the second byte of a pair, so i > from also keeps i - 1 inside
    // the data. It does not go back past the frame header, whose end is at.
    for (size_t i = size - 1; i > from && i >= at; --i)
        if (data[i - 1] == 0xff && data[i] == 0xd9) return nullptr;
    return "cut short";
}

} // namespace

bool Image::probe(const uint8_t* data, size_t size, int& width, int& height, const std::string& name) {
    width = height = 0;
    const char* problem = nullptr;
    switch (detectFormat(data, size)) {
    case Format::Png:
        problem = probePng(data, size, width, height);
        break;
    case Format::Jpeg:
        problem = probeJpeg(data, size, width, height);
        break;
    case Format::Unknown:
        problem = "neither PNG nor JPEG";
        break;
    }
    // A JPEG header can state sides from 0 to 65535, so the limits are applied here for both
    // formats.
    if (!problem && (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide))
        problem = "unsupported size";
    if (problem) {
        GLIMBO_WARN("Image: %s is not a whole picture (%s)", name.c_str(), problem);
        width = height = 0;
        return false;
    }
    return true;
}

bool Image::initWithImageData(const uint8_t* data, size_t size, const std::string& name) {
    clear();
    switch (detectFormat(data, size)) {
    case Format::Png:
        return decodePng(data, size, name);
    case Format::Jpeg:
        return decodeJpeg(data, size, name);
    case Format::Unknown:
        break;
    }
    GLIMBO_WARN("Image: %s is neither PNG nor JPEG (%zu bytes)", name.c_str(), size);
    return false;
}

// A missing file and an empty one both arrive as no bytes and give the same log line. Either way
// the previous picture is dropped.
bool Image::initWithImageFile(const std::string& path) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        GLIMBO_WARN("Image: cannot read %s", path.c_str());
        clear();
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size(), path);
}

bool Image::initWithRawData(int width, int height, std::vector<uint8_t> pixels, int channels,
                            bool premultiplied) {
    // The buffer must match exactly: 2 x 2 RGB needs 12 bytes, and 16 are refused. The sign tests
    // come first, so a negative side never reaches the multiplication.
    bool fits = (channels == 3 || channels == 4) && width > 0 && height > 0 &&
                pixels.size() == static_cast<size_t>(width) * height * channels;
    clear();
    if (!fits) {
        GLIMBO_WARN("Image: raw data of %zu bytes does not fit %d x %d x %d", pixels.size(), width, height,
                    channels);
        return false;
    }
    width_ = width;
    height_ = height;
    channels_ = channels;
    // RGB pixels have no alpha to be multiplied by, so the flag is dropped for them.
    premultiplied_ = premultiplied && channels == 4;
    pixels_ = std::move(pixels);
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // In an RGB picture 100 wide, pixel (5, 2) starts at byte (2 x 100 + 5) x 3 = 615.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    return {p[0], p[1], p[2], channels_ == 4 ? p[3] : uint8_t{255}};
}

// The colour is stored as given, with no blending or multiplying. In a premultiplied picture the
// caller has to pass a premultiplied colour.
void Image::setPixel(int x, int y, Color4B color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * channels_];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    if (channels_ == 4) p[3] = color.a;
}

void Image::premultiplyAlpha() {
    if (channels_ != 4 || premultiplied_) return;
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 100 at alpha 130 is 13000 / 255 = 50.98 and becomes 51,
        // where plain division would give 50.
        for (size_t c = 0; c < 3; ++c)
            pixels_[i + c] = static_cast<uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

void Image::fillRect(int x, int y, int width, int height, Color4B color) {
    // Clipped to the picture before the loop: x = -2 with width 5 fills columns 0 to 2. A zero or
    // negative size fills nothing.
    for (int row = std::max(y, 0); row < std::min(y + height, height_); ++row)
        for (int col = std::max(x, 0); col < std::min(x + width, width_); ++col)
            setPixel(col, row, color);
}

// ---- PNG

namespace {

// A read position in the caller's bytes. It owns nothing, so the data must stay alive until
// decoding ends.
struct PngReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// libpng expects exactly `length` bytes or an error. png_error does not return, so the copy is not
// reached when the data runs out.
void readPngBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader->offset + length > reader->size) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

void pngWarning(png_structp, png_const_charp) {}

// How the content pipeline marks a PNG whose colours it has already multiplied by alpha.
constexpr const char* kAlphaModeKey = "AlphaMode";
constexpr const char* kPremultiplied = "premultiplied";

// libpng does not allow an error handler to return. The text goes into the caller's string before
// the jump, for the log line written at the setjmp.
void pngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text) *text = message;
    png_longjmp(png, 1);
}

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace

bool Image::decodePng(const uint8_t* data, size_t size, const std::string& name) {
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngReader reader{data, size, 0};
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        GLIMBO_WARN("Image: %s is a broken PNG (%s)", name.c_str(), error.c_str());
        clear();
        return false;
    }
    png_set_read_fn(png, &reader, readPngBytes);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Checked before the pixel buffer is allocated. Raising a libpng error reuses the clean-up in
    // the setjmp branch.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        png_error(png, "unsupported size");
    // A tRNS chunk gives transparency to palette, grey or RGB pictures that have no alpha channel
    // of their own.
    bool alpha =
        (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    channels_ = alpha ? 4 : 3;
    png_textp texts = nullptr;
    int textCount = 0;
    // png_read_info stops at the image data, so only text chunks placed before it are seen here.
    // The array belongs to `info`.
    png_get_text(png, info, &texts, &textCount);
    for (int i = 0; i < textCount; ++i)
        if (alpha && std::strcmp(texts[i].key, kAlphaModeKey) == 0 && texts[i].text &&
            std::strcmp(texts[i].text, kPremultiplied) == 0)
            premultiplied_ = true;
    // The transforms bring every colour type to 8-bit RGB or RGBA: palettes, low bit depths and
    // tRNS are expanded, 16-bit samples cut to 8, grey spread over three channels. The stride
    // below relies on that layout.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (alpha) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow the transforms and come before the first row is read, since it puts them into
    // effect.
    png_read_update_info(png, info);
    size_t stride = static_cast<size_t>(width) * channels_;
    // The row pointers point into this buffer, so it must not be resized until the image has been
    // read.
    pixels_.assign(stride * height, 0);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = &pixels_[y * stride];
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so a file cut off behind its last row still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    return true;
}

std::vector<uint8_t> Image::encodePng() const {
    std::vector<uint8_t> out;
    if (!isValid()) return out;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> rows(height_);
    for (int y = 0; y < height_; ++y)
        rows[y] = const_cast<png_bytep>(&pixels_[static_cast<size_t>(y) * width_ * channels_]);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        GLIMBO_WARN("Image: PNG encoding failed (%s)", error.c_str());
        out.clear();
        return out;
    }
    // No flush callback is needed, as the output only grows a vector.
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_IHDR(png, info, width_, height_, 8, channels_ == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text mark{};
    // The mark must be set before png_write_info, which puts it ahead of the pixels where
    // decodePng looks for it. Saving and loading thus keeps the flag.
    if (premultiplied_) {
        mark.compression = PNG_TEXT_COMPRESSION_NONE;
        mark.key = const_cast<png_charp>(kAlphaModeKey);
        mark.text = const_cast<png_charp>(kPremultiplied);
        png_set_text(png, info, &mark, 1);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---- JPEG

namespace {

// `manager` must stay the first member: libjpeg only knows its address, and jpegErrorExit casts
// that back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

} // namespace

bool Image::decodeJpeg(const uint8_t* data, size_t size, const std::string& name) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegSilence;
    error.message[0] = '\0';
    pixels_.clear();
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        GLIMBO_WARN("Image: %s is a broken JPEG (%s)", name.c_str(), error.message);
        clear();
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from `data` without copying it, so the bytes must stay valid until
    // decompression ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must sit between reading the header, which picks a default, and starting. Grey pictures come
    // out as RGB; a colour space libjpeg cannot convert to RGB, such as CMYK, ends in the error
    // branch.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kMaxSide ||
        info.output_height > kMaxSide) {
        std::snprintf(error.message, sizeof(error.message), "unsupported size");
        std::longjmp(error.jump, 1);
    }
    pixels_.assign(static_cast<size_t>(info.output_width) * info.output_height * 3, 0);
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out afresh
    // each time round.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &pixels_[static_cast<size_t>(info.output_scanline) * info.output_width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A JPEG cut short decodes as grey rows with a warning; treat it as broken like a short PNG.
    bool truncated = error.manager.num_warnings > 0;
    jpeg_finish_decompress(&info);
    int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    if (truncated) {
        GLIMBO_WARN("Image: %s is a truncated JPEG", name.c_str());
        clear();
        return false;
    }
    width_ = width;
    height_ = height;
    channels_ = 3;
    return true;
}

std::vector<uint8_t> Image::encodeJpeg(int quality) const {
    std::vector<uint8_t> out;
    if (!isValid()) return out;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long bufferSize = 0;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        GLIMBO_WARN("Image: JPEG encoding failed (%s)", error.message);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output with malloc and may replace it as it grows, so it is released
    // with free, not delete.
    jpeg_mem_dest(&info, &buffer, &bufferSize);
    info.image_width = width_;
    info.image_height = height_;
    info.input_components = channels_;
    // The alpha byte is skipped, not blended: a transparent pixel is saved with whatever colour it
    // holds.
    info.in_color_space = channels_ == 4 ? JCS_EXT_RGBA : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(&pixels_[static_cast<size_t>(info.next_scanline) * width_ * channels_]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer address and size are final only after jpeg_finish_compress.
    out.assign(buffer, buffer + bufferSize);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

bool Image::saveToFile(const std::string& path, int jpegQuality) const {
    // Suffixes must be given in lower case, as only the path is lowered: "Photo.JPG" matches
    // ".jpg".
    auto endsWith = [&path](const char* suffix) {
        size_t n = std::strlen(suffix);
        if (path.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != suffix[i])
                return false;
        return true;
    };
    std::vector<uint8_t> bytes =
        endsWith(".jpg") || endsWith(".jpeg") ? encodeJpeg(jpegQuality) : encodePng();
    if (bytes.empty()) {
        GLIMBO_WARN("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // Opening empties an existing file, so the encoding is done first and a failed one leaves the
    // old file alone.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        GLIMBO_WARN("Image: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace glimbo
