// Alpha masks from decoded pictures.
#include "engine/render/AlphaMask.h"

#include "engine/render/Image.h"

namespace glimbo {

RefPtr<AlphaMask> AlphaMask::create(const Image& image) {
    if (!image.isValid()) return nullptr;
    RefPtr<AlphaMask> mask(new AlphaMask());
    mask->width_ = image.getWidth();
    mask->height_ = image.getHeight();
    // An opaque picture leaves alpha_ empty, which alphaAt reads as 255 at every pixel, so width_
    // and height_ have to be set before this return.
    if (image.isOpaque()) return mask;
    const std::vector<uint8_t>& rgba = image.getData();
    mask->alpha_.resize(rgba.size() / 4);
    for (size_t i = 0; i < mask->alpha_.size(); ++i)
        mask->alpha_[i] = rgba[i * 4 + 3];
    return mask;
}

} // namespace glimbo
