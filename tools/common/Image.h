// An 8-bit RGBA picture in memory, read from and written to PNG with libpng. The content tools build every
// sheet, font page and contact sheet in one of these. Pixels are straight (not premultiplied) alpha in
// memory; a PNG the pipeline marked premultiplied is turned back to straight when it is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glimbo::tools {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// "#rrggbb" or "#rrggbbaa"; false on anything else.
bool parseColour(const std::string& text, Rgba& out);

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    Rgba& at(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    const Rgba& at(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Copies src unchanged (no blending) with its top left at (x, y); parts outside are dropped.
    void copyFrom(const Image& src, int x, int y);
    // Draws src over this picture with "over" blending, src's alpha scaled by opacity.
    void blendFrom(const Image& src, int x, int y, float opacity = 1.0f);
    void blendPixel(int x, int y, Rgba colour);
    void fill(Rgba colour);

    // Repeats the outermost rows and columns of the rectangle (x, y, w, h) outwards by `border` pixels, so
    // linear filtering at a sprite's edge samples its own colour instead of a neighbour's.
    void extrude(int x, int y, int w, int h, int border);

    bool loadPng(const std::string& path);
    // A plain RGBA PNG, straight alpha (for people and other programs to look at).
    bool savePng(const std::string& path) const;
    // The PNG as the game uploads it without touching the pixels: RGB when no pixel is transparent,
    // else RGBA with the colours multiplied by alpha and the tEXt mark "AlphaMode" = "premultiplied".
    bool saveGamePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

} // namespace glimbo::tools
