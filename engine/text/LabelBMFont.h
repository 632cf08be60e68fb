// Text in a bitmap font: the AngelCode BMFont text format (.fnt) with PNG pages.
//
// The text is UTF-8; lines break at '\n' and, with a width set, at the last space that fits (a
// word longer than the width breaks between letters). A character the font lacks is skipped, with
// one log line per font and character. The content size is the text's box: the width (or the
// widest line when no width is set) by the number of lines times the line height.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace glimbo {

enum class TextAlignment { Left, Center, Right };

class BMFontConfiguration : public Ref {
public:
    struct Glyph {
        Rect rect; // in the page, pixels from the top left
        float xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };
    // Cached by name; null (logged) when the file cannot be read or has no characters.
    static BMFontConfiguration* get(const std::string& fntFile);
    // From the file's text; page pictures are looked up beside `fntFile`.
    static RefPtr<BMFontConfiguration> parse(const std::string& text, const std::string& fntFile);
    static void purgeCache();

    float lineHeight = 0, base = 0;
    std::map<uint32_t, Glyph> glyphs;
    std::map<uint64_t, float> kernings;
    std::vector<RefPtr<Texture2D>> pages;
    std::string name;

    const Glyph* glyph(uint32_t codepoint);
    float kerning(uint32_t first, uint32_t second) const;

private:
    BMFontConfiguration() = default;
    std::set<uint32_t> reportedMissing_;
};

class LabelBMFont : public Node {
public:
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile, float width = 0,
                                      TextAlignment alignment = TextAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setWidth(float width);
    void setAlignment(TextAlignment alignment);
    float getLineHeight() const { return config_ ? config_->lineHeight : 0; }
    size_t getLineCount() const { return lineCount_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LabelBMFont() = default;

private:
    struct PlacedGlyph {
        Rect box; // in node space
        Rect source;
        int page;
    };
    void layout();

    RefPtr<BMFontConfiguration> config_;
    std::string text_;
    float width_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
    std::vector<PlacedGlyph> placed_;
    size_t lineCount_ = 0;
    std::vector<Quad> quads_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& text);

} // namespace glimbo
