// Pictures of the packed sheets, or of their own files.
#include "game/ui/PackedSheet.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/storage/FileUtils.h"

namespace glimbo {

SpriteFrame* PackedSheet::frame(const char* sheet, const std::string& picture) {
    SpriteFrameCache& frames = *SpriteFrameCache::getInstance();
    if (!frames.isSheetLoaded(sheet) && FileUtils::getInstance()->isFileExist(sheet))
        frames.addSpriteFramesWithFile(sheet);
    // A sheet names its frames as the pictures' paths under the content's "static" folder.
    const std::string kStatic = "static/";
    std::string name = picture.rfind(kStatic, 0) == 0 ? picture.substr(kStatic.size()) : picture;
    return frames.hasSpriteFrame(name) ? frames.getSpriteFrameByName(name) : nullptr;
}

RefPtr<Sprite> PackedSheet::sprite(const char* sheet, const std::string& picture) {
    if (SpriteFrame* found = frame(sheet, picture)) return Sprite::createWithSpriteFrame(found);
    return Sprite::create(picture);
}

RefPtr<Scale9Sprite> PackedSheet::nineSlice(const char* sheet, const std::string& picture,
                                            const Rect& capInsets) {
    if (SpriteFrame* found = frame(sheet, picture))
        return Scale9Sprite::createWithSpriteFrame(found, capInsets);
    return Scale9Sprite::create(picture, capInsets);
}

} // namespace glimbo
