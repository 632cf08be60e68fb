// Room furniture: the record, and the picture or skeleton that shows it.
#include "game/rooms/Furniture.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/FileUtils.h"
#include "game/data/ConfigConstance.h"
#include "game/pet/MySkeleton.h"
#include "game/ui/SpriteWithColor.h"

namespace glimbo {

// Builds a room item in two steps: init copies the catalogue record, then initData, supplied by
// the derived class, makes the visible node from that copy. A negative record id means the
// catalogue has no such item, and nothing is built. Any failure returns false, which the factory
// turns into a null item.
bool BaseRoomItem::init(int id, bool colorAdjustable) {
    record_ = ItemRoomVO::getIns()->getDataById(id);
    if (record_.id < 0) return false; // logged by the catalogue
    return initData(record_, colorAdjustable);
}

bool Furniture::initData(const st_ItemRoom& record, bool colorAdjustable) {
    id_ = record.id;
    type_ = record.type;
    colorAdjustable_ = colorAdjustable;
    std::string path = ItemRoomVO::getFilePath(record);
    if (record.anim != 0) {
        skeleton_ = MySkeleton::createWithFile(path);
        if (!skeleton_) {
            GLIMBO_WARN("room item %d: no skeleton %s", id_, path.c_str());
            return false;
        }
        skeleton_->setAnchorPoint({0, 0});
        skeleton_->setAnimation("idle", -1);
        addChild(skeleton_, kSkeletonZ);
        // The size comes from the type's configured rectangle, not from the skeleton, so the type
        // must be set before this.
        setContentSize(ConfigConstance::getIns()->getNodeBtnByType(type_).rect.size);
    } else {
        if (!FileUtils::getInstance()->isFileExist(path)) {
            GLIMBO_WARN("room item %d: no picture %s", id_, path.c_str());
            return false;
        }
        // The explicit RefPtr<Sprite> gives both branches of the conditional one common type.
        sprite_ = colorAdjustable ? RefPtr<Sprite>(SpriteWithColor::create(path)) : Sprite::create(path);
        sprite_->setAnchorPoint({0, 0});
        sprite_->setPosition(0, 0);
        addChild(sprite_);
        setContentSize(sprite_->getContentSize());
    }
    // Needed for the record's anchor to count: the position then places that anchor point, not the
    // layer's corner.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(record.anchor);
    setPosition(record.position);
    setLocalZOrder(record.zOrder);
    return true;
}

} // namespace glimbo
