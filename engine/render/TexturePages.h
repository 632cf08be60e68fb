// Small pictures drawn together share big textures, so they go to GL in one batch: a room's
// furniture, the room's frame, small icons and particles.
//
// A picture file of at most half a page each way (border included), drawn clamped and filtered
// linearly, is copied at its first draw onto a 1024 x 1024 page beside others, inside a border of its
// own edge pixels (so filtering at its edge samples its own colours, as clamping would). Its
// Texture2D keeps its own size and coordinates; the renderer maps them onto the page
// (Texture2D::drawnFrom, pageTexCoord). Pages are filled shelf by shelf and never packed tighter; a
// page whose pictures are all gone is freed.
#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace glimbo {

class Image;
class Texture2D;

class TexturePages {
public:
    static constexpr int kPageSide = 1024;
    static constexpr int kBorder = 1;
    static constexpr int kMaxSide = kPageSide / 2 - 2 * kBorder;

    static TexturePages* getInstance();

    struct Place {
        RefPtr<Texture2D> page; // null: no room, the picture takes a texture of its own
        int x = 0, y = 0;       // the picture's top left on the page, in pixels
    };
    // Room for a picture of `width` x `height` (each at most kMaxSide).
    Place reserve(int width, int height);
    // Writes `image` (premultiplied or opaque) and its border at `place`.
    static void write(const Place& place, const Image& image);
    // The picture at a place on `page` is gone.
    void release(Texture2D* page);

    // After a context loss: every page is made again, blank; its pictures then write themselves again.
    void reloadPages();
    size_t pageCount() const { return pages_.size(); }

private:
    TexturePages() = default;
    struct Page {
        RefPtr<Texture2D> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        int pictures = 0;
    };
    std::vector<Page> pages_;
};

} // namespace glimbo
