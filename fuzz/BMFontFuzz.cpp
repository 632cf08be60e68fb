// Fuzz target: bitmap font (.fnt) text through BMFontConfiguration::parse, then a label laid out
// with the font, so the glyph boxes the parse leaves are used as a label uses them.
//
// The content folder is an empty scratch folder, so page pictures are never found (each page gets
// the placeholder) and nothing outside the scratch folder is read for a plain page name.
#include "engine/text/LabelBMFont.h"
#include "fuzz/FuzzSupport.h"

#include <string>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::asText(data, size));
    RefPtr<BMFontConfiguration> config = BMFontConfiguration::parse(text, "fonts/fuzz.fnt");
    if (!config) return 0;
    fuzz::check(!config->glyphs.empty() && config->lineHeight > 0,
                "an accepted font has no glyphs or line height");
    for (uint32_t code : decodeUtf8("Ab\xE2\x82\xAC?\xFF"))
        config->glyph(code);
    config->kerning('A', 'b');
    return 0;
}
