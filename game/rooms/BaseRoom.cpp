// The shared part of the four rooms: the frame, the item dictionary and building items from the
// room catalogue.
#include "game/rooms/BaseRoom.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/data/ItemRoomVO.h"
#include "game/rooms/Furniture.h"
#include "game/rooms/Lamp.h"

namespace glimbo {

BaseRoom::BaseRoom(int number, Color4B paper, std::vector<int> types)
    : LayerColor(paper, Size(kWidth, kHeight)), number_(number), types_(std::move(types)) {}

bool BaseRoom::init(RoomView* owner) {
    owner_ = owner;
    items_.clear();
    initRoom();
    addBorders();
    return true;
}

void BaseRoom::addBorders() {
    // The picture is the top-left quarter of the frame; the room holder shrinks the room to the
    // visible height, so the frame is scaled back up to stay the same size on screen.
    float visibleHeight = Director::getInstance()->getVisibleSize().height;
    float scale = 2 * kHeight / (visibleHeight > 0 ? visibleHeight : kHeight);
    struct Corner {
        Vec2 anchor;
        bool flipX, flipY;
    };
    static const Corner corners[] = {
        {{1, 0}, false, false}, // top left
        {{0, 0}, true, false},  // top right
        {{1, 1}, false, true},  // bottom left
        {{0, 1}, true, true},   // bottom right
    };
    for (const Corner& corner : corners) {
        auto border = Sprite::create(kBorder);
        border->setAnchorPoint(corner.anchor);
        border->setFlipX(corner.flipX);
        border->setFlipY(corner.flipY);
        border->setScale(scale);
        border->setPosition(kWidth / 2, kHeight / 2);
        addChild(border, kBorderZOrder);
    }
}

void BaseRoom::addItem(Node* item) {
    if (!item) return;
    if (Node* old = getItem(item->getTag())) removeItem(old);
    setItem(item);
}

void BaseRoom::setItem(Node* item) {
    addChild(item, item->getLocalZOrder(), item->getTag());
    items_[item->getTag()] = item;
}

void BaseRoom::removeItem(Node* item) {
    if (!item) return;
    auto found = items_.find(item->getTag());
    if (found == items_.end() || found->second.get() != item) return;
    RefPtr<Node> keep = found->second; // the dictionary may hold the last reference
    items_.erase(found);
    keep->removeFromParent();
}

void BaseRoom::cleanRoom() {
    for (auto& [key, item] : items_)
        item->removeFromParent();
    items_.clear();
}

Node* BaseRoom::getItem(int key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second.get();
}

void BaseRoom::buildPlayerItems() {
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    for (int type : itemTypes()) {
        int id = catalogue->getItemUsingByType(type);
        if (id >= 0) placeItem(id);
    }
}

bool BaseRoom::placeItem(int id) {
    return place(id, [this](int item, int type) { return createItemNode(item, type); });
}

bool BaseRoom::placeFriendItem(int id) {
    return place(id, [](int item, int type) -> RefPtr<Node> {
        if (type == Lamp::kType) return Lamp::create(item);
        return Furniture::create(item);
    });
}

bool BaseRoom::place(int id, const std::function<RefPtr<Node>(int id, int type)>& make) {
    const st_ItemRoom* record = id >= 0 ? ItemRoomVO::getIns()->getItem(id) : nullptr;
    if (!record) {
        GLIMBO_WARN("room item %d is unknown; the room shows without it", id);
        return false;
    }
    RefPtr<Node> item = make(id, record->type);
    if (!item) return false;
    item->setTag(record->type);
    item->setName(std::to_string(id));
    addItem(item.get());
    return true;
}

RefPtr<Node> BaseRoom::createItemNode(int id, int) {
    return Furniture::create(id);
}

} // namespace glimbo
