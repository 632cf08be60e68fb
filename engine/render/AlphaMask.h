// The alpha of a picture, one byte a pixel, for touch tests on irregular shapes (a piece of
// furniture takes a touch only where it is drawn).
//
// Textures keep no pixels, so a mask is made from the picture's source when a hit test first needs
// it (Texture2D::alphaMask, Sprite::alphaAt) and kept with the texture from then on. A picture
// without alpha keeps no bytes: every pixel is opaque.
//
//     // still furniture: take the touch where the picture is at least a quarter opaque
//     bool hit = sprite->alphaAt(sprite->convertToNodeSpace(touch->getLocation())) >= 64;
//
// Sprite::alphaAt maps a point of the sprite (its frame in a sheet, flips, trimming) to the
// texture's pixels and answers 0 anywhere outside the picture, reading nothing there.
#pragma once

#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glimbo {

class Image;

class AlphaMask : public Ref {
public:
    // Null for an empty picture.
    static RefPtr<AlphaMask> create(const Image& image);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // The alpha at a pixel, rows counted from the top of the picture; 0 outside it.
    uint8_t alphaAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return alpha_.empty() ? 255 : alpha_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x];
    }
    size_t getBytes() const { return alpha_.size(); }

private:
    AlphaMask() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> alpha_; // empty: opaque
};

} // namespace glimbo
