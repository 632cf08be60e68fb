// A piece of furniture in a room, built from its catalogue record: a still picture, or for an animated
// record a skeleton that loops "idle". The item is a layer placed by the record's position and anchor
// on the 960 x 1280 room canvas, at the record's z-order; its size is the picture's (an animated item
// takes the size of its type's decoration rectangle, "ButtonConfig").
//
// BaseRoomItem holds the record; Furniture draws it. The items that react to the finger derive from
// BaseItemActive (BaseItemActive.h).
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/data/ItemRoomVO.h"
#include "game/pet/MySkeleton.h"

namespace glimbo {

class BaseRoomItem : public Layer {
public:
    const st_ItemRoom& getRecord() const { return record_; }

protected:
    BaseRoomItem() = default;
    // Copies the catalogue's record of the id and builds the item from it; false (logged) for an id
    // the catalogue does not know or a picture that cannot be shown.
    bool init(int id, bool colorAdjustable);
    virtual bool initData(const st_ItemRoom& record, bool colorAdjustable) = 0;

    // The usual factory of an item class: construct, then init.
    template <typename Item> static RefPtr<Item> make(int id, bool colorAdjustable) {
        RefPtr<Item> item(new Item());
        return item->init(id, colorAdjustable) ? item : nullptr;
    }

    st_ItemRoom record_;
};

class Furniture : public BaseRoomItem {
public:
    static constexpr int kSkeletonZ = 123;

    // Null (logged) when the record or its picture is missing.
    static RefPtr<Furniture> create(int id, bool colorAdjustable = false) {
        return make<Furniture>(id, colorAdjustable);
    }

    int getId() const { return id_; }
    int getType() const { return type_; }
    bool isColorAdjustable() const { return colorAdjustable_; }
    bool isAnimated() const { return skeleton_ != nullptr; }
    // One of the two is set: the skeleton of an animated item, the sprite of a still one.
    MySkeleton* getSkeleton() const { return skeleton_.get(); }
    Sprite* getSprite() const { return sprite_.get(); }

protected:
    friend class BaseRoomItem;
    Furniture() = default;
    bool initData(const st_ItemRoom& record, bool colorAdjustable) override;

private:
    int id_ = -1;
    int type_ = -1;
    bool colorAdjustable_ = false;
    RefPtr<MySkeleton> skeleton_;
    RefPtr<Sprite> sprite_;
};

} // namespace glimbo
