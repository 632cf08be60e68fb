// PNG reading and writing for the content tools, through libpng's simplified API (format RGBA, 8 bits).
#include "tools/common/Image.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace glimbo::tools {

bool parseColour(const std::string& text, Rgba& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    uint8_t channels[4] = {0, 0, 0, 255};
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

bool Image::loadPng(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        GLIMBO_ERROR("cannot read PNG %s: %s", path.c_str(), png.message);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<Rgba> pixels(size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        GLIMBO_ERROR("cannot decode PNG %s: %s", path.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    width_ = int(png.width);
    height_ = int(png.height);
    pixels_ = std::move(pixels);
    return true;
}

bool Image::savePng(const std::string& path) const {
    png_image png;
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
