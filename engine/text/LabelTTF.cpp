// FreeType rasterisation for LabelTTF. Faces are kept open per file, with their bytes, for the
// life of the process.
#include "engine/text/LabelTTF.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cmath>
#include <map>
#include <memory>

namespace glimbo {

namespace {

// Turns a string into a white image whose alpha is the glyphs' coverage and shows it as the
// sprite's texture. create and the setters store the settings and call render, which has rasterise
// wrap, measure and draw the text, then gives the sprite the result, or the placeholder when there
// is none. rasterise is static and takes its settings as arguments, so the same call can rebuild
// the texture after a context loss. Open faces sit in a map that labels share, so the pixel size
// has to be set on the face at each rasterisation.
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// FT_New_Memory_Face reads from the caller's buffer and does not copy it, so bytes must stay alive
// and unchanged for as long as face is used.
struct Face {
    std::vector<uint8_t> bytes;
    FT_Face face = nullptr;
};

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l)) GLIMBO_ERROR("LabelTTF: FreeType does not start");
        return l;
    }();
    return lib;
}

FT_Face loadFace(const std::string& file) {
    static std::map<std::string, std::unique_ptr<Face>> faces;
    auto it = faces.find(file);
    // A null entry records an earlier failure, so a bad file is read and logged once and later
    // calls return null at once.
    if (it != faces.end()) return it->second ? it->second->face : nullptr;
    auto face = std::make_unique<Face>();
    face->bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (face->bytes.empty() || !library() ||
        FT_New_Memory_Face(library(), face->bytes.data(), static_cast<FT_Long>(face->bytes.size()), 0,
                           &face->face)) {
        GLIMBO_WARN("LabelTTF: cannot load the font %s", file.c_str());
        faces[file] = nullptr;
        return nullptr;
    }
    // Take the handle before the move leaves face null. Moving the unique_ptr does not move the
    // Face, so the bytes stay where FreeType expects them.
    FT_Face result = face->face;
    faces[file] = std::move(face);
    return result;
}

} // namespace

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize,
                                  float width, TextAlignment alignment) {
    RefPtr<LabelTTF> label(new LabelTTF());
    label->text_ = text;
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->width_ = width;
    label->alignment_ = alignment;
    label->render();
    return label;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontSize(float size) {
    fontSize_ = size;
    render();
}

void LabelTTF::setWidth(float width) {
    width_ = width;
    render();
}

void LabelTTF::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    render();
}

void LabelTTF::render() {
    RefPtr<Image> image = rasterise(text_, fontFile_, fontSize_, width_, alignment_);
    // The texture keeps no pixels: after a context loss it renders the same text again.
    auto again = [text = text_, font = fontFile_, size = fontSize_, width = width_, alignment = alignment_] {
        return rasterise(text, font, size, width, alignment);
    };
    RefPtr<Texture2D> texture = image ? Texture2D::createWithImage(image, again) : nullptr;
    initWithTexture(texture ? texture.get() : TextureCache::getInstance()->getPlaceholder());
}

RefPtr<Image> LabelTTF::rasterise(const std::string& text, const std::string& fontFile, float fontSize,
                                  float wrapWidth, TextAlignment alignment) {
    // No font named means the system's plain face; a named font that fails falls back to it too.
    FT_Face face = fontFile.empty() ? nullptr : loadFace(fontFile);
    if (!face) face = loadFace(kFallbackFont);
    if (!face) return nullptr;
    // Another label may have left this shared face at a different size. The size is rounded and
    // held to at least 1: 15.6 gives 16 pixels, and 0 or a negative size gives 1.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1.0f, std::round(fontSize))));
    float ascender = static_cast<float>(face->size->metrics.ascender) / 64;
    float lineHeight = static_cast<float>(face->size->metrics.height) / 64;
    bool kerns = FT_HAS_KERNING(face);

    // Loads the glyph of code into the face's glyph slot and returns its advance plus the kerning
    // against previous, in pixels; previous is 0 at the start of a line, which means no kerning.
    // The drawing loop relies on the slot still holding this glyph afterwards. If the glyph does
    // not load, the result is the kerning alone.
    auto advanceOf = [&](uint32_t code, uint32_t previous) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        float kern = 0;
        if (kerns && previous) {
            FT_Vector delta;
            FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), index, FT_KERNING_DEFAULT, &delta);
            kern = static_cast<float>(delta.x) / 64;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT)) return kern;
        return kern + static_cast<float>(face->glyph->advance.x) / 64;
    };
    auto widthOf = [&](const std::vector<uint32_t>& line) {
        float w = 0;
        uint32_t previous = 0;
        for (uint32_t code : line) {
            w += advanceOf(code, previous);
            previous = code;
        }
        return w;
    };

    // Lines: paragraphs, then word wrap.
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> line, word;
    // Tries the word at the end of the current line. With a width of 100, a line of 70 that would
    // grow to 110 with the space and the word is closed, and the word starts the next line. An
    // empty line takes its word whatever the width, so an overlong word stays whole. An empty word
    // after text adds just a space, which keeps repeated spaces.
    auto flushWord = [&]() {
        std::vector<uint32_t> candidate = line;
        if (!candidate.empty()) candidate.push_back(' ');
        candidate.insert(candidate.end(), word.begin(), word.end());
        if (wrapWidth > 0 && !line.empty() && widthOf(candidate) > wrapWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
        word.clear();
    };
    for (uint32_t code : decodeUtf8(text)) {
        if (code == '\n') {
            flushWord();
            lines.push_back(line);
            line.clear();
        } else if (code == ' ') {
            flushWord();
        } else {
            word.push_back(code);
        }
    }
    flushWord();
    lines.push_back(line);

    float widest = 0;
    for (const auto& l : lines)
        widest = std::max(widest, widthOf(l));
    int width = std::max(1, static_cast<int>(std::ceil(wrapWidth > 0 ? wrapWidth : widest)));
    int height = std::max(1, static_cast<int>(std::ceil(lineHeight * static_cast<float>(lines.size()))));
    RefPtr<Image> image = Image::create(width, height, {255, 255, 255, 0});
    for (size_t row = 0; row < lines.size(); ++row) {
        float lineWidth = widthOf(lines[row]);
        // In an image 100 wide, a line of 60 starts at 0, 20 or 40 for left, center or right.
        float pen = alignment == TextAlignment::Left     ? 0
                    : alignment == TextAlignment::Center ? (static_cast<float>(width) - lineWidth) / 2
                                                         : static_cast<float>(width) - lineWidth;
        float baseline = ascender + lineHeight * static_cast<float>(row);
        uint32_t previous = 0;
        for (uint32_t code : lines[row]) {
            float advance = advanceOf(code, previous);
            if (!FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                // advance includes the kerning, so taking away the glyph's own advance leaves the
                // shift to apply before drawing: 9.5 less 10 moves the glyph by -0.5.
                float kernOnly = advance - static_cast<float>(face->glyph->advance.x) / 64;
                int x0 = static_cast<int>(std::lround(pen + kernOnly)) + face->glyph->bitmap_left;
                int y0 = static_cast<int>(std::lround(baseline)) - face->glyph->bitmap_top;
                for (unsigned y = 0; y < bitmap.rows; ++y)
                    for (unsigned x = 0; x < bitmap.width; ++x) {
                        uint8_t coverage =
                            bitmap.buffer[y * static_cast<unsigned>(std::abs(bitmap.pitch)) + x];
                        int px = x0 + static_cast<int>(x), py = y0 + static_cast<int>(y);
                        Color4B old = image->getPixel(px, py);
                        // Where neighbouring glyph boxes overlap, the larger coverage stays, so
                        // the empty corner of one does not erase the other.
                        if (coverage > old.a) image->setPixel(px, py, {255, 255, 255, coverage});
                    }
            }
            pen += advance;
            previous = code;
        }
    }
    return image;
}

} // namespace glimbo
