// Sheet frames and the plist reader.
//
// A plist is XML: <dict> of <key>/<value> pairs where values are <string>, <integer>, <real>,
// <true/>, <false/> or nested <dict>. Rect and point values are strings like "{{1,2},{3,4}}".
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <cstdlib>
#include <pugixml.hpp>
#include <vector>

namespace glimbo {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

// The texture may be null; texCoordsFor then divides by 1. No sizes are checked here, while
// parseFrame rejects empty rectangles before calling.
RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                        Size originalSize) {
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    return frame;
}

// Centres the trimmed picture in the untrimmed box, then shifts it by the offset. For a 40x30
// picture from a 64x64 original with offset (2, 5), the result is (12 + 2, 17 + 5) = (14, 22).
Vec2 SpriteFrame::getTrimmedOrigin() const {
    return {(originalSize_.width - rect_.size.width) / 2 + offset_.x,
            (originalSize_.height - rect_.size.height) / 2 + offset_.y};
}

// For the rectangle (10, 20, 40, 30), the picture's bottom-left corner is texel (10, 50) when
// unrotated and (10, 20) when rotated. The rotated bottom-right corner is (10, 60), so that region
// is 30 wide and 40 high. Results above 1 are not clamped, which lets an oversized rectangle
// repeat the texture.
SpriteFrame::Corners SpriteFrame::texCoordsFor(const Rect& part) const {
    float tw = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1;
    float th = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1;
    // Picture pixels (y up from the picture's bottom) to texels (y down from the texture's top).
    auto texel = [&](float px, float py) {
        if (!rotated_)
            return Vec2((rect_.origin.x + px) / tw, (rect_.origin.y + rect_.size.height - py) / th);
        // Turned clockwise: the picture's bottom edge runs down the stored region's left edge.
        return Vec2((rect_.origin.x + py) / tw, (rect_.origin.y + px) / th);
    };
    return {texel(part.minX(), part.minY()), texel(part.maxX(), part.minY()), texel(part.minX(), part.maxY()),
            texel(part.maxX(), part.maxY())};
}

// ---- Plist reading

namespace {

// Picks out the numbers and ignores whatever stands between them, so "{{1,2},{3,4}}" gives 1, 2,
// 3, 4. The callers check the count, since braces and commas are not verified.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.' || *p == '+') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot passes the test above but is no number, and strtof then leaves
            // end at p. Without this step the loop would never advance.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// The value node that follows <key>name</key> in a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const char* name) {
    // pugixml returns empty nodes for lookups on an empty node, so an absent dict simply ends the
    // loop and nested lookups need no checks in between. With duplicate keys the first one wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().as_string()) == name) return key.next_sibling();
    return {};
}

// Leaves out untouched unless exactly four numbers are found; a missing key gives empty text and
// so fails as well. readPair works the same way with two.
bool readRect(pugi::xml_node dict, const char* name, Rect& out) {
    std::vector<float> n = numbersIn(valueOf(dict, name).text().as_string());
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool readPair(pugi::xml_node dict, const char* name, float& a, float& b) {
    std::vector<float> n = numbersIn(valueOf(dict, name).text().as_string());
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Only a missing key fails. Text that is not a number reads as 0 and still returns true.
bool readFloat(pugi::xml_node dict, const char* name, float& out) {
    pugi::xml_node v = valueOf(dict, name);
    if (!v) return false;
    out = v.text().as_float();
    return true;
}

// The value is carried by the element's name, <true/> or <false/>, not by its text. A missing key
// counts as false.
bool readBool(pugi::xml_node dict, const char* name) {
    pugi::xml_node v = valueOf(dict, name);
    return v && std::string(v.name()) == "true";
}

// One frame's dict in the sheet's format; false when keys are missing.
bool parseFrame(pugi::xml_node dict, int format, Texture2D* texture, RefPtr<SpriteFrame>& out) {
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    switch (format) {
    // Format 0 stores each number under its own key. Only the position and size are required; the
    // offset falls back to 0.
    case 0: {
        float x, y, w, h, ox = 0, oy = 0, ow = 0, oh = 0;
        if (!readFloat(dict, "x", x) || !readFloat(dict, "y", y) || !readFloat(dict, "width", w) ||
            !readFloat(dict, "height", h))
            return false;
        readFloat(dict, "offsetX", ox);
        readFloat(dict, "offsetY", oy);
        // Both values are replaced when either is missing, so a half-given original size is never
        // mixed with the trimmed one.
        if (!readFloat(dict, "originalWidth", ow) || !readFloat(dict, "originalHeight", oh)) {
            ow = w;
            oh = h;
        }
        rect = Rect(x, y, w, h);
        offset = Vec2(ox, oy);
        original = Size(std::fabs(ow), std::fabs(oh));
        break;
    }
    case 1:
    case 2: {
        if (!readRect(dict, "frame", rect)) return false;
        if (!readPair(dict, "offset", offset.x, offset.y)) offset = Vec2();
        if (!readPair(dict, "sourceSize", original.width, original.height)) original = rect.size;
        // In format 1 the frame stays unrotated even if the key is present.
        if (format == 2) rotated = readBool(dict, "rotated");
        break;
    }
    case 3: {
        if (!readRect(dict, "textureRect", rect)) return false;
        if (!readPair(dict, "spriteOffset", offset.x, offset.y)) offset = Vec2();
        if (!readPair(dict, "spriteSourceSize", original.width, original.height)) original = rect.size;
        Size spriteSize;
        // When present, spriteSize overrides the size in textureRect, while the position is kept.
        if (readPair(dict, "spriteSize", spriteSize.width, spriteSize.height)) rect.size = spriteSize;
        rotated = readBool(dict, "textureRotated");
        break;
    }
    default:
        return false;
    }
    // Reached by all formats. out is written only after this test, so a rejected frame leaves it
    // as it was.
    if (rect.size.width <= 0 || rect.size.height <= 0) return false;
    out = SpriteFrame::create(texture, rect, rotated, offset, original);
    return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/icons.plist" gives
// "ui/", and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // A sheet that is already loaded is not read again, even when a different texture is passed.
    if (loadedSheets_.count(plist)) return true;
    std::string xml = FileUtils::getInstance()->getStringFromFile(plist);
    if (xml.empty()) {
        GLIMBO_WARN("SpriteFrameCache: cannot read the sheet %s", plist.c_str());
        return false;
    }
    if (!texture) {
        // This parse only looks for the texture's name. If it fails, the name is derived from the
        // plist's, and addSpriteFramesWithData parses the text again and reports the error.
        pugi::xml_document doc;
        std::string textureName;
        if (doc.load_string(xml.c_str())) {
            pugi::xml_node metadata = valueOf(doc.child("plist").child("dict"), "metadata");
            textureName = valueOf(metadata, "textureFileName").text().as_string();
            if (textureName.empty())
                textureName = valueOf(metadata, "realTextureFileName").text().as_string();
        }
        if (textureName.empty()) {
            size_t dot = plist.find_last_of('.');
            // For "ui/icons.plist" the folder takes 3 characters and the dot is at 8, so 5
            // characters are cut out and the result is "icons.png".
            textureName =
                plist.substr(folderOf(plist).size(),
                             dot == std::string::npos ? std::string::npos : dot - folderOf(plist).size()) +
                ".png";
        }
        texture = TextureCache::getInstance()->addImage(folderOf(plist) + textureName);
    }
    if (!addSpriteFramesWithData(xml, texture, plist)) return false;
    // Marked only after success, so a sheet that failed can be tried again.
    loadedSheets_.insert(plist);
    return true;
}

// The name is also the key in framesOfSheet_, so removeSpriteFramesFromFile with that name drops
// these frames. The sheet is not marked as loaded here; the file overload does that.
bool SpriteFrameCache::addSpriteFramesWithData(const std::string& xml, Texture2D* texture,
                                               const std::string& name) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed) {
        GLIMBO_WARN("SpriteFrameCache: %s is not a readable plist (%s)", name.c_str(), parsed.description());
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node framesDict = valueOf(root, "frames");
    if (!framesDict || std::string(framesDict.name()) != "dict") {
        GLIMBO_WARN("SpriteFrameCache: %s has no frames", name.c_str());
        return false;
    }
    // A sheet without metadata or without a format entry is read as format 0.
    int format = 0;
    if (pugi::xml_node metadata = valueOf(root, "metadata"))
        format = valueOf(metadata, "format").text().as_int(0);
    if (format < 0 || format > 3) {
        GLIMBO_WARN("SpriteFrameCache: %s has the unknown format %d", name.c_str(), format);
        return false;
    }
    std::set<std::string>& names = framesOfSheet_[name];
    // A bad frame is skipped and the others are still added, so the call can return true with
    // frames left out.
    for (pugi::xml_node key = framesDict.child("key"); key; key = key.next_sibling("key")) {
        std::string frameName = key.text().as_string();
        pugi::xml_node dict = key.next_sibling();
        RefPtr<SpriteFrame> frame;
        if (std::string(dict.name()) != "dict" || !parseFrame(dict, format, texture, frame)) {
            GLIMBO_WARN("SpriteFrameCache: frame %s in %s has missing or bad keys; skipped",
                        frameName.c_str(), name.c_str());
            continue;
        }
        // A later frame of the same name replaces the earlier one; sprites that hold the old frame
        // keep it alive through their own reference.
        frames_[frameName] = frame;
        names.insert(frameName);
    }
    return true;
}

// Frames added this way belong to no sheet, so removing a sheet leaves them in place unless it
// listed the same name.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    frames_[name] = frame;
}

// The cache keeps the reference, so a caller that needs the frame after a removal must hold it in
// a RefPtr.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // insert reports true only for a name not seen before, which limits the warning to one per
    // name.
    if (reportedMissing_.insert(name).second)
        GLIMBO_WARN("SpriteFrameCache: no frame named %s", name.c_str());
    return nullptr;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfSheet_.find(plist);
    if (it == framesOfSheet_.end()) return;
    for (const std::string& name : it->second)
        frames_.erase(name);
    // Erased after the loop, which still reads the names through it. Dropping the loaded mark then
    // lets the sheet be read again.
    framesOfSheet_.erase(it);
    loadedSheets_.erase(plist);
}

void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
    framesOfSheet_.clear();
    loadedSheets_.clear();
    // Forgetting the reported names lets a missing frame be logged again after a full reset.
    reportedMissing_.clear();
}

} // namespace glimbo
