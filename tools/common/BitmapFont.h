// Reads a text-format .fnt with its page and draws strings with it into an Image, so tools can show the baked
// fonts exactly as a label would: glyphs tinted by multiplying with a colour, optionally scaled.
#pragma once

#include "tools/common/Image.h"

#include <map>
#include <string>

namespace glimbo::tools {

class BitmapFont {
public:
    bool load(const std::string& fntPath);

    int lineHeight() const { return lineHeight_; }
    int measure(const std::string& text) const;
    // Draws the text with its top left at (x, y), scaled and multiplied by tint.
    void draw(Image& target, const std::string& text, float x, float y, float scale = 1.0f,
              Rgba tint = {255, 255, 255, 255}) const;

private:
    struct Char {
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0;
    };
    std::map<unsigned, Char> chars_;
    std::map<std::pair<unsigned, unsigned>, int> kernings_;
    int lineHeight_ = 0;
    Image page_;
};

// Samples src bilinearly into target: src's rectangle (sx, sy, sw, sh) is stretched over the rectangle
// (dx, dy, dw, dh) and multiplied by tint.
void drawScaled(Image& target, const Image& src, int sx, int sy, int sw, int sh, float dx, float dy, float dw,
                float dh, Rgba tint = {255, 255, 255, 255});

} // namespace glimbo::tools
