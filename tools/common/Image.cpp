// PNG reading and writing for the content tools (RGBA, 8 bits, straight alpha in memory).
#include "tools/common/Image.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <png.h>

namespace glimbo::tools {

// Holds the pixel operations and PNG reading and writing of the tools' picture type. Pixels sit
// row by row in one vector, and copying, blending and extruding clip against the target before
// writing through at(), which does no range check. loadPng() and saveGamePng() run libpng in small
// steps that return false after an error jump, while the calling method keeps the buffers and
// frees the structs. Colours stay straight in memory: loading divides the alpha out of a marked
// file, saveGamePng() multiplies it in, and savePng() writes the pixels as they are.
bool parseColour(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    // "#ff800040" gives 255, 128, 0 and 64; with seven characters the fourth channel keeps its
    // 255. out is written only after the last pair, so a caller's default survives a failure.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        char pair[3] = {text[i], text[i + 1], 0};
        char* end = nullptr;
        long value = std::strtol(pair, &end, 16);
        if (end != pair + 2) return false;
        channels[c] = uint8_t(value);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Negative sizes become 0. The pixel count uses the members, which are declared before pixels_ and
// so already hold the clamped sizes; new pixels are transparent black.
Image::Image(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(size_t(width_) * size_t(height_)) {}

void Image::copyFrom(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= height_) continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx;
            if (dx >= 0 && dx < width_) at(dx, dy) = src.at(sx, sy);
        }
    }
}

// Each colour is weighted by its share of the resulting alpha oa: white at alpha 128 over opaque
// black gives oa 1 and 128 per channel. Positions outside the picture are ignored, so callers may
// pass them unclipped.
void Image::blendPixel(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    Rgba& d = at(x, y);
    float sa = c.a / 255.0f;
    float da = d.a / 255.0f;
    float oa = sa + da * (1.0f - sa);
    if (oa <= 0.0f) return;
    auto mix = [&](uint8_t s, uint8_t dst) {
        return uint8_t(std::clamp((s * sa + dst * da * (1.0f - sa)) / oa + 0.5f, 0.0f, 255.0f));
    };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f))};
}

void Image::blendFrom(const Image& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx) {
            Rgba c = src.at(sx, sy);
            c.a = uint8_t(std::clamp(c.a * opacity + 0.5f, 0.0f, 255.0f));
            blendPixel(x + sx, y + sy, c);
        }
}

void Image::fill(Rgba colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

// Each border pixel copies the nearest pixel of the rectangle, which itself is never written, so
// the order of the loops does not matter. With x 10, w 4 and border 2, columns 8 and 9 repeat
// column 10, and 14 and 15 repeat 13.
void Image::extrude(int x, int y, int w, int h, int border) {
    if (w <= 0 || h <= 0) return;
    for (int dy = y - border; dy < y + h + border; ++dy) {
        if (dy < 0 || dy >= height_) continue;
        int sy = std::clamp(dy, y, y + h - 1);
        for (int dx = x - border; dx < x + w + border; ++dx) {
            if (dx < 0 || dx >= width_) continue;
            bool inside = dx >= x && dx < x + w && dy >= y && dy < y + h;
            if (!inside) at(dx, dy) = at(std::clamp(dx, x, x + w - 1), sy);
        }
    }
}

namespace {

// How a picture is marked whose colours are already multiplied by alpha; the game's Image reads it.
constexpr const char* kAlphaModeKey = "AlphaMode";
constexpr const char* kPremultiplied = "premultiplied";

struct PngFile {
    FILE* file = nullptr;
    ~PngFile() {
        if (file) std::fclose(file);
    }
};

// libpng's error callback must not return, so this jumps to the setjmp of the step that is
// running; each step therefore sets its own before it calls libpng.
void pngError(png_structp png, png_const_charp message) {
    GLIMBO_ERROR("PNG: %s", message);
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp, so each step that calls it is a function of its own whose C++
// objects all live in the caller.
bool readPngInfo(png_structp png, png_infop info, FILE* file, png_uint_32& width, png_uint_32& height,
                 bool& premultiplied) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    // These conversions bring palette, grey, 16-bit and alpha-less files to four bytes a pixel,
    // the layout of the Rgba rows that loadPng() passes in. They must be set before
    // png_read_update_info.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i)
        if (std::strcmp(texts[i].key, kAlphaModeKey) == 0 && texts[i].text &&
            std::strcmp(texts[i].text, kPremultiplied) == 0)
            premultiplied = true;
    return true;
}

bool readPngRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool writePng(png_structp png, png_infop info, FILE* file, png_uint_32 width, png_uint_32 height, bool opaque,
              png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text mark{};
    // Set before png_write_info so that the mark lands ahead of the pixel data; readPngInfo()
    // looks for it when only that part of the file has been read.
    if (!opaque) {
        mark.compression = PNG_TEXT_COMPRESSION_NONE;
        mark.key = const_cast<png_charp>(kAlphaModeKey);
        mark.text = const_cast<png_charp>(kPremultiplied);
        png_set_text(png, info, &mark, 1);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

// The members change only after the whole file is decoded, so a failed load leaves the picture as
// it was.
bool Image::loadPng(const std::string& path) {
    PngFile in;
    in.file = std::fopen(path.c_str(), "rb");
    png_structp png =
        in.file ? png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_uint_32 width = 0, height = 0;
    bool premultiplied = false;
    bool ok = info && readPngInfo(png, info, in.file, width, height, premultiplied);
    std::vector<Rgba> pixels(ok ? size_t(width) * height : 0);
    std::vector<png_bytep> rows(ok ? height : 0);
    for (png_uint_32 y = 0; y < rows.size(); ++y)
        rows[y] = reinterpret_cast<png_bytep>(&pixels[size_t(y) * width]);
    ok = ok && readPngRows(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        GLIMBO_ERROR("cannot read PNG %s", path.c_str());
        return false;
    }
    // The tools work in straight alpha.
    if (premultiplied)
        for (Rgba& p : pixels) {
            // Alpha 0 would divide by zero and 255 changes nothing. Otherwise 64 at alpha 128
            // becomes (16320 + 64) / 128 = 128; min catches colours brighter than their alpha.
            if (p.a == 0 || p.a == 255) continue;
            p.r = uint8_t(std::min(255, (p.r * 255 + p.a / 2) / p.a));
            p.g = uint8_t(std::min(255, (p.g * 255 + p.a / 2) / p.a));
            p.b = uint8_t(std::min(255, (p.b * 255 + p.a / 2) / p.a));
        }
    width_ = int(width);
    height_ = int(height);
    pixels_ = std::move(pixels);
    return true;
}

// The multiplied colours go into a buffer of their own, so the picture stays straight. 200 at
// alpha 128 is stored as 25727 / 255 = 100 and reads back as 199, so saving and loading again can
// shift a colour slightly.
bool Image::saveGamePng(const std::string& path) const {
    bool opaque = std::all_of(pixels_.begin(), pixels_.end(), [](const Rgba& p) { return p.a == 255; });
    size_t channels = opaque ? 3 : 4;
    std::vector<uint8_t> bytes(pixels_.size() * channels);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        uint8_t* out = &bytes[i * channels];
        // The same rounding as the game's Image::premultiplyAlpha, so a picture looks the same
        // whichever side multiplies it.
        auto times = [&p](uint8_t c) { return uint8_t((c * p.a + 127) / 255); };
        out[0] = times(p.r);
        out[1] = times(p.g);
        out[2] = times(p.b);
        if (!opaque) out[3] = p.a;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height_));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = &bytes[y * size_t(width_) * channels];
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    png_structp png =
        out.file ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok =
        info && writePng(png, info, out.file, png_uint_32(width_), png_uint_32(height_), opaque, rows.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) GLIMBO_ERROR("cannot write PNG %s", path.c_str());
    return ok;
}

bool Image::savePng(const std::string& path) const {
    png_image png;
    // libpng's simplified API needs the struct zeroed before use. The row stride of 0 in the write
    // call means tightly packed rows, as pixels_ has.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(width_);
    png.height = png_uint_32(height_);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, pixels_.data(), 0, nullptr)) {
        GLIMBO_ERROR("cannot write PNG %s: %s", path.c_str(), png.message);
        return false;
    }
    return true;
}

} // namespace glimbo::tools
