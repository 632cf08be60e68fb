// fontbake RECIPE.json OUT.fnt: bakes a TrueType/OpenType font into a bitmap font, a text-format .fnt
// (info / common / page / chars / kernings lines) with one PNG page beside it named after the .fnt.
//
// Every glyph gets, from back to front: a soft drop shadow (the outlined glyph, moved and blurred), an
// outline of the recipe's width, and the fill, a vertical gradient over the line from cap to baseline
// (lighter at the top: the light comes from the top left). Labels tint the whole glyph, so fills that a
// label recolours are kept near white.
//
// Recipe keys: "source" (font file), "size" (pixels), "chars" (UTF-8 text; ASCII 32..126 when absent),
// "fill" [top, bottom], "outline", "outlineColour", "shadow" {dx, dy, blur, colour}, "spacing" (extra
// advance), "face" (name written in the info line).
#include "engine/base/Log.h"
#include "tools/common/Image.h"
#include "tools/common/Json.h"
#include "tools/common/RectPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <string>
#include <vector>

namespace glimbo::tools {
namespace {

// Data runs one way: main has readRecipe turn the JSON into a Recipe, then a FontBaker renders one
// picture per character, packs the pictures onto a page and writes the page and its text
// description. Inside bake the order matters, because the face is sized first, the metrics and
// pad_ are taken from it next, and renderGlyph and describe depend on both. Coverage travels as
// float planes, from the glyph to its outline to its shadow, and becomes coloured pixels at the
// blending step. Failures are passed up as false and end as exit code 1.
struct Recipe {
    std::string source, face;
    int size = 32;
    std::u32string chars;
    Rgba fillTop{255, 255, 255, 255}, fillBottom{255, 255, 255, 255};
    int outline = 0;
    Rgba outlineColour{0, 0, 0, 255};
    int shadowDx = 0, shadowDy = 0, shadowBlur = 0;
    Rgba shadowColour{0, 0, 0, 0};
    int spacing = 0;
};

// Decodes one sequence per turn: the lead byte gives the number of continuation bytes, and each of
// those adds six bits. A byte that cannot start a sequence, or a sequence cut off by the end of
// the text, is skipped one byte at a time, so decoding goes on after it.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A multi-byte sequence needs its last byte, i + extra, inside the text. The added 1 for
        // extra == 0 keeps the test from ever rejecting an ASCII byte.
        if (extra < 0 || i + size_t(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i; // a stray byte: skip it
            continue;
        }
        // The mask strips the length bits from the lead byte: 0x1f, 0x0f or 0x07 for one, two or
        // three extra bytes. The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3f);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Empty text leaves the default in `out` and counts as success, so colour keys are optional; text
// that does not parse fails the recipe.
bool colourKey(const rapidjson::Value& obj, const char* key, Rgba& out) {
    std::string text = jsonString(obj, key);
    if (text.empty()) return true;
    if (parseColour(text, out)) return true;
    GLIMBO_ERROR("fontbake: \"%s\" is not a colour: %s", key, text.c_str());
    return false;
}

bool readRecipe(const std::string& path, Recipe& r) {
    rapidjson::Document doc;
    if (!readJsonObject(path, doc)) return false;
    r.source = jsonString(doc, "source");
    r.face = jsonString(doc, "face", std::filesystem::path(r.source).stem().string());
    r.size = int(jsonNumber(doc, "size", 32));
    std::string chars = jsonString(doc, "chars");
    if (chars.empty())
        for (char c = 32; c < 127; ++c)
            chars.push_back(c);
    r.chars = decodeUtf8(chars);
    // std::unique drops adjacent duplicates, so the sort has to come first. It leaves one glyph
    // per code point, and the ascending order carries through to the char and kerning lines.
    std::sort(r.chars.begin(), r.chars.end());
    r.chars.erase(std::unique(r.chars.begin(), r.chars.end()), r.chars.end());
    if (auto fill = doc.FindMember("fill"); fill != doc.MemberEnd() && fill->value.IsArray()) {
        const auto& a = fill->value;
        if (a.Size() >= 1 && (!a[0].IsString() || !parseColour(a[0].GetString(), r.fillTop))) return false;
        // Copying the top colour first makes a one-entry "fill" a flat colour; a second entry then
        // replaces the bottom.
        r.fillBottom = r.fillTop;
        if (a.Size() >= 2 && (!a[1].IsString() || !parseColour(a[1].GetString(), r.fillBottom))) return false;
    }
    // The clamps here and on the shadow bound the margin around each glyph, at most 16 + 32 + 16 +
    // 1 = 65 pixels a side, and the cost of dilate, which grows with the square of the radius.
    r.outline = std::clamp(int(jsonNumber(doc, "outline", 0)), 0, 16);
    if (!colourKey(doc, "outlineColour", r.outlineColour)) return false;
    if (auto shadow = doc.FindMember("shadow"); shadow != doc.MemberEnd() && shadow->value.IsObject()) {
        r.shadowDx = std::clamp(int(jsonNumber(shadow->value, "dx", 0)), -16, 16);
        r.shadowDy = std::clamp(int(jsonNumber(shadow->value, "dy", 0)), -16, 16);
        r.shadowBlur = std::clamp(int(jsonNumber(shadow->value, "blur", 0)), 0, 16);
        if (!colourKey(shadow->value, "colour", r.shadowColour)) return false;
    }
    r.spacing = int(jsonNumber(doc, "spacing", 0));
    // An absent "chars" has already become ASCII by now, so r.chars is empty here when the given
    // text decoded to nothing.
    if (r.source.empty() || r.size < 4 || r.size > 512 || r.chars.empty()) {
        GLIMBO_ERROR("fontbake: %s needs a \"source\", a \"size\" of 4..512 and some \"chars\"",
                     path.c_str());
        return false;
    }
    return true;
}

using Plane = std::vector<float>; // one alpha value per pixel, 0..1

// Grows the coverage by `radius` pixels with a one-pixel soft edge: a round pen traced along the glyph.
Plane dilate(const Plane& src, int w, int h, int radius) {
    // Needed for more than speed: with radius 0 the centre weight below would be 0.5 and would
    // halve the coverage.
    if (radius == 0) return src;
    Plane out(src.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0.0f;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    // The weight falls from 1 to 0 around the radius. For radius 2, distance 1
                    // gives 1, distance 2 gives 0.5 and distance 3 gives 0, so looking radius + 1
                    // pixels out is far enough.
                    float weight =
                        std::clamp(float(radius) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                    // Taking the maximum instead of a sum keeps the result within 0..1. The centre
                    // pixel has weight 1, so the outline is never weaker than the glyph it
                    // surrounds.
                    best = std::max(best, src[size_t(sy * w + sx)] * weight);
                }
            out[size_t(y * w + x)] = best;
        }
    return out;
}

// One box-filter pass along x (horizontal) or y.
Plane boxPass(const Plane& p, int w, int h, int radius, bool horizontal) {
    Plane out(p.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                // Samples past an edge repeat the edge pixel, so the divisor stays 2 * radius + 1
                // everywhere.
                int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                sum += p[size_t(sy * w + sx)];
            }
            out[size_t(y * w + x)] = sum / float(2 * radius + 1);
        }
    return out;
}

// Two box passes each way come close to a Gaussian at this size.
Plane blur(Plane p, int w, int h, int radius) {
    // Each pass spreads coverage by `radius`, so two reach 2 * radius pixels; pad_ reserves
    // exactly that. With radius 1 a single full pixel becomes 1, 2, 3, 2, 1 ninths along an axis.
    if (radius == 0) return p;
    for (int pass = 0; pass < 2; ++pass)
        p = boxPass(boxPass(p, w, h, radius, true), w, h, radius, false);
    return p;
}

// Scales the colour's own alpha by the coverage, so a recipe colour with alpha 0, such as the
// default shadow, draws nothing. Adding 0.5 rounds to nearest: 255 at 0.5 gives 128.
Rgba withAlpha(Rgba c, float alpha) {
    c.a = uint8_t(std::clamp(c.a * alpha + 0.5f, 0.0f, 255.0f));
    return c;
}

Rgba lerp(Rgba a, Rgba b, float t) {
    // The operands promote to int, so y - x may be negative. From 255 to 200 at t = 0.5 gives
    // 227.5, rounded to 228.
    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

// A glyph with nothing to draw keeps an empty picture and still carries its advance. rect is
// filled in after packing; the offsets place the picture's top left corner, margin included.
struct Glyph {
    char32_t id = 0;
    Image picture;
    int xoffset = 0, yoffset = 0, xadvance = 0;
    PackRect rect;
};

// Meant for one bake per object: bake opens the library and the face, and they stay open for
// renderGlyph and describe until the destructor.
class FontBaker {
public:
    explicit FontBaker(const Recipe& recipe) : recipe_(recipe) {}
    ~FontBaker() {
        // The face belongs to the library, so it is released first. Either handle may still be
        // null if opening failed.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool bake(const std::string& fntPath) {
        if (FT_Init_FreeType(&library_) || FT_New_Face(library_, recipe_.source.c_str(), 0, &face_)) {
            GLIMBO_ERROR("fontbake: cannot open font %s", recipe_.source.c_str());
            return false;
        }
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(recipe_.size));
        // FreeType metrics are in 1/64 pixel, so >> 6 gives whole pixels: 1856 becomes 29. They
        // depend on the size set just above.
        ascender_ = int(face_->size->metrics.ascender >> 6);
        // The ascender stands in for the cap height when 'H' cannot be loaded.
        capTop_ = ascender_;
        if (FT_Load_Char(face_, 'H', FT_LOAD_DEFAULT) == 0)
            capTop_ = int(face_->glyph->metrics.horiBearingY >> 6);
        // Margin on each side of a glyph, wide enough for the outline, two blur passes and the
        // shadow's shift. Outline 2, blur 3 and a shadow at (1, 2) give 2 + 6 + 2 + 1 = 11.
        pad_ = recipe_.outline + recipe_.shadowBlur * 2 +
               std::max(std::abs(recipe_.shadowDx), std::abs(recipe_.shadowDy)) + 1;

        std::vector<Glyph> glyphs;
        for (char32_t c : recipe_.chars) {
            Glyph g;
            // A character that fails to render is left out and the bake goes on without it.
            if (renderGlyph(c, g)) glyphs.push_back(std::move(g));
        }
        std::vector<PackRect> rects;
        // rects and glyphs share their index, which is how each packed position finds its picture
        // below.
        for (const Glyph& g : glyphs)
            rects.push_back({g.picture.width(), g.picture.height()});
        PackResult page = packRects(rects, 2);
        if (!page.ok) {
            GLIMBO_ERROR("fontbake: the glyphs of %s do not fit on one 4096 page", fntPath.c_str());
            return false;
        }
        Image atlas(page.pageWidth, page.pageHeight);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            glyphs[i].rect = rects[i];
            atlas.copyFrom(glyphs[i].picture, rects[i].x, rects[i].y);
        }
        std::filesystem::path fnt(fntPath);
        std::string pageName = fnt.stem().string() + ".png";
        std::error_code ec;
        if (!fnt.parent_path().empty()) std::filesystem::create_directories(fnt.parent_path(), ec);
        // The page is saved before the description, so a failed save does not leave a newly
        // written .fnt pointing at it.
        if (!atlas.saveGamePng((fnt.parent_path() / pageName).string())) return false;
        return writeTextFile(fntPath, describe(glyphs, page, pageName));
    }

private:
    bool renderGlyph(char32_t c, Glyph& g) {
        FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(c));
        // FreeType returns index 0 for a character the font does not map.
        if (index == 0 && c != U' ') {
            GLIMBO_WARN("fontbake: %s has no glyph for U+%04X, left out", recipe_.source.c_str(),
                        unsigned(c));
            return false;
        }
        if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER)) return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.id = c;
        // Advance 1216 is 19 pixels; with outline 2 and spacing 1 the cursor moves 22.
        g.xadvance = int(slot->advance.x >> 6) + recipe_.outline + recipe_.spacing;
        if (bm.width == 0 || bm.rows == 0) return true; // a space: advance only
        int w = int(bm.width) + 2 * pad_, h = int(bm.rows) + 2 * pad_;
        Plane fill(size_t(w * h), 0.0f);
        // Coverage bytes become 0..1 and land pad_ pixels in from the left and top; the rest of
        // the plane stays 0 for the effects to grow into. Rows are bm.pitch bytes apart, which can
        // differ from the width.
        for (int y = 0; y < int(bm.rows); ++y)
            for (int x = 0; x < int(bm.width); ++x)
                fill[size_t((y + pad_) * w + x + pad_)] = bm.buffer[y * bm.pitch + x] / 255.0f;
        Plane outline = dilate(fill, w, h, recipe_.outline);
        // Blurring the outline plane, not the fill, gives the shadow the full outlined shape.
        Plane shadow = blur(outline, w, h, recipe_.shadowBlur);

        g.picture = Image(w, h);
        int top = int(slot->bitmap_top) + pad_; // distance from the glyph picture's top to the baseline
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Reading the shadow plane at x - dx moves the shadow by +dx: with dx = 3, pixel
                // 10 takes column 7. The three blends must stay in this order, since each one
                // covers the last.
                int sx = x - recipe_.shadowDx, sy = y - recipe_.shadowDy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    g.picture.blendPixel(x, y, withAlpha(recipe_.shadowColour, shadow[size_t(sy * w + sx)]));
                g.picture.blendPixel(x, y, withAlpha(recipe_.outlineColour, outline[size_t(y * w + x)]));
                float heightAboveBase = float(top - y);
                // t is 0 at cap height and 1 at the baseline; parts above or below are clamped to
                // the end colours. With capTop_ 24 and top 31, row 19 is 12 above the baseline and
                // gets t = 0.5. The max avoids dividing by zero.
                float t = std::clamp(1.0f - heightAboveBase / float(std::max(capTop_, 1)), 0.0f, 1.0f);
                g.picture.blendPixel(
                    x, y, withAlpha(lerp(recipe_.fillTop, recipe_.fillBottom, t), fill[size_t(y * w + x)]));
            }
        g.xoffset = int(slot->bitmap_left) - pad_;
        // Puts the glyph's baseline, `top` rows down its picture, on the line's base. With
        // ascender 29, outline 2 and top 31 the offset is 0. describe writes the same ascender_ +
        // outline as base, so the two must change together.
        g.yoffset = ascender_ + recipe_.outline - top;
        return true;
    }

    std::string describe(const std::vector<Glyph>& glyphs, const PackResult& page,
                         const std::string& pageName) {
        // The outline is added twice, for the space above and below the text.
        int lineHeight = int(face_->size->metrics.height >> 6) + 2 * recipe_.outline;
        int base = ascender_ + recipe_.outline;
        std::string out;
        char line[512];
        std::snprintf(
            line, sizeof line,
            "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
            "padding=%d,%d,%d,%d spacing=2,2 outline=%d\n",
            recipe_.face.c_str(), recipe_.size, pad_, pad_, pad_, pad_, recipe_.outline);
        out += line;
        std::snprintf(
            line, sizeof line,
            "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0 alphaChnl=0 redChnl=0 "
            "greenChnl=0 blueChnl=0\n",
            lineHeight, base, page.pageWidth, page.pageHeight);
        out += line;
        out += "page id=0 file=\"" + pageName + "\"\n";
        out += "chars count=" + std::to_string(glyphs.size()) + "\n";
        for (const Glyph& g : glyphs) {
            std::snprintf(line, sizeof line,
                          "char id=%-5u x=%-5d y=%-5d width=%-5d height=%-5d xoffset=%-5d yoffset=%-5d "
                          "xadvance=%-5d page=0  chnl=15\n",
                          unsigned(g.id), g.picture.empty() ? 0 : g.rect.x, g.picture.empty() ? 0 : g.rect.y,
                          g.picture.width(), g.picture.height(), g.xoffset, g.yoffset, g.xadvance);
            out += line;
        }
        // Collected apart from `out` because the count line has to come before the pairs.
        std::string kernings;
        int kerningCount = 0;
        if (FT_HAS_KERNING(face_)) {
            // Kerning depends on order, so each ordered pair is asked for, including a glyph with
            // itself: 95 glyphs mean 9025 lookups.
            for (const Glyph& a : glyphs)
                for (const Glyph& b : glyphs) {
                    FT_Vector k;
                    // Pairs that fail or come to zero whole pixels are dropped. A kerning of -128
                    // is written as -2.
                    if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, FT_ULong(a.id)),
                                       FT_Get_Char_Index(face_, FT_ULong(b.id)), FT_KERNING_DEFAULT, &k) ||
                        (k.x >> 6) == 0)
                        continue;
                    std::snprintf(line, sizeof line, "kerning first=%-3u second=%-3u amount=%ld\n",
                                  unsigned(a.id), unsigned(b.id), long(k.x >> 6));
                    kernings += line;
                    ++kerningCount;
                }
        }
        out += "kernings count=" + std::to_string(kerningCount) + "\n" + kernings;
        return out;
    }

    // Held by reference, so the recipe must outlive the baker; main declares it first for that
    // reason to hold.
    const Recipe& recipe_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    // Whole pixels, set in bake before the first renderGlyph call and unchanged after it.
    int ascender_ = 0, capTop_ = 0, pad_ = 0;
};

} // namespace
} // namespace glimbo::tools

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontbake RECIPE.json OUT.fnt\n");
        return 2;
    }
    glimbo::tools::Recipe recipe;
    if (!glimbo::tools::readRecipe(argv[1], recipe)) return 1;
    glimbo::tools::FontBaker baker(recipe);
    return baker.bake(argv[2]) ? 0 : 1;
}
