// The .fnt reader and bitmap-font layout.
#include "engine/text/LabelBMFont.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <cstdint>
#include <sstream>

namespace glimbo {

// Turns UTF-8 into code points and never fails: a byte that starts no valid sequence becomes
// U+FFFD and decoding resumes at the next byte. The lead byte's high bits give the number of
// continuation bytes, -1 for a stray continuation byte or an invalid lead.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        int extra = byte < 0x80         ? 0
                    : (byte >> 5) == 6  ? 1
                    : (byte >> 4) == 14 ? 2
                    : (byte >> 3) == 30 ? 3
                                        : -1;
        // The second test catches a sequence cut off by the end of the text, before the loop below
        // would read past it. For a one-byte character the bound is raised by one, so the last
        // character passes.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three continuation bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(ok ? code : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so a normal character that
        // interrupted it is still decoded.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

// ---- The font file

namespace {

// Holds a reference to each font read, keyed by its path as given; a null entry marks a font that
// failed.
std::map<std::string, RefPtr<BMFontConfiguration>>& fontCache() {
    static std::map<std::string, RefPtr<BMFontConfiguration>> cache;
    return cache;
}

// key=value pairs of one line; quoted values lose their quotes.
std::map<std::string, std::string> fieldsOf(const std::string& line) {
    std::map<std::string, std::string> fields;
    // Starting at the first space skips the tag, so "char id=65 x=2" gives id and x. A line
    // without a space has no fields.
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t start = eq + 1, end;
        if (start < line.size() && line[start] == '"') {
            end = line.find('"', start + 1);
            // An unclosed quote takes the rest of the line; i then lies past the end and the loop
            // stops.
            if (end == std::string::npos) end = line.size();
            fields[key] = line.substr(start + 1, end - start - 1);
            i = end + 1;
        } else {
            end = line.find(' ', start);
            fields[key] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
            i = end;
        }
    }
    return fields;
}

// A missing field and one that does not start with a number both give 0. Float holds whole numbers
// exactly up to 16777216, well above the last Unicode code point, 1114111.
float number(const std::map<std::string, std::string>& fields, const char* key) {
    auto it = fields.find(key);
    return it == fields.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
}

// Ids and page numbers: the field cut to a whole number when it lies in [low, high], else `outside`.
// Converting a float beyond an integer's range (1e30, nan) is undefined, so the range comes first.
long long wholeNumber(const std::map<std::string, std::string>& fields, const char* key, long long low,
                      long long high, long long outside) {
    double value = number(fields, key);
    return value >= static_cast<double>(low) && value <= static_cast<double>(high)
               ? static_cast<long long>(value)
               : outside;
}

} // namespace

// Reads the text format line by line, each line by its tag; tags not handled here are ignored.
// Page textures are requested during the parse. Gives null when no character was read, which get()
// remembers as a failure.
RefPtr<BMFontConfiguration> BMFontConfiguration::parse(const std::string& text, const std::string& fntFile) {
    RefPtr<BMFontConfiguration> config(new BMFontConfiguration());
    config->name = fntFile;
    // Page files are named relative to the font: "fonts/a.fnt" gives "fonts/". Without a slash,
    // npos + 1 wraps to 0 and the folder is empty.
    std::string folder = fntFile.substr(0, fntFile.find_last_of('/') + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline cuts at '\n' only, so a file with Windows line ends would leave '\r' on the last
        // field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag = line.substr(0, line.find(' '));
        auto fields = fieldsOf(line);
        if (tag == "common") {
            config->lineHeight = number(fields, "lineHeight");
            config->base = number(fields, "base");
        } else if (tag == "page") {
            // Anything outside 0 to 64 becomes 65 and is skipped, which keeps a wild id from
            // growing the page list without bound.
            auto id = static_cast<size_t>(wholeNumber(fields, "id", 0, 64, 65));
            if (id > 64) continue;
            // Pages may come in any order; an id that is skipped leaves a null entry, and draw()
            // leaves out the glyphs on it.
            if (config->pages.size() <= id) config->pages.resize(id + 1);
            // A page named outside the font's folder ("../", "/etc/...") is refused: its glyphs show the
            // placeholder.
            const std::string& pageFile = fields["file"];
            TextureCache& textures = *TextureCache::getInstance();
            if (FileUtils::joinInside(".", pageFile).empty())
                config->pages[id] = textures.getPlaceholder();
            else
                config->pages[id] = textures.addImage(folder + pageFile);
        } else if (tag == "char") {
            Glyph glyph;
            glyph.rect = Rect(number(fields, "x"), number(fields, "y"), number(fields, "width"),
                              number(fields, "height"));
            glyph.xOffset = number(fields, "xoffset");
            glyph.yOffset = number(fields, "yoffset");
            glyph.xAdvance = number(fields, "xadvance");
            glyph.page = static_cast<int>(wholeNumber(fields, "page", 0, 64, -1)); // -1: the placeholder
            long long id = wholeNumber(fields, "id", 0, UINT32_MAX, -1);
            if (id < 0) {
                GLIMBO_WARN("LabelBMFont: %s has a character with no usable id; skipped", fntFile.c_str());
                continue;
            }
            config->glyphs[static_cast<uint32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            long long first = wholeNumber(fields, "first", 0, UINT32_MAX, -1);
            long long second = wholeNumber(fields, "second", 0, UINT32_MAX, -1);
            if (first < 0 || second < 0) continue; // a pair of characters no text can hold
            // The pair is packed into one 64-bit key, first character in the high half, so (A, V)
            // and (V, A) stay distinct. kerning() must build its key the same way.
            config->kernings[(static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second)] =
                number(fields, "amount");
        }
    }
    if (config->glyphs.empty()) {
        GLIMBO_WARN("LabelBMFont: %s has no characters", fntFile.c_str());
        return nullptr;
    }
    // A missing height reads as 0, which would lay all rows of a label on top of each other.
    if (!(config->lineHeight > 0)) config->lineHeight = 16; // nan too
    return config;
}

// The returned pointer is not an owning one: the cache holds a reference, so a caller that keeps
// the font past purgeCache() needs its own. Null means the font could not be read or has no
// characters.
BMFontConfiguration* BMFontConfiguration::get(const std::string& fntFile) {
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    RefPtr<BMFontConfiguration> config;
    if (text.empty())
        GLIMBO_WARN("LabelBMFont: cannot read the font %s", fntFile.c_str());
    else
        config = parse(text, fntFile);
    cache[fntFile] = config; // a failure is remembered too, so it is reported once
    return config.get();
}

// Drops the remembered failures too, so the next get() of any font reads its file again.
void BMFontConfiguration::purgeCache() {
    fontCache().clear();
}

// The set of reported characters limits the warning to one per character and font, however often a
// label is laid out. The pointer leads into the glyph map.
const BMFontConfiguration::Glyph* BMFontConfiguration::glyph(uint32_t codepoint) {
    auto it = glyphs.find(codepoint);
    if (it != glyphs.end()) return &it->second;
    if (reportedMissing_.insert(codepoint).second)
        GLIMBO_WARN("LabelBMFont: %s has no character U+%04X; skipped", name.c_str(), codepoint);
    return nullptr;
}

float BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings.find((static_cast<uint64_t>(first) << 32) | second);
    return it == kernings.end() ? 0.0f : it->second;
}

// ---- The label

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                        TextAlignment alignment) {
    RefPtr<LabelBMFont> label(new LabelBMFont());
    label->setAnchorPoint({0.5f, 0.5f});
    // Font, width and alignment are set before the text, because setString() lays out at once and
    // uses all three.
    label->config_ = BMFontConfiguration::get(fntFile);
    label->width_ = width;
    label->alignment_ = alignment;
    label->setString(text);
    return label;
}

// The layout is redone at once, so the content size and line count already fit the new text on
// return.
void LabelBMFont::setString(const std::string& text) {
    text_ = text;
    layout();
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    layout();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    layout();
}

// Rebuilds the placed glyphs, line count and content size from the text, font, width and
// alignment. It splits the text into lines first, then places each line's glyphs in node space
// with y upwards; draw() only transforms the result.
void LabelBMFont::layout() {
    placed_.clear();
    std::vector<uint32_t> codes = decodeUtf8(text_);
    if (!config_) {
        // No font: one placeholder box a character, so the missing font shows where the text is.
        float x = 0;
        for (uint32_t code : codes)
            if (code != '\n') {
                // Page -1 makes draw() use the placeholder texture.
                placed_.push_back({Rect(x, 0, 12, 16), Rect(), -1});
                x += 14;
            }
        lineCount_ = 1;
        // Takes off the gap of 2 after the last box: three characters give 3 * 14 - 2 = 40. Empty
        // text would give -2, hence the clamp.
        setContentSize(Size(std::max(x - 2, 0.0f), 16));
        return;
    }
    // Split into lines: paragraphs at '\n', then greedy word wrap at the width.
    auto widthOf = [this](const std::vector<uint32_t>& line) {
        float width = 0;
        uint32_t previous = 0;
        for (uint32_t code : line) {
            auto it = config_->glyphs.find(code);
            if (it == config_->glyphs.end()) continue;
            // Sums advances and kerning exactly as the placing loop below does, including the
            // skipping of characters the font lacks. If the two differed, lines would wrap and
            // align by a width they do not have. With advances 10 and 9 and a kerning of -2 the
            // width is 17.
            width += (previous ? config_->kerning(previous, code) : 0) + it->second.xAdvance;
            previous = code;
        }
        return width;
    };
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> paragraph;
    // Wraps the collected paragraph, appends its lines and empties it for the next one.
    auto wrapParagraph = [&]() {
        std::vector<uint32_t> line;
        size_t i = 0;
        // The bound includes size() so that a trailing space yields one last empty word, which
        // keeps the space on the line.
        while (i <= paragraph.size()) {
            size_t end = i;
            while (end < paragraph.size() && paragraph[end] != ' ')
                ++end;
            std::vector<uint32_t> word(paragraph.begin() + static_cast<long>(i),
                                       paragraph.begin() + static_cast<long>(end));
            std::vector<uint32_t> candidate = line;
            if (!candidate.empty()) candidate.push_back(' ');
            candidate.insert(candidate.end(), word.begin(), word.end());
            // A width of 0 or less turns wrapping off. A word on an empty line is accepted even
            // when too wide, and the loop below then splits it. At width 100, a line of 60 that
            // would reach 110 with the next word is closed at 60 and the word starts a new line.
            if (width_ <= 0 || widthOf(candidate) <= width_ || line.empty()) {
                line = std::move(candidate);
            } else {
                lines.push_back(line);
                line = word;
            }
            // A word wider than the line breaks between letters.
            while (width_ > 0 && line.size() > 1 && widthOf(line) > width_) {
                // At least one letter is taken each time, so the loop ends, and a single letter
                // wider than the width stays alone on its line. Five letters of 10 without kerning
                // at width 25 split into 2, 2 and 1; the last piece stays in `line`, where the
                // next word may join it.
                size_t fit = 1;
                while (fit < line.size() &&
                       widthOf({line.begin(), line.begin() + static_cast<long>(fit + 1)}) <= width_)
                    ++fit;
                lines.emplace_back(line.begin(), line.begin() + static_cast<long>(fit));
                line.erase(line.begin(), line.begin() + static_cast<long>(fit));
            }
            i = end + 1;
        }
        // Runs for an empty paragraph too, so two newlines in a row leave a blank line.
        lines.push_back(line);
        paragraph.clear();
    };
    for (uint32_t code : codes) {
        if (code == '\n')
            wrapParagraph();
        else
            paragraph.push_back(code);
    }
    // The text after the last newline has no newline to trigger it. Empty text therefore still
    // makes one line and has the height of one.
    wrapParagraph();

    float widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, widthOf(line));
    // A set width is the box width even when all lines are narrower, so alignment refers to that
    // width; otherwise the widest line sets it.
    float boxWidth = width_ > 0 ? width_ : widest;
    float lineHeight = config_->lineHeight;
    lineCount_ = lines.size();
    float height = lineHeight * static_cast<float>(lines.size());
    for (size_t row = 0; row < lines.size(); ++row) {
        float lineWidth = widthOf(lines[row]);
        // In a box of 100, a line of 60 starts at 0, 20 or 40 for left, centre or right.
        float pen = alignment_ == TextAlignment::Left     ? 0
                    : alignment_ == TextAlignment::Center ? (boxWidth - lineWidth) / 2
                                                          : boxWidth - lineWidth;
        // Rows are filled downwards from the top edge: three lines of height 20 have their tops at
        // 60, 40 and 20.
        float top = height - lineHeight * static_cast<float>(row);
        uint32_t previous = 0;
        for (uint32_t code : lines[row]) {
            const BMFontConfiguration::Glyph* glyph = config_->glyph(code);
            if (!glyph) continue;
            pen += previous ? config_->kerning(previous, code) : 0;
            // A glyph without area, as a space often is, needs no quad but still advances the pen.
            // The font's y offset runs down from the line top, so top 60, offset 3 and height 12
            // put the bottom edge at 45.
            if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0)
                placed_.push_back({Rect(pen + glyph->xOffset, top - glyph->yOffset - glyph->rect.size.height,
                                        glyph->rect.size.width, glyph->rect.size.height),
                                   glyph->rect, glyph->page});
            pen += glyph->xAdvance;
            previous = code;
        }
    }
    setContentSize(Size(boxWidth, height));
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // The colour is multiplied by the opacity here to match the premultiplied blend function given
    // to drawQuads.
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    auto page = [this](int index) -> Texture2D* {
        if (index < 0) return TextureCache::getInstance()->getPlaceholder();
        // A page the font never declared gives null, and its glyphs are left out.
        if (!config_ || index >= static_cast<int>(config_->pages.size())) return nullptr;
        return config_->pages[static_cast<size_t>(index)].get();
    };
    // One batch a page: glyphs of the same page go together.
    for (size_t start = 0; start < placed_.size();) {
        int pageIndex = placed_[start].page;
        Texture2D* texture = page(pageIndex);
        // The buffer is a member so that its memory is reused from batch to batch and frame to
        // frame.
        quads_.clear();
        size_t i = start;
        // A batch is a run of neighbouring glyphs on one page, in text order: pages 0, 0, 1, 0
        // make three draws.
        for (; i < placed_.size() && placed_[i].page == pageIndex; ++i) {
            const PlacedGlyph& g = placed_[i];
            // Turns the pixel rectangle into texture coordinates: x 32 and width 16 in a texture
            // 256 wide give 0.125 to 0.1875. Without a texture the size 1 only stands in, as these
            // quads are not drawn.
            float tw = texture ? static_cast<float>(texture->getPixelsWide()) : 1;
            float th = texture ? static_cast<float>(texture->getPixelsHigh()) : 1;
            float u0 = g.source.minX() / tw, u1 = g.source.maxX() / tw;
            float v0 = g.source.minY() / th, v1 = g.source.maxY() / th;
            // Placeholder boxes made without a font have an empty source rectangle, so the whole
            // placeholder image is used.
            if (pageIndex < 0) u0 = v0 = 0, u1 = v1 = 1;
            Quad q;
            // Image rows run down while node y runs up, so the bottom corners take v1, the larger
            // v.
            q.bl = {nodeToWorld.apply({g.box.minX(), g.box.minY()}), color, {u0, v1}};
            q.br = {nodeToWorld.apply({g.box.maxX(), g.box.minY()}), color, {u1, v1}};
            q.tl = {nodeToWorld.apply({g.box.minX(), g.box.maxY()}), color, {u0, v0}};
            q.tr = {nodeToWorld.apply({g.box.maxX(), g.box.maxY()}), color, {u1, v0}};
            quads_.push_back(q);
        }
        if (texture)
            renderer.drawQuads(texture, nullptr, BlendFunc::premultiplied(), quads_.data(), quads_.size());
        // The inner loop takes at least the glyph at `start`, so this moves forward even when the
        // texture is null and the run is skipped.
        start = i;
    }
}

} // namespace glimbo
