// Places rectangles on one page for sprite sheets and font pages: shelves of falling height, a gap of
// `padding` pixels around every rectangle (and from the page edge), page sides powers of two. Tries every
// page width and keeps the smallest page, so small sheets stay small.
#pragma once

#include <vector>

namespace glimbo::tools {

struct PackRect {
    int width = 0, height = 0; // in
    int x = 0, y = 0;          // out: top left on the page
};

struct PackResult {
    bool ok = false;
    int pageWidth = 0, pageHeight = 0;
};

PackResult packRects(std::vector<PackRect>& rects, int padding, int maxSide = 4096);

} // namespace glimbo::tools
