// Text rendered from a TrueType font (FreeType) into a texture, shown as a sprite.
//
// The text is UTF-8 and wraps at spaces within the width (0 = no wrapping). It is rasterised white
// and tinted by the sprite colour, so setColor recolours without rendering again. A font that
// cannot be loaded is reported and DejaVu Sans is used instead, else the placeholder is shown.
#pragma once

#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"

#include <string>

namespace glimbo {

class LabelTTF : public Sprite {
public:
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontFile, float fontSize,
                                   float width = 0, TextAlignment alignment = TextAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setWidth(float width);
    void setAlignment(TextAlignment alignment);

    // The text as this label draws it: white, alpha the glyphs' coverage; null without any font.
    static RefPtr<Image> rasterise(const std::string& text, const std::string& fontFile, float fontSize,
                                   float wrapWidth = 0, TextAlignment alignment = TextAlignment::Left);

protected:
    LabelTTF() = default;

private:
    void render();

    std::string text_, fontFile_;
    float fontSize_ = 16, width_ = 0;
    TextAlignment alignment_ = TextAlignment::Left;
};

} // namespace glimbo
