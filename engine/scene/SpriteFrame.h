// A picture inside a texture (a sheet frame), and the cache of frames read from sheets.
//
// Sheets are the texture-packer XML plist formats 0 to 3. A frame's rect is in texture pixels with
// the origin at the top left and the size of the unrotated picture; a rotated frame is stored turned
// 90 degrees clockwise, so it covers rect.height x rect.width texels. Trimmed frames remember the
// untrimmed size and the offset of the trimmed picture's centre from the untrimmed one (y up).
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

#include <map>
#include <set>
#include <string>

namespace glimbo {

class SpriteFrame : public Ref {
public:
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect);
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                      Size originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const { return offset_; }
    Size getOriginalSize() const { return originalSize_; }
    // Where the trimmed picture's bottom-left corner sits in the untrimmed box (y up).
    Vec2 getTrimmedOrigin() const;

    // Texture coordinates of a part of the picture, given in picture pixels from its bottom left:
    // {bottom-left, bottom-right, top-left, top-right}. Rotation is taken care of.
    struct Corners {
        Vec2 bl, br, tl, tr;
    };
    Corners texCoordsFor(const Rect& part) const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a sheet; the texture is the metadata's textureFileName beside the plist, else the plist
    // name with .png. False (logged) when the plist cannot be read; frames with missing keys are
    // skipped with a log line each.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // From the plist's text, for tests and generated sheets; `name` is for log lines.
    bool addSpriteFramesWithData(const std::string& xml, Texture2D* texture, const std::string& name);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null (logged once a name) when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeAllSpriteFrames();
    bool isSheetLoaded(const std::string& plist) const { return loadedSheets_.count(plist) > 0; }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::set<std::string>> framesOfSheet_;
    std::set<std::string> loadedSheets_;
    std::set<std::string> reportedMissing_;
};

} // namespace glimbo
