// A small .fnt reader: only the keys a label needs (common lineHeight, page file, char and kerning lines).
#include "tools/common/BitmapFont.h"

#include "engine/base/Log.h"
#include "tools/common/Json.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace glimbo::tools {

namespace {
// Reads the key=value lines of a .fnt file into lookup tables and draws text from the page picture
// they name. load() has to succeed before measure() or draw() is used. Both walk the text byte by
// byte with the same advance and kerning rule, so a caller can centre a string by its measured
// width. draw() hands the glyph rectangles to drawScaled(), which resamples them and leaves
// blending and clipping to the target Image.
std::map<std::string, std::string> keyValues(std::istringstream& line) {
    std::map<std::string, std::string> out;
    std::string token;
    while (line >> token) {
        size_t eq = token.find('=');
        if (eq == std::string::npos) continue;
        std::string value = token.substr(eq + 1);
        if (!value.empty() && value.front() == '"') value = value.substr(1, value.size() - 2);
        out[token.substr(0, eq)] = value;
    }
    return out;
}

// A missing key and a value that is not a number both give 0, so an offset left out of a line has
// no effect.
int intOf(const std::map<std::string, std::string>& kv, const char* key) {
    auto it = kv.find(key);
    return it == kv.end() ? 0 : std::atoi(it->second.c_str());
}
} // namespace

bool BitmapFont::load(const std::string& fntPath) {
    std::string text;
    if (!readTextFile(fntPath, text)) {
        GLIMBO_ERROR("cannot read font %s", fntPath.c_str());
        return false;
    }
    std::istringstream lines(text);
    std::string line, pageFile;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string tag;
        in >> tag;
        auto kv = keyValues(in);
        if (tag == "common")
            lineHeight_ = intOf(kv, "lineHeight");
        else if (tag == "page")
            pageFile = kv["file"];
        else if (tag == "char")
            chars_[unsigned(intOf(kv, "id"))] = {
                intOf(kv, "x"),       intOf(kv, "y"),       intOf(kv, "width"),   intOf(kv, "height"),
                intOf(kv, "xoffset"), intOf(kv, "yoffset"), intOf(kv, "xadvance")};
        else if (tag == "kerning")
            kernings_[{unsigned(intOf(kv, "first")), unsigned(intOf(kv, "second"))}] = intOf(kv, "amount");
    }
    if (pageFile.empty() || chars_.empty()) {
        GLIMBO_ERROR("font %s has no page or no chars", fntPath.c_str());
        return false;
    }
    // The page name is relative to the .fnt: fonts/a.fnt with file="a.png" loads fonts/a.png.
    return page_.loadPng((std::filesystem::path(fntPath).parent_path() / pageFile).string());
}

// Unscaled pixels: advances of 20 and 18 with a kerning of -2 between them give 36. Bytes without
// a glyph are skipped and leave previous alone, so kerning joins the neighbours that are really
// drawn. draw() must keep the same steps or centred text drifts.
int BitmapFont::measure(const std::string& text) const {
    int width = 0;
    unsigned previous = 0;
    for (unsigned char c : text) {
        auto it = chars_.find(c);
        if (it == chars_.end()) continue;
        if (auto k = kernings_.find({previous, c}); k != kernings_.end()) width += k->second;
        width += it->second.xadvance;
        previous = c;
    }
    return width;
}

void BitmapFont::draw(Image& target, const std::string& text, float x, float y, float scale,
                      Rgba tint) const {
    unsigned previous = 0;
    for (unsigned char c : text) {
        auto it = chars_.find(c);
        if (it == chars_.end()) continue;
        if (auto k = kernings_.find({previous, c}); k != kernings_.end()) x += float(k->second) * scale;
        const Char& ch = it->second;
        drawScaled(target, page_, ch.x, ch.y, ch.width, ch.height, x + float(ch.xoffset) * scale,
                   y + float(ch.yoffset) * scale, float(ch.width) * scale, float(ch.height) * scale, tint);
        x += float(ch.xadvance) * scale;
        previous = c;
    }
}

// Walks the target pixels and maps each centre back into the source, so enlarging leaves no holes.
// With dx 10.25 and dw 5 the loop covers columns 10 to 15, and column 15 is dropped because its
// centre lies 5.25 from dx, past the edge.
void drawScaled(Image& target, const Image& src, int sx, int sy, int sw, int sh, float dx, float dy, float dw,
                float dh, Rgba tint) {
    if (sw <= 0 || sh <= 0 || dw <= 0.0f || dh <= 0.0f) return;
    float scaleX = dw / float(sw), scaleY = dh / float(sh);
    int x0 = int(std::floor(dx)), y0 = int(std::floor(dy));
    int x1 = int(std::ceil(dx + dw)), y1 = int(std::ceil(dy + dh));
    // The half pixel shift puts whole numbers on source pixel centres; the clamping keeps a glyph
    // from picking up its neighbour on the page.
    auto sample = [&](float u, float v, int channel) {
        // Bilinear inside the source rectangle, clamped at its border; colour weighted by alpha.
        u = std::clamp(u - 0.5f, 0.0f, float(sw - 1));
        v = std::clamp(v - 0.5f, 0.0f, float(sh - 1));
        int iu = int(u), iv = int(v);
        int ju = std::min(iu + 1, sw - 1), jv = std::min(iv + 1, sh - 1);
        float fu = u - float(iu), fv = v - float(iv);
        auto get = [&](int a, int b) {
            const Rgba& p = src.at(sx + a, sy + b);
            float alpha = p.a / 255.0f;
            return channel == 3 ? alpha : (channel == 0 ? p.r : channel == 1 ? p.g : p.b) * alpha;
        };
        return (get(iu, iv) * (1 - fu) + get(ju, iv) * fu) * (1 - fv) +
               (get(iu, jv) * (1 - fu) + get(ju, jv) * fu) * fv;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float u = (float(x) + 0.5f - dx) / scaleX, v = (float(y) + 0.5f - dy) / scaleY;
            if (u < 0 || v < 0 || u > float(sw) || v > float(sh)) continue;
            float a = sample(u, v, 3);
            if (a <= 0.0f) continue;
            // Dividing by a undoes the alpha weighting: halfway between an opaque 255 and a
            // transparent pixel the sum is 127.5 at alpha 0.5, which gives 255 again instead of a
            // dark fringe. The test above keeps a from being zero here.
            auto channel = [&](int c, uint8_t t) {
                return uint8_t(std::clamp(sample(u, v, c) / a * (t / 255.0f), 0.0f, 255.0f));
            };
            target.blendPixel(x, y,
                              {channel(0, tint.r), channel(1, tint.g), channel(2, tint.b),
                               uint8_t(std::clamp(a * tint.a + 0.5f, 0.0f, 255.0f))});
        }
}

} // namespace glimbo::tools
