// sheetpack LIST.json PICTURE_DIR OUT.plist: packs the pictures a sheet list names into one PNG (beside the
// plist, same name) and writes the frame plist in the texture-packer XML format 2 the sprite-frame cache
// reads. Frames are never rotated or trimmed (offset {0,0}, source rectangle = whole picture); a 2 px gap
// separates them and each frame's edge pixels are extruded 1 px into it, so filtering never bleeds a
// neighbour in.
//
// The list: {"frames": ["g11_cloud_1.png", ...]}; each name is read from PICTURE_DIR/name.
#include "engine/base/Log.h"
#include "tools/common/Image.h"
#include "tools/common/Json.h"
#include "tools/common/RectPacker.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace glimbo::tools {
namespace {

// Turns a list of picture names into a texture sheet and the XML that says where each picture
// lies. packSheet loads every picture before packing, then draws the sheet, saves it and writes
// the plist last. Names, pictures and rectangles are parallel arrays tied by index, so their order
// must not change between loading and writing. The first failure ends the run with false, which
// main turns into exit code 1.
constexpr int kPadding = 2;
// Two neighbours each spill kExtrude pixels into the gap between them, so kPadding must be at
// least twice this value: 1 + 1 fills the gap of 2 without overlap.
constexpr int kExtrude = 1;

// Escapes in a single pass, so an ampersand it has just written is not escaped again; the input
// "a&b" becomes "a&amp;b". Quotes are left alone, which suits element text, the one place the
// results are used, but would not suit attributes.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool packSheet(const std::string& listPath, const std::string& pictureDir, const std::string& plistPath) {
    rapidjson::Document list;
    if (!readJsonObject(listPath, list)) return false;
    auto frames = list.FindMember("frames");
    // An empty list is refused here, so the packing below has at least one picture.
    if (frames == list.MemberEnd() || !frames->value.IsArray() || frames->value.Empty()) {
        GLIMBO_ERROR("sheetpack: %s needs a non-empty \"frames\" array", listPath.c_str());
        return false;
    }
    std::vector<std::string> names;
    std::vector<Image> pictures;
    for (const auto& frame : frames->value.GetArray()) {
        if (!frame.IsString()) {
            GLIMBO_ERROR("sheetpack: %s: every frame is a picture name", listPath.c_str());
            return false;
        }
        Image picture;
        if (!picture.loadPng((std::filesystem::path(pictureDir) / frame.GetString()).string())) return false;
        // The name is kept exactly as listed and becomes the frame's key in the plist. It is added
        // together with its picture to keep the two arrays in step.
        names.emplace_back(frame.GetString());
        pictures.push_back(std::move(picture));
    }
    // The rectangles hold bare picture sizes and the gap is passed separately, so width and height
    // can go into the plist unchanged.
    std::vector<PackRect> rects;
    for (const Image& p : pictures)
        rects.push_back({p.width(), p.height()});
    PackResult page = packRects(rects, kPadding);
    if (!page.ok) {
        GLIMBO_ERROR("sheetpack: %s does not fit on one 4096 page", listPath.c_str());
        return false;
    }
    Image sheet(page.pageWidth, page.pageHeight);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // extrude is given a rectangle and no picture, so the pixels must already be on the sheet
        // when it runs.
        sheet.copyFrom(pictures[i], rects[i].x, rects[i].y);
        sheet.extrude(rects[i].x, rects[i].y, rects[i].width, rects[i].height, kExtrude);
    }
    std::filesystem::path plist(plistPath);
    // The plist refers to the texture by bare file name, as both are written to the same
    // directory.
    std::string textureName = plist.stem().string() + ".png";
    std::error_code ec;
    if (!plist.parent_path().empty()) std::filesystem::create_directories(plist.parent_path(), ec);
    // Saving the sheet first means a failure here leaves the plist unwritten.
    if (!sheet.saveGamePng((plist.parent_path() / textureName).string())) return false;

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Holds numeric fragments with a bounded length; names of any length are appended to `out`
    // directly.
    char buf[256];
    for (size_t i = 0; i < names.size(); ++i) {
        const PackRect& r = rects[i];
        out += "        <key>" + xmlEscape(names[i]) + "</key>\n        <dict>\n";
        // Position and size on the sheet, without the extruded border: a 64 by 48 picture at (2,
        // 2) gives {{2,2},{64,48}}.
        std::snprintf(buf, sizeof buf,
                      "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n", r.x,
                      r.y, r.width, r.height);
        out += buf;
        out += "            <key>offset</key>\n            <string>{0,0}</string>\n"
               "            <key>rotated</key>\n            <false/>\n";
        // Nothing is trimmed, so the source rectangle starts at 0,0 and repeats the frame's size.
        std::snprintf(buf, sizeof buf,
                      "            <key>sourceColorRect</key>\n            <string>{{0,0},{%d,%d}}</string>\n"
                      "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n",
                      r.width, r.height, r.width, r.height);
        out += buf;
        out += "        </dict>\n";
    }
    // The size of the whole page, not of a frame; it must match the PNG saved above, which was
    // created from the same two values.
    std::snprintf(buf, sizeof buf, "{%d,%d}", page.pageWidth, page.pageHeight);
    out += "    </dict>\n    <key>metadata</key>\n    <dict>\n"
           "        <key>format</key>\n        <integer>2</integer>\n"
           "        <key>size</key>\n        <string>" +
           std::string(buf) +
           "</string>\n"
           "        <key>textureFileName</key>\n        <string>" +
           xmlEscape(textureName) +
           "</string>\n"
           "    </dict>\n</dict>\n</plist>\n";
    return writeTextFile(plistPath, out);
}

} // namespace
} // namespace glimbo::tools

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sheetpack LIST.json PICTURE_DIR OUT.plist\n");
        return 2;
    }
    return glimbo::tools::packSheet(argv[1], argv[2], argv[3]) ? 0 : 1;
}
