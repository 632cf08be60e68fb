// Shelf packing: the tallest rectangles first, each shelf as high as its first rectangle.
#include "tools/common/RectPacker.h"

#include <algorithm>
#include <numeric>

namespace glimbo::tools {

namespace {
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p *= 2;
    return p;
}

// Packs into a page `width` wide; returns the height used (including the bottom gap) or -1.
int shelfPack(std::vector<PackRect>& rects, const std::vector<size_t>& order, int width, int padding) {
    int x = padding, y = padding, shelf = 0;
    for (size_t i : order) {
        PackRect& r = rects[i];
        if (r.width + 2 * padding > width) return -1;
        if (x + r.width + padding > width) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + padding;
        shelf = std::max(shelf, r.height);
    }
    return y + shelf + padding;
}
} // namespace

PackResult packRects(std::vector<PackRect>& rects, int padding, int maxSide) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return rects[a].height != rects[b].height ? rects[a].height > rects[b].height
                                                  : rects[a].width > rects[b].width;
    });
    PackResult best;
    long bestArea = 0;
    for (int width = 16; width <= maxSide; width *= 2) {
        int used = shelfPack(rects, order, width, padding);
        if (used < 0) continue;
        int height = nextPowerOfTwo(std::max(used, 1));
        if (height > maxSide) continue;
        long area = long(width) * height;
        // Equal areas: prefer the squarer page.
        if (!best.ok || area < bestArea ||
            (area == bestArea && std::abs(width - height) < std::abs(best.pageWidth - best.pageHeight))) {
            best = {true, width, height};
            bestArea = area;
        }
    }
    if (best.ok) shelfPack(rects, order, best.pageWidth, padding);
    return best;
}

} // namespace glimbo::tools
