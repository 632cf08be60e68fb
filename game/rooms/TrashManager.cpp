// The trash on screen; see TrashManager.h.
#include "game/rooms/TrashManager.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "game/data/ConfigConstance.h"
#include "game/rooms/BaseRoom.h"
#include "game/rooms/RoomView.h"
#include "game/rooms/TrashItem.h"

#include <algorithm>

namespace glimbo {

// Puts pieces of trash on their room's node and keeps a list of those alive, so that a whole visit
// can be cleared or all hints removed at once. The list holds plain pointers: a piece adds itself
// in its init() and takes itself off in its destructor, while the parent node keeps it alive. The
// learned hint is stored as a flag in the key-value store.
TrashManager* TrashManager::getIns() {
    return Singleton<TrashManager>::get();
}

TrashLinks& TrashManager::links() {
    static TrashLinks links;
    return links;
}

bool TrashManager::isTipLearned() {
    return KeyValueStore::getInstance()->getBoolForKey(kTipLearnedKey, false);
}

Node* TrashManager::parentOf(int room) {
    RoomView* rooms = RoomView::getInstance();
    if (!rooms) return nullptr;
    ConfigConstance* constants = ConfigConstance::getIns();
    if (room == constants->getConstant("R_HALL")) return rooms->getRoomAt(room);
    if (room == constants->getConstant("R_KITCHEN")) {
        BaseRoom* kitchen = rooms->getRoomAt(room);
        // Trash in the kitchen hangs on the table item, so its position is in the table's space; a
        // kitchen without a table gives null.
        return kitchen ? kitchen->getItem(constants->getConstant("K_TABLE")) : nullptr;
    }
    return nullptr;
}

void TrashManager::initWithData(const str_TrashData& piece, bool tip) {
    Node* parent = parentOf(piece.room);
    if (!parent) {
        GLIMBO_WARN("TrashManager: parent is NULL (room %d)", piece.room);
        return;
    }
    if (RefPtr<TrashItem> item = TrashItem::create(piece, tip)) parent->addChild(item, kZOrder);
}

void TrashManager::clean() {
    // Taking a piece off its parent can destroy it, and its destructor then edits items_. The copy
    // holds references, so the loop walks a list that does not change.
    std::vector<RefPtr<TrashItem>> items(items_.begin(), items_.end());
    for (const RefPtr<TrashItem>& item : items)
        item->removeFromParent();
    items_.clear();
}

void TrashManager::removeTip() {
    for (TrashItem* item : items_)
        item->removeTip();
    KeyValueStore::getInstance()->setBoolForKey(kTipLearnedKey, true);
}

void TrashManager::addObj(TrashItem* item) {
    // A piece already listed is not added twice.
    if (item && std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
}

void TrashManager::remove(TrashItem* item) {
    std::erase(items_, item);
}

} // namespace glimbo
