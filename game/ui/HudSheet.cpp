// Pictures of the HUD sheet, or of their own files.
#include "game/ui/HudSheet.h"

#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/storage/FileUtils.h"

namespace glimbo {

namespace {

SpriteFrame* frameOf(const std::string& picture) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    if (!frames.isSheetLoaded(HudSheet::kSheet) && FileUtils::getInstance().isFileExist(HudSheet::kSheet))
        frames.addSpriteFramesWithFile(HudSheet::kSheet);
    // The sheet names its frames as the pictures' own paths under the content's "static" folder.
    constexpr const char* kStatic = "static/";
    std::string name =
        picture.rfind(kStatic, 0) == 0 ? picture.substr(std::char_traits<char>::length(kStatic)) : picture;
    return frames.hasSpriteFrame(name) ? frames.getSpriteFrameByName(name) : nullptr;
}

} // namespace

RefPtr<Sprite> HudSheet::sprite(const std::string& picture) {
    if (SpriteFrame* frame = frameOf(picture)) return Sprite::createWithSpriteFrame(frame);
    return Sprite::create(picture);
}

RefPtr<Scale9Sprite> HudSheet::nineSlice(const std::string& picture, const Rect& capInsets) {
    if (SpriteFrame* frame = frameOf(picture)) return Scale9Sprite::createWithSpriteFrame(frame, capInsets);
    return Scale9Sprite::create(picture, capInsets);
}

} // namespace glimbo
