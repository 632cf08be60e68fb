// The room item catalogue: the room tables and the types they refuse, picture and skeleton paths,
// positions given as canvas sizes, parent and child items, the bag and the item in use with saved
// values from outside, the new-item counters across level-ups, and the hall and bath layouts.
#include "tests/game/data/ProfileFixture.h"

#include "game/data/ItemRoomVO.h"
#include "game/data/UserVO.h"

namespace glimbo::test {
namespace {

// Expected ids, counts and paths in these tests come from the rows written in SetUp, so adding or
// changing one row there can alter several tests at once.
class ItemRoomVOTest : public ProfileFixture {
protected:
    // The base set-up comes first because it prepares the folder writeTable writes to. The room
    // table is then written and loaded again, so that these room numbers, child lists and layouts
    // are the ones in use.
    void SetUp() override {
        ProfileFixture::SetUp();
        // In itemChild a parent type lists its child types: 27 belongs to 22, and 61 and 60 belong
        // to 68. The key bad and the entry x are no numbers; they must be skipped without losing
        // the 4 beside x. The layout of 2400 is flat, while that of 2201 is split by kind of pet.
        writeTable("constance.json", R"({"ConfigClient": {"R_HALL": 0, "R_KITCHEN": 1, "R_BATHROOM": 2,
            "R_BEDROOM": 3, "H_SOFA": 22, "H_WINDOW": 24, "BA_TUB": 60},
            "itemChild": {"22": [27], "68": [61, 60], "bad": [1], "3": ["x", 4]},
            "Bath": {"6001": {"x1": 250, "y1": 380, "x2": 710, "y2": 384}},
            "Hall": {"2400": {"x": 700, "y": 720, "w": 200, "h": 240, "posX": 800, "posY": 730},
                     "2201": {"2000": {"x": 1, "y": 2, "w": 3, "h": 4, "posX": 5, "posY": 6},
                              "2001": {"x": 10, "y": 20, "w": 30, "h": 40, "posX": 50, "posY": 60}}}})");
        ConfigConstance::getIns()->loadData();
        // An id is a hundred times its type plus a number within the type, so 2103 is number 3 of
        // type 21. Row 2104 breaks this by claiming type 22. Types 5, 28, 79 and -1 fall in the
        // gaps around the rooms' slots, while type 80 lies past them and is still kept in the
        // lookup.
        writeTable("lookup", R"({"item": {
            "1":    {"id": 1,    "type": 0,  "resId": "kitchen0k/_banan", "format": "png", "x": "w", "y": "h"},
            "2000": {"id": 2000, "type": 20, "resId": "hall/_floor", "x": "w/2", "y": "h/2", "level": 0},
            "2001": {"id": 2001, "type": 20, "resId": "hall/_floor", "x": "120", "y": "-40", "level": 2},
            "2002": {"id": 2002, "type": 20, "resId": "hall/_floor", "x": 33, "y": "h/3", "level": 3},
            "2100": {"id": 2100, "type": 21, "name": "Plain", "price": 0, "resId": "hall/_picture"},
            "2103": {"id": 2103, "type": 21, "name": "Sunny", "price": 150, "resId": "hall/_picture", "level": 2},
            "2200": {"id": 2200, "type": 22, "resId": "hall/_sofa"},
            "2201": {"id": 2201, "type": 22, "resId": "hall/_sofa", "anim": 1, "level": 11},
            "2203": {"id": 2203, "type": 22, "resId": "sofa", "sound": "sofa", "zOrder": 20},
            "2700": {"id": 2700, "type": 27, "resId": "hall/_chair"},
            "2703": {"id": 2703, "type": 27, "resId": "hall/_chair"},
            "4000": {"id": 4000, "type": 40, "resId": "null"},
            "6001": {"id": 6001, "type": 60, "resId": "bathroom/_tub"},
            "6801": {"id": 6801, "type": 68, "resId": "bathroom/_tap"},
            "500":  {"id": 500,  "type": 5,  "resId": "kitchen/_nothing"},
            "2800": {"id": 2800, "type": 28, "resId": "hall/_nothing"},
            "7900": {"id": 7900, "type": 79, "resId": "bathroom/_nothing"},
            "-100": {"id": -100, "type": -1, "resId": "x/_y"},
            "8000": {"id": 8000, "type": 80, "resId": "garden/_gnome"},
            "2104": {"id": 2104, "type": 22, "resId": "hall/_wrong"},
            "note": {"comment": "no id"}}})");
        // The capture has to exist before the load, since the refusals are logged during it.
        LogCapture log;
        ConfigLoader::getInstance()->loadLookupData();
        // Adds at most one per id, however many warnings mention it, so five refused rows give
        // exactly 5.
        for (const char* refused : {"500", "2800", "7900", "-100", "2104"})
            refusedLogged_ += log.count(LogLevel::Warning, refused) > 0;
    }

    ItemRoomVO* items() { return ItemRoomVO::getIns(); }
    // Gives the ids in the table's own order. A type without a table and a type with an empty one
    // both give an empty list, so tests that care about the difference compare getItemsOfType with
    // nullptr.
    std::vector<int> idsOf(int type) {
        std::vector<int> ids;
        if (const auto* table = items()->getItemsOfType(type))
            for (const auto& entry : *table)
                ids.push_back(entry.first);
        return ids;
    }

    int refusedLogged_ = 0;
};

// Room numbers do not follow the order of the types: the kitchen owns types 0 to 4 but is room 1,
// and the hall owns 20 to 27 but is room 0. The second argument of getRoomTable counts from the
// room's first type, so type 22 is index 2 of the hall.
TEST_F(ItemRoomVOTest, EachRoomKeepsOnlyItsOwnFurnitureSlots) {
    EXPECT_EQ(idsOf(0), (std::vector<int>{1}));
    EXPECT_EQ(idsOf(20), (std::vector<int>{2000, 2001, 2002}));
    EXPECT_EQ(idsOf(22), (std::vector<int>{2200, 2201, 2203})); // 2104 claims type 22: refused
    // Kitchen slots end at 4, the hall's at 27, the bathroom's at 68; 80 and above is no room.
    for (int type : {5, 19, 28, 39, 49 + 1, 69, 79, 80, -1})
        EXPECT_EQ(items()->getItemsOfType(type), nullptr) << type;
    // No row has type 49, yet its table exists and is empty; nullptr is kept for types outside the
    // rooms.
    EXPECT_NE(items()->getItemsOfType(49), nullptr); // the bedroom has ten slots
    EXPECT_EQ(refusedLogged_, 5);
    for (int id : {500, 2800, 7900, -100, 2104})
        EXPECT_EQ(items()->getItem(id), nullptr) << id;
    ASSERT_NE(items()->getItem(8000), nullptr); // known to the lookup, in no room
    EXPECT_EQ(items()->getRoomOfType(80), -1);

    const auto* hallSofas = items()->getRoomTable(0, 2); // R_HALL, type index 2
    ASSERT_NE(hallSofas, nullptr);
    EXPECT_EQ(hallSofas->size(), 3u);
    EXPECT_EQ(items()->getRoomTable(1, 0), items()->getItemsOfType(0)); // R_KITCHEN
    // One past the last slot: the kitchen ends at index 4 and the hall at index 7. Room 7 does not
    // exist at all.
    EXPECT_EQ(items()->getRoomTable(1, 5), nullptr);
    EXPECT_EQ(items()->getRoomTable(0, 8), nullptr);
    EXPECT_EQ(items()->getRoomTable(7, 0), nullptr);
    EXPECT_EQ(items()->getRoomOfType(45), 3);
}

// The id goes in front of the file name, after the folder: hall/_picture with id 2103 becomes
// room/hall/2103_picture.png. The resource named null is the exception and gets no id.
TEST_F(ItemRoomVOTest, PicturesAndSkeletonsAreNamedFromTheResourceAndTheId) {
    const struct {
        int id;
        const char* path;    // getFilePath
        const char* picture; // getFilePathPNG
    } cases[] = {
        {1, "room/kitchen0k/1_banan.png", "room/kitchen0k/1_banan.png"},
        {2103, "room/hall/2103_picture.png", "room/hall/2103_picture.png"},
        {2201, "room/hall/2201_sofa", "room/hall/2201_sofa.png"}, // animated: the skeleton's base name
        {2203, "room/2203sofa.png", "room/2203sofa.png"},         // no folder: the id comes first
        {4000, "room/null.png", "room/null.png"},
    };
    for (const auto& c : cases) {
        const st_ItemRoom* item = items()->getItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(ItemRoomVO::getFilePath(*item), c.path);
        EXPECT_EQ(items()->getFilePathPNG(c.id), c.picture);
    }
    // An unknown id gives an empty path here and a record with id -1 from getDataById, whereas
    // getItem gives nullptr.
    EXPECT_EQ(items()->getFilePathPNG(9999), "");

    st_ItemRoom sofa = items()->getDataById(2203);
    EXPECT_EQ(sofa.sound, "sofa");
    EXPECT_EQ(sofa.zOrder, 20);
    EXPECT_EQ(items()->getDataById(9999).id, -1);
}

// The canvas is 960 by 1280, so w/2 is 480 and h/2 is 640. Plain numbers work both as text and as
// JSON numbers, and a coordinate that cannot be read becomes 0 without spoiling the other one.
TEST_F(ItemRoomVOTest, PositionsMayNameTheCanvasSizes) {
    LogCapture log;
    const struct {
        int id;
        Vec2 position;
    } cases[] = {
        {1, {960, 1280}}, {2000, {480, 640}}, {2001, {120, -40}}, {2002, {33, 0}}, // "h/3" is no position
    };
    for (const auto& c : cases)
        EXPECT_EQ(items()->getItem(c.id)->position, c.position) << c.id;
    // Reads the faulty item a second time: the warning must still have been logged just once.
    items()->getDataById(2002);
    EXPECT_EQ(log.count(LogLevel::Warning, "no position"), 1);
}

// Parent and child items share their number within the type: 2703 is number 3 of type 27, whose
// parent type is 22, so its parent is 2203. A type or item without a parent is returned unchanged.
TEST_F(ItemRoomVOTest, AChildTypeShowsTheItemMatchingItsParents) {
    EXPECT_EQ(items()->getTypeParentByTypeChild(27), 22);
    EXPECT_EQ(items()->getTypeParentByTypeChild(22), 22);
    EXPECT_EQ(items()->getTypeParentByTypeChild(4), 3); // beside a child that is no number
    EXPECT_EQ(items()->getTypeParentByTypeChild(1), 1); // under a parent that is no number
    EXPECT_EQ(items()->getItemParent(2703), 2203);
    EXPECT_EQ(items()->getItemParent(2203), 2203);
    EXPECT_EQ(items()->getItemParent(6001), 6801);
    EXPECT_EQ(items()->getListItemChildByItemParent(2203), (std::vector<int>{2203, 2703}));
    // The parent comes first, then the children in the order of itemChild. The ids are worked out
    // from type and number, so 6101 is listed although the lookup has no such row.
    EXPECT_EQ(items()->getListItemChildByItemParent(6801), (std::vector<int>{6801, 6101, 6001}));
    EXPECT_EQ(items()->getListItemChildByItemParent(2103), (std::vector<int>{2103}));
    EXPECT_EQ(items()->getListItemChildByItemParent(99), (std::vector<int>{0}));

    EXPECT_TRUE(items()->setItemUsing(22, 2203));
    // The choice is saved under the parent type, so the child follows it: 2203 in use makes 2703
    // the item shown for type 27.
    EXPECT_EQ(items()->getItemUsingByType(27), 2703);
    EXPECT_EQ(items()->getItemUsingByType(22), 2203);
    EXPECT_FALSE(items()->setItemUsing(22, 2103)); // an item of another type
    EXPECT_FALSE(items()->setItemUsing(22, 2299)); // not in the catalogue
    // A refused choice leaves the earlier one in place.
    EXPECT_EQ(items()->getItemUsing(22), 2203);
}

TEST_F(ItemRoomVOTest, TheServersListOfItemsInUseIsWhatTheHouseShows) {
    EXPECT_TRUE(items()->setItemUsing(22, 2203));
    EXPECT_TRUE(items()->setItemUsing(21, 2103));
    std::vector<int> listed = UserVO::getItemListUsing();
    // Stops the test on a wrong size, before the last six entries are cut out by position.
    ASSERT_EQ(listed.size(), static_cast<size_t>(UserVO::kItemKindsInUse));
    // The hall's kinds come last, in the order 20, 21, 22, 23, 25, 26.
    std::vector<int> hall(listed.end() - 6, listed.end());
    // Types 20, 23, 25 and 26 were never chosen and show their number 0, that is the type times a
    // hundred, whether or not the lookup has that row. Types 24 and 27 are not part of the list.
    EXPECT_EQ(hall, (std::vector<int>{2000, 2103, 2203, 2300, 2500, 2600}))
        << "a kind never chosen shows its first";
    EXPECT_EQ(listed[0], 4000);
}

TEST_F(ItemRoomVOTest, BuyingFillsTheBagInOrderAndReportsOnlyRealPurchases) {
    EXPECT_TRUE(items()->buyItem(2103));
    EXPECT_TRUE(items()->buyItem(2100)); // the start item: no report
    // The bag is saved per type as a JSON list in the order of buying, not sorted by id.
    EXPECT_EQ(store().getStringForKey("item_21"), "[2103,2100]");
    EXPECT_EQ(analytics_, (std::vector<SentAnalytic>{{103, "Sunny", 150, -1}}));
    EXPECT_TRUE(items()->itemIsExists(2103));
    EXPECT_FALSE(items()->itemIsExists(2200));

    EXPECT_FALSE(items()->buyItem(2103)); // owned already
    EXPECT_FALSE(items()->buyItem(2199)); // not in the catalogue
    EXPECT_FALSE(items()->buyItem(500));  // refused type
    EXPECT_EQ(items()->getListItemInBag(21), (std::vector<int>{2103, 2100}));
    // A refused purchase must not even leave an empty bag in the save.
    EXPECT_FALSE(store().hasKey("item_5"));
    EXPECT_EQ(analytics_.size(), 1u);
}

// Saved lists are filtered on reading. From the mixed list just 2103 survives: the text "2100" is
// not converted, 2100.5 is not rounded to 2100, and the second 2103 is dropped.
TEST_F(ItemRoomVOTest, SavedBagsAndItemsInUseFromOutsideNeverLetStrangersIn) {
    const struct {
        const char* saved;
        std::vector<int> bag;
    } cases[] = {
        {"", {}},
        {"garbage", {}},
        {"{}", {}},
        {"[2103, \"2100\", 5, 2203, 2199, 2103, 2100.5]", {2103}}, // other types, strangers, repeats, text
        {"[2100,2103]", {2100, 2103}},
    };
    for (const auto& c : cases) {
        store().setStringForKey("item_21", c.saved);
        EXPECT_EQ(items()->getListItemInBag(21), c.bag) << c.saved;
    }
    // Buying writes back the filtered bag plus the new item, so the foreign 2203 also disappears
    // from the save.
    store().setStringForKey("item_21", "[2103, 2203]");
    EXPECT_TRUE(items()->buyItem(2100));
    EXPECT_EQ(store().getStringForKey("item_21"), "[2103,2100]");

    // An unknown id, an id of another type and a negative one all read as 0, meaning nothing
    // chosen. The child then falls back to the first item, 2700.
    for (int saved : {2299, 2103, -5}) {
        store().setIntegerForKey("it_22", saved);
        EXPECT_EQ(items()->getItemUsing(22), 0) << saved;
        EXPECT_EQ(items()->getItemUsingByType(27), 2700) << saved;
    }
    // The counters are saved as an object keyed by type, so a list in their place counts as no new
    // items.
    store().setStringForKey("newItemType", "[1, 2]");
    EXPECT_EQ(items()->getTotalNewItemByType(20), 0);
}

TEST_F(ItemRoomVOTest, EachNewHighestLevelAddsItsItemsToTheDecorationBadges) {
    // The highest level reached is 1: levels 1 to 9 are tracked.
    EXPECT_EQ(items()->getListType(), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(items()->getListNewItemIdAtLevel(2), (std::vector<int>{2001, 2103}));
    // Two items share level 2, and the last of them, 2103, is the one described: type index 1 in
    // the hall is type 21.
    st_NewItem newAtTwo = items()->getNewItemAtLevel(2);
    EXPECT_EQ(newAtTwo.typeIndex, 1);
    EXPECT_EQ(newAtTwo.room, 0);     // R_HALL
    EXPECT_EQ(newAtTwo.position, 1); // after 2100 among the pictures
    EXPECT_EQ(items()->getTotalNewItemAtLevel(3), 1);
    // Item 2000 has level 0 but does not count as new.
    EXPECT_EQ(items()->getTotalNewItemAtLevel(0), 0);

    UserVO::addExp(300, false); // level 2
    EXPECT_EQ(store().getStringForKey("newItemType"), R"({"20":1,"21":1,"22":0})");
    UserVO::updateMaxLevel();
    // Level 3 brings 2002, so type 20 goes from 1 to 2 while type 21 keeps its 1.
    UserVO::addExp(301, false); // level 3: the counters add up
    EXPECT_EQ(items()->getTotalNewItemByType(20), 2);
    EXPECT_EQ(items()->getTotalNewItemByType(21), 1);
    items()->updateTotalNewItemByType(21); // one new picture looked at
    EXPECT_EQ(items()->getTotalNewItemByType(21), 0);
    EXPECT_EQ(items()->getTotalNewItemByType(20), 2);
    items()->updateTotalNewItemByType(21);
    EXPECT_EQ(items()->getTotalNewItemByType(21), 0); // never below 0

    // The sofa of level 11 lies ten levels above the start: tracked once the level is asked for.
    UserVO::updateMaxLevel(); // 3
    // Must be checked before level 11 is asked for: reaching level 3 does not move the start of
    // tracking by itself, the request does.
    EXPECT_EQ(items()->getLevelAtTracking(), 1);
    EXPECT_EQ(items()->getTotalNewItemAtLevel(11), 1);
    EXPECT_EQ(items()->getLevelAtTracking(), 3);
    EXPECT_EQ(items()->getListNewItemIdAtLevel(11), (std::vector<int>{2201}));

    items()->setState(2201, true);
    EXPECT_TRUE(items()->isNew(2201));
    // An id outside the catalogue is ignored and leaves no key in the save.
    items()->setState(2299, true);
    EXPECT_FALSE(store().hasKey("nItem2299"));
}

TEST_F(ItemRoomVOTest, TheBathLineAndTheHallSpotsFollowTheItemsInUse) {
    items()->setItemUsing(68, 6801); // the tub is a child of the tap
    // The chosen tap 6801 leads to tub 6001 by the shared number 1, and the Bath entry of that tub
    // supplies both ends of the line.
    st_BathLine line = items()->getDataBathRoom();
    EXPECT_EQ(line.from, Vec2(250, 380));
    EXPECT_EQ(line.to, Vec2(710, 384));

    st_LivingRoomItem window = items()->getItemLivingRoomConfig(2400);
    EXPECT_EQ(window.rect, Rect(700, 720, 200, 240));
    EXPECT_EQ(window.position, Vec2(800, 730));
    // A sofa's spot depends on the kind of pet sitting on it.
    EXPECT_EQ(items()->getItemLivingRoomConfig(2201).rect, Rect(1, 2, 3, 4));
    // Pet 0 used the entry 2000 above; pet 1 uses 2001. Pet 2 has no entry in the table, which
    // gives an empty rectangle.
    ASSERT_TRUE(pets()->switchPet(1));
    EXPECT_EQ(items()->getItemLivingRoomConfig(2201).position, Vec2(50, 60));
    ASSERT_TRUE(pets()->switchPet(2));
    EXPECT_EQ(items()->getItemLivingRoomConfig(2201).rect, Rect());
    store().setIntegerForKey("it_68", 0); // the plain tap: its tub 6000 has no line
    EXPECT_EQ(items()->getDataBathRoom().from, Vec2());
}

} // namespace
} // namespace glimbo::test
