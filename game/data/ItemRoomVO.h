// The furniture of the four rooms, read once from the "item" section of "kanu/lookup", with what the
// player owns and uses: the bag of each furniture type ("item_<type>", a JSON array of ids in
// purchase order), the item in use per type ("it_<type>"), a "NEW" marker per item ("nItem<id>") and
// the decoration screen's counters of new items per type ("newItemType", a JSON object).
//
// An item id is its type x 100 plus its number within the type; number 0 is the plain item every
// house starts with. Types come in blocks of 20 per room: 0-19 kitchen, 20-39 hall, 40-59 bedroom,
// 60-79 bathroom, and the type index is type modulo 20. Only the first few indices of each block
// are furniture slots (kitchen 5, hall 8, bedroom 10, bathroom 9): an item of another type in a room
// block is refused with a log line; types of 80 and above are known to the lookup but belong to no
// room.
//
// Some types are parts of another ("itemChild" in the constants: a table and its chairs). A child
// type has no choice of its own: it shows the child item with the number of its parent's item.
//
// Positions are on the 960 x 1280 room canvas; the lookup may give "x" as "w" or "w/2" and "y" as "h"
// or "h/2" (the canvas width or height, or half of it).
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Singleton.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glimbo {

struct st_ItemRoom {
    int id = -1; // -1: no such item
    int type = 0;
    std::string name;
    std::string resource; // picture name pattern; "null" for an item without a picture
    int zOrder = 0;
    int price = 0;
    std::string format; // picture extension
    int level = 0;
    int anim = 0; // not 0: a skeleton animation
    std::string sound;
    Vec2 position;
    Vec2 anchor;
};

// Where the last item a level unlocks sits: its type index, its room number and its place among the
// items of its type in lookup order.
struct st_NewItem {
    int typeIndex = -1;
    int room = -1;
    int position = -1;
};

// The water line of a bath tub.
struct st_BathLine {
    Vec2 from, to;
};

// Where the pet lands on a hall item (the window it is thrown at, the sofa it is dropped on).
struct st_LivingRoomItem {
    Rect rect;
    Vec2 position;
};

class ItemRoomVO {
public:
    static constexpr float kCanvasWidth = 960;
    static constexpr float kCanvasHeight = 1280;
    static constexpr int kRoomCount = 4;
    static constexpr int kTypesPerRoom = 20;
    static constexpr int kTrackedLevels = 9; // the highest level reached and the eight after it

    static ItemRoomVO* getIns();
    // Forgets everything (tests start each case from a fresh catalogue).
    static void purgeInstance();

    // Builds the room tables and the level tracking; the profile and the constants are loaded before.
    void initData();
    // Tracks the levels from the current highest level on.
    void refreshNewData();

    // The items of a type by id, or nullptr for a type that is no furniture slot.
    const std::map<int, st_ItemRoom>* getItemsOfType(int type) const;
    // The same by room number ("R_KITCHEN"...) and type index.
    const std::map<int, st_ItemRoom>* getRoomTable(int room, int typeIndex) const;
    // Any item of the lookup, rooms or not; nullptr when there is none.
    const st_ItemRoom* getItem(int id) const;
    // One item's record read straight from the lookup (with its sound); id -1 (logged) when missing.
    st_ItemRoom getDataById(int id) const;
    // The room number of a type, -1 for a type that is no furniture slot.
    int getRoomOfType(int type) const;

    // "room/<name>.<format>", the name being the resource with the id after its first "/"; an
    // animated item gives the skeleton's base name "room/<name>"; "room/null.png" for no picture.
    static std::string getFilePath(const st_ItemRoom& item);
    // The still picture of an item (an animated one's ".png" beside its skeleton); "" for no item.
    std::string getFilePathPNG(int id) const;

    std::vector<int> getListItemInBag(int type) const;
    bool itemIsExists(int id) const;
    // Puts an item in its type's bag and reports the purchase; the caller takes the coins. False
    // (logged) for an item not in the catalogue or already owned.
    bool buyItem(int id);

    int getItemUsing(int type) const;
    bool setItemUsing(int type, int id);

    int getTypeParentByTypeChild(int type) const;
    int getItemParent(int id) const;
    // An item with the matching items of its child types; [0] for ids of 99 and below.
    std::vector<int> getListItemChildByItemParent(int id) const;
    // The item a type shows: its own in use, or for a child type the one matching its parent's.
    int getItemUsingByType(int type) const;

    bool isNew(int id) const;
    void setState(int id, bool isNew);

    int getTotalNewItemByType(int type) const;
    int getTotalNewItemByTypeAtLevel(int type, int level);
    // On reaching a new highest level: every type's counter grows by what that level unlocks.
    void updateTotalNewTypeAtLevel(int level);
    // The player looked at one new item of the type.
    void updateTotalNewItemByType(int type);

    int getTotalNewItemAtLevel(int level);
    std::vector<int> getListNewItemIdAtLevel(int level);
    st_NewItem getNewItemAtLevel(int level);
    int getLevelAtTracking() const { return level_; }
    // The types of items that unlock at some level, in first-seen lookup order.
    const std::vector<int>& getListType() const { return listType_; }

    // The water line of the bath tub in use.
    st_BathLine getDataBathRoom() const;
    // Where the pet lands on a hall item; a sofa's spot depends on the kind of pet in use.
    st_LivingRoomItem getItemLivingRoomConfig(int id) const;

private:
    friend class Singleton<ItemRoomVO>;
    friend std::default_delete<ItemRoomVO>;
    ItemRoomVO() = default;

    struct LevelSlot {
        int total = 0;
        std::map<int, int> byType;
        std::vector<int> ids;
        st_NewItem newItem;
    };

    // The room block (0 kitchen, 1 hall, 2 bedroom, 3 bathroom) of a type and its index in it;
    // false for a type that is no furniture slot.
    static bool slotOfType(int type, int& block, int& typeIndex);
    // The slot of a level, rebuilt once from the highest level when it lies too far ahead; -1 if outside.
    int levelSlot(int level);
    std::map<int, int> readNewCounters() const;
    void writeNewCounters(const std::map<int, int>& counts);
    int roomNumberOfBlock(int block) const;

    std::map<int, st_ItemRoom> items_;                                       // every item of the lookup
    std::array<std::vector<std::map<int, st_ItemRoom>>, kRoomCount> tables_; // by block, then type index
    std::map<int, std::vector<int>> children_;                               // parent type -> child types
    std::map<int, int> parents_;                                             // child type -> parent type
    int level_ = 0;
    std::array<LevelSlot, kTrackedLevels> slots_;
    std::vector<int> listType_;
};

} // namespace glimbo
