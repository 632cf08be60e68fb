// contactsheet LAYOUT.json CONTENT_ROOT OUT.png: composes built content into one picture for the art
// direction page: sections of pictures, nine-slice panels (with the tiled fill clipped by their mask, as
// the framed panel is built in the game), button pictures with a caption, text in the baked fonts and
// colour swatches. Everything is drawn from the files in the content root, so the sheet shows what the game
// will load.
//
// Layout keys: "width", "background" (tiled), "titleFont", "labelFont", "sections": [{"title", "items"}].
// Item kinds: {"picture"}, {"nine", "size", "insets", optional "tile", "mask", "maskInsets", "maskShrink"},
// {"text", "font", "scale", "colour"}, {"swatch", "name"}; every item may carry a "label" and the picture
// a "caption" in "captionFont".
#include "engine/base/Log.h"
#include "tools/common/BitmapFont.h"
#include "tools/common/Image.h"
#include "tools/common/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glimbo::tools {
namespace {

// Builds one PNG from a JSON layout and the pictures and fonts in a content folder. main() parses
// the layout and passes it to build(), which loads the two shared fonts, then walks the sections
// and places cells in rows from left to right. drawItem() turns an item into a cell before its
// place is known, so wrapping needs only the cell's size. Pictures and fonts are cached by path
// for the life of the sheet. An item that cannot be drawn ends the run before the PNG is written.
constexpr int kMargin = 40;
constexpr int kGap = 36;
constexpr float kLabelScale = 0.55f;
const Rgba kLabelTint{90, 58, 58, 255};

class ContactSheet {
public:
    explicit ContactSheet(std::string root) : root_(std::move(root)) {}

    bool build(const rapidjson::Document& layout, const std::string& outPath) {
        int width = int(jsonNumber(layout, "width", 1400));
        titleFont_ = font(jsonString(layout, "titleFont"));
        labelFont_ = font(jsonString(layout, "labelFont"));
        auto sections = layout.FindMember("sections");
        // drawItem() and drawSwatch() use labelFont_ without a test, so both fonts must be in
        // place before the first item.
        if (!titleFont_ || !labelFont_ || sections == layout.MemberEnd() || !sections->value.IsArray()) {
            GLIMBO_ERROR("contactsheet: the layout needs fonts that load and a \"sections\" array");
            return false;
        }
        // Lay out on a tall scratch canvas, then cut it to the height used.
        Image canvas(width, 8000);
        const Image* tile = picture(jsonString(layout, "background"));
        if (tile)
            tileInto(canvas, *tile, nullptr);
        else
            canvas.fill({255, 246, 230, 255});
        int y = kMargin;
        for (const auto& section : sections->value.GetArray()) {
            if (!section.IsObject()) continue;
            std::string title = jsonString(section, "title");
            if (!title.empty()) {
                titleFont_->draw(canvas, title, kMargin, float(y));
                y += titleFont_->lineHeight() + 12;
            }
            auto items = section.FindMember("items");
            if (items == section.MemberEnd() || !items->value.IsArray()) continue;
            int x = kMargin, rowHeight = 0;
            for (const auto& item : items->value.GetArray()) {
                Image cell;
                if (!item.IsObject() || !drawItem(item, cell)) return false;
                // At width 1400 the right limit is 1360, so a 400 pixel cell at x 1000 moves down
                // while one of 360 just fits. The test of x lets a cell wider than the page stay
                // at the start of its row instead of leaving an empty row above it.
                if (x + cell.width() > width - kMargin && x > kMargin) {
                    x = kMargin;
                    y += rowHeight + kGap;
                    rowHeight = 0;
                }
                canvas.blendFrom(cell, x, y);
                x += cell.width() + kGap;
                rowHeight = std::max(rowHeight, cell.height());
            }
            y += rowHeight + kGap + 10;
        }
        // After a section with items y stands a gap and 10 pixels below the last row; swapping the
        // gap for the margin leaves 50 pixels under it. The height never exceeds that of the
        // scratch canvas.
        Image out(width, std::min(y + kMargin - kGap, canvas.height()));
        out.copyFrom(canvas, 0, 0);
        return out.savePng(outPath);
    }

private:
    // The slot stays in the map after a failed load, so later calls find the empty picture and
    // return null without trying the file again. Returned pointers stay valid while other pictures
    // are added, because each Image has its own allocation.
    const Image* picture(const std::string& path) {
        if (path.empty()) return nullptr;
        auto& slot = pictures_[path];
        if (!slot) {
            slot = std::make_unique<Image>();
            if (!slot->loadPng((std::filesystem::path(root_) / path).string())) return nullptr;
        }
        return slot->empty() ? nullptr : slot.get();
    }

    const BitmapFont* font(const std::string& path) {
        if (path.empty()) return nullptr;
        auto& slot = fonts_[path];
        if (!slot) {
            slot = std::make_unique<BitmapFont>();
            if (!slot->load((std::filesystem::path(root_) / path).string())) return nullptr;
        }
        return slot->lineHeight() > 0 ? slot.get() : nullptr;
    }

    // The result has exactly count entries: [12, 8] read with a count of 4 gives 12, 8, 0, 0, so
    // callers can index it without checking.
    static std::vector<int> ints(const rapidjson::Value& item, const char* key, size_t count) {
        std::vector<int> out(count, 0);
        auto it = item.FindMember(key);
        if (it != item.MemberEnd() && it->value.IsArray())
            for (size_t i = 0; i < count && i < it->value.Size(); ++i)
                if (it->value[rapidjson::SizeType(i)].IsNumber())
                    out[i] = it->value[rapidjson::SizeType(i)].GetInt();
        return out;
    }

    // Repeats the tile over the target; with a mask, only where the mask is opaque (its alpha scales ours).
    static void tileInto(Image& target, const Image& tile, const Image* mask) {
        // Overwrites the target without blending, so it must run before anything is drawn on top.
        // The mask is read at the target's coordinates and must be at least as large; alpha 200
        // under a mask alpha of 128 becomes 100.
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                Rgba c = tile.at(x % tile.width(), y % tile.height());
                if (mask) c.a = uint8_t(c.a * mask->at(x, y).a / 255);
                target.at(x, y) = c;
            }
    }

    // insets: left, top, right, bottom pixels of the source that keep their size.
    static void drawNine(Image& target, const Image& src, int x, int y, int w, int h,
                         const std::vector<int>& in) {
        // Four cuts per axis make nine parts: corners keep their size, edges stretch one way and
        // the middle both. A 64 pixel source with insets of 20 is cut at 0, 20, 44 and 64; drawn
        // 200 wide the cuts fall at 0, 20, 180 and 200, so 24 columns stretch to 160. drawScaled()
        // skips parts without width or height.
        int sx[4] = {0, in[0], src.width() - in[2], src.width()};
        int sy[4] = {0, in[1], src.height() - in[3], src.height()};
        int dx[4] = {x, x + in[0], x + w - in[2], x + w};
        int dy[4] = {y, y + in[1], y + h - in[3], y + h};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                drawScaled(target, src, sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row],
                           float(dx[col]), float(dy[row]), float(dx[col + 1] - dx[col]),
                           float(dy[row + 1] - dy[row]));
    }

    bool drawItem(const rapidjson::Value& item, Image& cell) {
        Image body;
        if (std::string path = jsonString(item, "picture"); !path.empty()) {
            const Image* p = picture(path);
            if (!p) return false;
            // A copy, so the caption does not end up in the cached picture that other items may
            // share.
            body = *p;
            std::string caption = jsonString(item, "caption");
            const BitmapFont* f = font(jsonString(item, "captionFont"));
            if (!caption.empty() && f) {
                float scale = float(jsonNumber(item, "captionScale", 1.0));
                // Centred by its scaled size, then raised by 2 pixels: a 40 pixel line in a
                // picture 80 high starts at 18.
                f->draw(body, caption, (float(body.width()) - float(f->measure(caption)) * scale) / 2,
                        (float(body.height()) - float(f->lineHeight()) * scale) / 2 - 2, scale);
            }
        } else if (std::string nine = jsonString(item, "nine"); !nine.empty()) {
            const Image* frame = picture(nine);
            if (!frame) return false;
            auto size = ints(item, "size", 2);
            body = Image(size[0], size[1]);
            const Image* tile = picture(jsonString(item, "tile"));
            const Image* mask = picture(jsonString(item, "mask"));
            if (tile && mask) {
                auto shrink = ints(item, "maskShrink", 2);
                // The stencil is as large as the body, but the mask covers only what the shrink
                // leaves, so the fill stays out of the last columns and rows. The frame is drawn
                // afterwards, over the fill.
                Image stencil(size[0], size[1]);
                drawNine(stencil, *mask, 0, 0, size[0] - shrink[0], size[1] - shrink[1],
                         ints(item, "maskInsets", 4));
                tileInto(body, *tile, &stencil);
            }
            drawNine(body, *frame, 0, 0, size[0], size[1], ints(item, "insets", 4));
        } else if (std::string text = jsonString(item, "text"); !text.empty()) {
            const BitmapFont* f = font(jsonString(item, "font"));
            if (!f) return false;
            float scale = float(jsonNumber(item, "scale", 1.0));
            Rgba tint{255, 255, 255, 255};
            // A colour that fails to parse leaves the tint white, because parseColour() writes
            // only on success.
            parseColour(jsonString(item, "colour", "#ffffff"), tint);
            body = Image(int(std::ceil(float(f->measure(text)) * scale)) + 8,
                         int(std::ceil(float(f->lineHeight()) * scale)) + 8);
            f->draw(body, text, 4, 4, scale, tint);
        } else if (std::string swatch = jsonString(item, "swatch"); !swatch.empty()) {
            Rgba colour;
            if (!parseColour(swatch, colour)) return false;
            body = Image(150, 110);
            drawSwatch(body, colour);
        } else {
            GLIMBO_ERROR("contactsheet: an item without picture, nine, text or swatch");
            return false;
        }
        std::string label = jsonString(item, "label");
        int labelHeight = label.empty() ? 0 : int(float(labelFont_->lineHeight()) * kLabelScale) + 4;
        int labelWidth = label.empty() ? 0 : int(float(labelFont_->measure(label)) * kLabelScale) + 2;
        // A label wider than the body widens the cell, and both are centred in it. A label font
        // with a line height of 40 adds 40 * 0.55 + 4 = 26 pixels below the body.
        cell = Image(std::max(body.width(), labelWidth), body.height() + labelHeight);
        cell.blendFrom(body, (cell.width() - body.width()) / 2, 0);
        if (!label.empty())
            labelFont_->draw(cell, label, float(cell.width() - labelWidth) / 2, float(body.height() + 4),
                             kLabelScale);
        return true;
    }

    // A rounded tile of the colour in the house outline, with its hex value in the label font.
    void drawSwatch(Image& body, Rgba colour) {
        const Rgba outline{90, 58, 58, 255};
        float radius = 22.0f, border = 4.0f;
        float w = float(body.width()), h = float(body.height());
        for (int y = 0; y < body.height(); ++y)
            for (int x = 0; x < body.width(); ++x) {
                float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // qx and qy measure how far the pixel lies past the straight part of the edge, so
                // d is negative inside. On the middle row of a 150 pixel tile, column 3 has d -3.5
                // and inner 0, column 4 has d -4.5 and inner 1: the outline is 4 pixels wide
                // there.
                float qx = std::max(std::abs(px - w / 2) - (w / 2 - radius), 0.0f);
                float qy = std::max(std::abs(py - h / 2) - (h / 2 - radius), 0.0f);
                float d = std::sqrt(qx * qx + qy * qy) - radius; // signed distance to the rounded edge
                float outer = std::clamp(0.5f - d, 0.0f, 1.0f),
                      inner = std::clamp(0.5f - d - border, 0.0f, 1.0f);
                Rgba c = outline;
                c.a = uint8_t(outer * 255);
                body.blendPixel(x, y, c);
                c = colour;
                // Replaces the colour's own alpha, so a swatch given as #rrggbbaa is shown opaque.
                c.a = uint8_t(inner * 255);
                body.blendPixel(x, y, c);
            }
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.r, colour.g, colour.b);
        // Weighted brightness picks the text colour: 90, 58, 58 comes to about 68 and gets light
        // text, while 255, 246, 230 comes to about 247 and gets the label tint.
        bool dark = colour.r * 0.3 + colour.g * 0.59 + colour.b * 0.11 < 128;
        float width = float(labelFont_->measure(hex)) * kLabelScale;
        labelFont_->draw(body, hex, (w - width) / 2,
                         h / 2 - float(labelFont_->lineHeight()) * kLabelScale / 2, kLabelScale,
                         dark ? Rgba{255, 246, 230, 255} : kLabelTint);
    }

    std::string root_;
    std::map<std::string, std::unique_ptr<Image>> pictures_;
    std::map<std::string, std::unique_ptr<BitmapFont>> fonts_;
    const BitmapFont* titleFont_ = nullptr;
    const BitmapFont* labelFont_ = nullptr;
};

} // namespace
} // namespace glimbo::tools

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 when the layout or the sheet failed, 0 otherwise.
    if (argc != 4) {
        std::fprintf(stderr, "usage: contactsheet LAYOUT.json CONTENT_ROOT OUT.png\n");
        return 2;
    }
    rapidjson::Document layout;
    if (!glimbo::tools::readJsonObject(argv[1], layout)) return 1;
    glimbo::tools::ContactSheet sheet(argv[2]);
    return sheet.build(layout, argv[3]) ? 0 : 1;
}
