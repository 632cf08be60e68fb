// Trash in a visited friend's house: a batch of five, one of each type, between the hall and the
// kitchen table; the layout kept per friend and read back as stored; cleaning pays and tells the daily
// quests, the last piece starts the day's wait for a new batch; the hand hint on one piece per room.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/base/Clock.h"
#include "engine/storage/Json.h"
#include "game/data/DateTimeUtil.h"
#include "game/rooms/TrashItem.h"
#include "game/rooms/TrashManager.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace glimbo::test {
namespace {

constexpr int kTableId = 0; // the kitchen table, type "K_TABLE"

class Trash : public HouseFixture {
protected:
    // The house has to be open before the first visit, since visit works through its navigator.
    // The quest hook only records, so a test can compare what was reported piece by piece.
    void SetUp() override {
        HouseFixture::SetUp();
        openHouse();
        hooks_ += TrashManager::links().reportQuest.install(
            [this](const std::string& quest, int value, int amount) {
                quests_.push_back({quest, value, amount});
            });
    }

    // The house switches to the friend's, and the trash kept for them is read, as a visit opens.
    static void visit(const std::string& socialId, std::vector<int> items = {kTableId, 2000, 2300}) {
        // The default furniture includes the kitchen table, because the kitchen's pieces are hung
        // on it; without it they are kept but not shown.
        FriendHouse house;
        house.socialId = socialId;
        house.items = std::move(items);
        // The house is switched before the trash is read: the pieces become children of the
        // friend's hall and table, so these must be in place first.
        navigator()->onVisitFriends(house);
        TrashVO::getIns()->readData(socialId);
        frames(1);
    }
    static void goHome() {
        // The trash goes first, while the friend's table that carries some of it is still there;
        // only then does the house change back to the player's furniture.
        TrashManager::getIns()->clean();
        navigator()->onGoHome();
        frames(1);
    }
    // The record as raw text, so that a test can compare it whole and notice even a rewrite that
    // means the same.
    static std::string stored(const std::string& socialId) {
        return KeyValueStore::getInstance()->getStringForKey(TrashVO::storeKey(socialId));
    }
    // The record's "hasTrash": 0 while trash lies there, the minute it was cleaned; -1 unreadable.
    static int64_t hasTrash(const std::string& socialId) {
        // The order of the checks matters: a record like [1,2] parses well, but members may be
        // looked up only in an object.
        rapidjson::Document record;
        return Json::parse(stored(socialId), record) && record.IsObject()
                   ? Json::getInt64(record, "hasTrash", -1)
                   : -1;
    }
    // A swept piece stays in the manager's list until its puff is over, so cleaned ones are left
    // out here. A test that wants to know whether they are gone asks the manager itself.
    static std::vector<TrashItem*> items() {
        std::vector<TrashItem*> shown;
        for (TrashItem* item : TrashManager::getIns()->getItems())
            if (!item->isCleaned()) shown.push_back(item);
        return shown;
    }
    // The hall's pieces first, then the table's, each in stored order. The result is a copy and
    // can be compared after a later visit has replaced the lists.
    static std::vector<str_TrashData> pieces() {
        std::vector<str_TrashData> all = TrashVO::getIns()->getPieces(RoomView::kHall);
        const auto& kitchen = TrashVO::getIns()->getPieces(RoomView::kKitchen);
        all.insert(all.end(), kitchen.begin(), kitchen.end());
        return all;
    }
    static Vec2 middleOf(const TrashItem* item) {
        return item->convertToWorldSpace(
            {item->getContentSize().width / 2, item->getContentSize().height / 2});
    }
    // A piece cleaned by a tap on it where it lies: the hall's pieces seen from the hall, the table's
    // from the kitchen.
    static void clean(TrashItem* item) {
        // A tap reaches only what is on screen, so the house is first moved to the piece's own
        // room.
        if (RoomNavigator::currentRoom != item->getData().room) {
            rooms()->changeRoom(item->getData().room);
            frames(1);
        }
        tap(middleOf(item));
    }

    struct QuestReport {
        std::string quest;
        int value, amount;
    };
    // Holds the quest hook for the fixture's life, as the installed function writes into this
    // fixture.
    HookTokens hooks_;
    std::vector<QuestReport> quests_;
};

TEST_F(Trash, ABatchIsFiveOfAKindEachAndAHallOfThreeHangsTheCobwebHighAboveTheTwoFloorSpots) {
    // The second floor spot is measured from the right edge and follows the screen's width: 720
    // would give 620. The first is fixed at 200.
    const float right = Director::getInstance()->getVisibleSize().width - 100;
    std::set<int> hallSizes;
    for (int seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeded before the visit, because the batch is drawn when a friend is first visited. Each
        // seed also gets its own friend; a known one would have the stored layout read back and
        // nothing drawn.
        Random::seed(seed);
        std::string friendId = "friend" + std::to_string(seed);
        visit(friendId);
        const auto& hall = TrashVO::getIns()->getPieces(RoomView::kHall);
        const auto& kitchen = TrashVO::getIns()->getPieces(RoomView::kKitchen);
        hallSizes.insert(static_cast<int>(hall.size()));
        ASSERT_GE(hall.size(), 1u);
        ASSERT_LE(hall.size(), 3u);
        EXPECT_EQ(hall.size() + kitchen.size(), 5u);
        std::set<int> types;
        for (const str_TrashData& piece : pieces())
            types.insert(piece.type);
        // Five pieces and five different types together mean one of each.
        EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4}));

        // A set, so two pieces on the same spot count once and the size check below fails. A hall
        // of three has 3 - 1 cobweb = 2 floor pieces and needs two different x values.
        std::set<float> floorXs;
        for (const str_TrashData& piece : hall) {
            if (piece.type == 0) {
                EXPECT_EQ(piece.position, TrashVO::kWallSpotInHall) << "the cobweb hangs high on the wall";
            } else {
                EXPECT_FLOAT_EQ(piece.position.y, 230);
                floorXs.insert(piece.position.x);
            }
        }
        for (float x : floorXs)
            EXPECT_TRUE(x == 200 || x == right) << x;
        // The hall has two floor spots and one on the wall, so three pieces fit only if one of
        // them is the cobweb. In a smaller hall it may be absent.
        if (hall.size() == 3) {
            EXPECT_EQ(hall.front().type, 0) << "a hall of three starts with the cobweb";
        }
        EXPECT_EQ(floorXs.size(),
                  hall.size() - std::count_if(hall.begin(), hall.end(), [](auto& p) { return p.type == 0; }))
            << "two pieces never share a floor spot";

        // On screen: each piece on its room's parent, just below the pet.
        std::vector<TrashItem*> shown = items();
        ASSERT_EQ(shown.size(), 5u);
        // Looked up again on every visit, as the table belongs to the furniture of the house being
        // shown.
        Node* table = room(RoomView::kKitchen)->getItem(kTableId);
        for (TrashItem* item : shown) {
            EXPECT_EQ(item->getParent(),
                      item->getData().room == RoomView::kHall ? room(RoomView::kHall) : table);
            EXPECT_EQ(item->getLocalZOrder(), TrashManager::kZOrder);
            // Positions are stored in the space of the parent, so they go to the node unchanged
            // for hall and table alike.
            EXPECT_EQ(item->getPosition(), item->getData().position);
        }
        goHome();
        EXPECT_TRUE(TrashManager::getIns()->getItems().empty()) << "the trash goes as the visit ends";
    }
    EXPECT_EQ(hallSizes, (std::set<int>{1, 2, 3})) << "every share of the batch comes up";
}

TEST_F(Trash, TheLayoutIsKeptPerFriendAndReadBackAsStored) {
    visit("ann");
    std::vector<str_TrashData> first = pieces();
    std::string record = stored("ann");
    rapidjson::Document saved;
    ASSERT_TRUE(Json::parse(record, saved));
    EXPECT_EQ(hasTrash("ann"), 0);
    size_t listed = 0;
    // The record lists the pieces under the room's number as text: "0" for the hall, "1" for the
    // kitchen.
    for (const char* room : {"0", "1"})
        if (const rapidjson::Value* list = Json::getArray(saved, room)) listed += list->Size();
    EXPECT_EQ(listed, 5u);
    goHome();

    visit("bob");
    EXPECT_NE(stored("bob"), record) << "another friend, another batch";
    goHome();

    visit("ann");
    ASSERT_EQ(pieces().size(), first.size());
    // Compared index by index, so the order has to survive too. It matters beyond the looks: the
    // first piece of a room decides whether the hand is shown there.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(pieces()[i].type, first[i].type);
        EXPECT_EQ(pieces()[i].position, first[i].position);
    }
    EXPECT_EQ(items().size(), 5u);
    EXPECT_EQ(stored("ann"), record) << "reading changes nothing";
    goHome();
}

TEST_F(Trash, StoredPiecesAreReadAsTheyStandAndWhatIsNotAPieceIsLeftOut) {
    struct Case {
        const char* what;
        const char* record;
        size_t shown;
        Vec2 first;
    };
    // Each record holds one piece that can be used. In the last two, a bad piece stands before it:
    // type 9 when the types run from 0 to 4, and an x that is no number. The bad one is dropped
    // and the rest of the record is kept.
    const Case cases[] = {
        {"whole positions", R"({"0":[{"type":2,"x":200,"y":230}],"hasTrash":0})", 1, {200, 230}},
        {"fractions kept", R"({"1":[{"type":3,"x":150.5,"y":171.25}],"hasTrash":0})", 1, {150.5f, 171.25f}},
        {"a type beyond the pictures",
         R"({"0":[{"type":9,"x":1,"y":2},{"type":1,"x":620,"y":230}],"hasTrash":0})",
         1,
         {620, 230}},
        {"a coordinate in words",
         R"({"0":[{"type":1,"x":"far","y":2},{"type":4,"x":5,"y":6}],"hasTrash":0})",
         1,
         {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written before the visit, which is when the record is read; it replaces what the case
        // before left for the same friend.
        KeyValueStore::getInstance()->setStringForKey(TrashVO::storeKey("cat"), c.record);
        visit("cat");
        ASSERT_EQ(items().size(), c.shown);
        EXPECT_EQ(items().front()->getPosition(), c.first);
        goHome();
    }
    // Three ways to end with no piece at all: text that is no JSON, a list whose only piece has no
    // position, and JSON that is not an object.
    for (const char* unreadable : {"not json", R"({"0":[{"type":1}],"hasTrash":0})", "[1,2]"}) {
        SCOPED_TRACE(unreadable);
        KeyValueStore::getInstance()->setStringForKey(TrashVO::storeKey("cat"), unreadable);
        visit("cat");
        EXPECT_EQ(items().size(), 5u) << "what cannot be read gives way to a new batch";
        goHome();
    }
}

TEST_F(Trash, CleaningPaysTellsTheQuestsAndTheLastPieceStartsADaysWaitForANewBatch) {
    visit("dan");
    int gold = UserVO::getGold();
    // Taken once, before the first tap. Each pointer is used only until its own piece is swept, so
    // pieces leaving meanwhile do no harm to the loop.
    std::vector<TrashItem*> shown = items();
    ASSERT_EQ(shown.size(), 5u);
    for (TrashItem* item : shown)
        clean(item);
    // Gives the last puff and the payments time to finish before anything is counted.
    seconds(2);
    EXPECT_TRUE(TrashManager::getIns()->getItems().empty()) << "swept pieces leave after their puff";
    int coins = UserVO::getGold() - gold;
    int banked = KeyValueStore::getInstance()->getIntegerForKey("expTemp", 0);
    // Each of the five pieces pays 5 to 10, coins and experience counted together, so the sum lies
    // between 25 and 50.
    EXPECT_GE(coins + banked, 5 * 5);
    EXPECT_LE(coins + banked, 5 * 10);
    EXPECT_GT(coins, 0);
    EXPECT_GT(banked, 0) << "experience earned while visiting waits for the way home";
    ASSERT_EQ(quests_.size(), 5u);
    for (const QuestReport& report : quests_) {
        EXPECT_EQ(report.quest, "help");
        EXPECT_EQ(report.value, -1);
        EXPECT_EQ(report.amount, 1);
    }
    uint32_t cleanedAt = DateTimeUtil::getCurrentTimeInLocal();
    // The whole record is compared: once the last piece is gone the lists go too, and only the
    // time of cleaning remains.
    EXPECT_EQ(stored("dan"), R"({"hasTrash":)" + std::to_string(cleanedAt) + "}");
    goHome();

    // The clock is moved by seconds: 1439 * 60 stops one minute short of a day, and the 60 added
    // below complete 1440 minutes. The visit in between must not start the wait again, or the
    // second one would find no batch.
    Clock::advance(1439 * 60.0);
    visit("dan");
    EXPECT_TRUE(items().empty()) << "1439 minutes after: still clean";
    goHome();
    Clock::advance(60);
    visit("dan");
    EXPECT_EQ(items().size(), 5u) << "1440 minutes after: a new batch";
    EXPECT_EQ(hasTrash("dan"), 0);
    goHome();
}

TEST_F(Trash, TheHandShowsOnOnePiecePerRoomNeverOnTheCobwebAndGoesFromAllAtTheFirstTouch) {
    int shownHands = 0;
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The flag is stored and outlives a visit; the hand shows only while it is false.
        KeyValueStore::getInstance()->setBoolForKey(TrashManager::kTipLearnedKey, false);
        Random::seed(seed);
        visit("eve" + std::to_string(seed));
        // Indexed by room number, which is 0 or 1 for any piece.
        int hands[2] = {0, 0};
        for (TrashItem* item : items()) {
            if (!item->getHand()) continue;
            ++hands[item->getData().room];
            EXPECT_NE(item->getData().type, 0);
            // The hand in the other room is there but hidden until the house shows that room.
            EXPECT_EQ(item->getHand()->isVisible(), item->getData().room == RoomNavigator::currentRoom);
        }
        // The hand goes on the first piece placed in a room, unless that is the cobweb.
        for (int room : {RoomView::kHall, RoomView::kKitchen}) {
            // Neither list is empty, so front may be read: the hall has one to three of the five
            // pieces, the table the other two to four.
            const auto& lying = TrashVO::getIns()->getPieces(room);
            EXPECT_EQ(hands[room], lying.front().type != 0 ? 1 : 0) << "room " << room;
            shownHands += hands[room];
        }
        goHome();
    }

    // Six houses with at most one hand each would give 6, so a higher count shows that some house
    // had one in both rooms.
    EXPECT_GT(shownHands, 6);

    // The first touch, on any piece, takes every hand away for good.
    KeyValueStore::getInstance()->setBoolForKey(TrashManager::kTipLearnedKey, false);
    visit("fay");
    std::vector<TrashItem*> shown = items();
    // A piece without a hand is touched on purpose, to show that the hint does not depend on its
    // own piece being found.
    auto plain = std::find_if(shown.begin(), shown.end(), [](TrashItem* item) { return !item->getHand(); });
    ASSERT_NE(plain, shown.end());
    // The finger is only put down and stays there during the checks: the hands go as the touch
    // begins, not when it becomes a tap.
    touchDown(middleOf(*plain));
    for (TrashItem* item : items())
        EXPECT_EQ(item->getHand(), nullptr);
    EXPECT_TRUE(KeyValueStore::getInstance()->getBoolForKey(TrashManager::kTipLearnedKey));
    liftFinger();
    goHome();
    visit("gus");
    for (TrashItem* item : items())
        EXPECT_EQ(item->getHand(), nullptr) << "learned: no hand in the next house";
    goHome();
}

TEST_F(Trash, AKitchenWithoutATableShowsNoPiecesThereButKeepsThemStored) {
    // A fixed seed, so the share of pieces for the table is the same on every run.
    Random::seed(3);
    visit("hal", {2000, 2300});
    // Counted from the data and not from the screen. The five pieces are drawn as usual, and only
    // showing the table's share fails for want of a parent.
    size_t onTable = TrashVO::getIns()->getPieces(RoomView::kKitchen).size();
    ASSERT_GT(onTable, 0u);
    EXPECT_EQ(items().size(), 5 - onTable);
    for (TrashItem* item : items())
        EXPECT_EQ(item->getData().room, RoomView::kHall);
    rapidjson::Document saved;
    ASSERT_TRUE(Json::parse(stored("hal"), saved));
    // The kitchen's list is still complete in the record, so the pieces are not lost because they
    // could not be shown.
    const rapidjson::Value* kitchen = Json::getArray(saved, "1");
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->Size(), onTable);
    goHome();
}

TEST_F(Trash, AFriendsIdFromOutsideIsOnlyEverPartOfTheKey) {
    // An id with path steps, quotes, a piece of SQL and a format mark. It has to be stored and
    // found again like a plain one.
    const std::string hostile = "../../x'); DELETE FROM kv; --\"%s";
    // Counts the entries of the data folder before the visit; the same number afterwards means
    // that the path steps in the id created no file there.
    auto before = std::distance(std::filesystem::directory_iterator(data_.path()), {});
    // A second key with a known value, which must still be there after the record with the odd id
    // is written.
    KeyValueStore::getInstance()->setStringForKey("canary", "alive");
    visit(hostile);
    EXPECT_EQ(items().size(), 5u);
    EXPECT_FALSE(stored(hostile).empty());
    EXPECT_EQ(KeyValueStore::getInstance()->getStringForKey("canary"), "alive");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data_.path()), {}), before);
    goHome();
}

} // namespace
} // namespace glimbo::test
