// Shelf packing of small pictures onto shared pages, and writing them there with their border.
#include "engine/render/TexturePages.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <algorithm>

namespace glimbo {

TexturePages* TexturePages::getInstance() {
    // Never destroyed: textures that other statics hold until the program's exit let go of their
    // places then, after every function-local static would be gone.
    static TexturePages* pages = new TexturePages();
    return pages;
}

TexturePages::Place TexturePages::reserve(int width, int height) {
    int w = width + 2 * kBorder, h = height + 2 * kBorder;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
    for (Page& page : pages_) {
        if (page.cursorX + w > kPageSide) { // the shelf is full: a new one below it
            page.shelfY += page.shelfHeight;
            page.shelfHeight = 0;
            page.cursorX = 0;
        }
        if (page.shelfY + h > kPageSide) continue;
        Place place{page.texture, page.cursorX + kBorder, page.shelfY + kBorder};
        page.cursorX += w;
        page.shelfHeight = std::max(page.shelfHeight, h);
        ++page.pictures;
        return place;
    }
    Page page;
    page.texture = Texture2D::createEmpty(kPageSide, kPageSide);
    if (!page.texture) return {};
    pages_.push_back(page);
    return reserve(width, height);
}

void TexturePages::write(const Place& place, const Image& image) {
    int w = image.getWidth(), h = image.getHeight(), channels = image.getChannels();
    int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
    const std::vector<uint8_t>& in = image.getData();
    std::vector<uint8_t> out(static_cast<size_t>(bw) * bh * 4);
    for (int y = 0; y < bh; ++y) {
        int sy = std::clamp(y - kBorder, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            int sx = std::clamp(x - kBorder, 0, w - 1);
            const uint8_t* p = &in[(static_cast<size_t>(sy) * w + sx) * channels];
            uint8_t* q = &out[(static_cast<size_t>(y) * bw + x) * 4];
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = channels == 4 ? p[3] : 255;
        }
    }
    place.page->writePixels(place.x - kBorder, place.y - kBorder, bw, bh, out.data());
}

void TexturePages::release(Texture2D* page) {
    auto found =
        std::find_if(pages_.begin(), pages_.end(), [page](const Page& p) { return p.texture == page; });
    if (found != pages_.end() && --found->pictures <= 0) pages_.erase(found);
}

void TexturePages::reloadPages() {
    for (Page& page : pages_)
        page.texture->reload();
}

} // namespace glimbo
