// The decoration screen played with the finger: browsing a slot both ways, the room rising for the
// low slots, buying with the combined debit (and a game killed before it), the new-item badges, the
// tutorial's floor-only rule, an item in use the tables lack, and what closing hands to the house.
#include "tests/game/rooms/HouseFixture.h"

#include "game/pet/Kuvo.h"
#include "game/progress/LevelUp.h"
#include "game/progress/TutorialManager.h"
#include "game/rooms/Furniture.h"
#include "game/shop/BuildingRoom.h"
#include "game/shop/ShopView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace glimbo::test {
namespace {

// The hall's slots by their first type index, and items of theirs.
constexpr int kFloor = 0, kPicture = 1, kSofaSlot = 2, kSofaChild = 7;
// The sofas, in the order the arrows browse them: kCosySofa is the first and kCloudSofa the last.
// The slot constants above are indices into the hall's types, so slot 2 stands for item type 22
// and slot 7 for type 27; calls on the screen take the index, calls on ItemRoomVO the type.
constexpr int kCosySofa = 2200, kMintCouch = 2201, kCloudSofa = 2204; // 0, 165 (level 2), 1320 coins
constexpr int kNibbyPortrait = 2101;                                  // 165 coins, level 3

// Maps the node's own rectangle through its parents' transforms, so the point is right even after
// the room has been raised or the node sits deep in a menu.
Vec2 centreOf(const Node* node) {
    Rect box = node->getNodeToWorldTransform().applyToRect(Rect(Vec2(), node->getContentSize()));
    return {box.midX(), box.midY()};
}

class DecorationTest : public HouseFixture {
protected:
    // The highest level and the tutorial's state are set before openHouse, so the house is built
    // with them already in force.
    void SetUp() override {
        HouseFixture::SetUp();
        hooks_ += ShopView::links().openCoinShop.install([this] { ++coinShopOpened_; });
        // Level 20 puts the mint couch (level 2) and the portrait (level 3) within reach, which
        // leaves the coins to decide which action the panel shows. It is written before loadData,
        // which reads the stored profile.
        store().setIntegerForKey("maxLevel", 20);
        UserVO::loadData();
        setTutorialComplete(pastTutorial_);
        openHouse();
    }

    static KeyValueStore& store() { return *KeyValueStore::getInstance(); }
    // updateGold takes a difference, not a balance: with 500 coins held, giveCoins(200) passes
    // -300.
    static void giveCoins(int coins) { UserVO::updateGold(coins - UserVO::getGold()); }
    static BuildingRoom* screen() { return BuildingRoom::findIn(Director::getInstance()->getRunningScene()); }
    static BuildingRoom* openHall() {
        BuildingRoom::open(RoomView::kHall);
        frames(1);
        return screen();
    }
    // A fatal assertion leaves only this helper, so after a null node the calling test still goes
    // on to its next line.
    static void tapNode(const Node* node) {
        ASSERT_NE(node, nullptr);
        tap(centreOf(node));
        frames(1);
    }
    static void chooseSlot(int first) { tapNode(screen()->getBarButton(first)); }
    static void step(int arrow) { tapNode(screen()->getPanel()->getArrow(arrow)); }
    static void pressAction() {
        BuildItemInfo* panel = screen()->getPanel();
        // shownAction is -1 while the panel is away, and that is no valid index for
        // getActionButton.
        ASSERT_GE(panel->shownAction(), 0);
        tapNode(panel->getActionButton(panel->shownAction()));
    }
    // A slot without a piece gives -1, which is no item's id, so a comparison fails instead of
    // reading through null.
    static int pieceId(int typeIndex) {
        Furniture* piece = screen()->getPiece(typeIndex);
        return piece ? piece->getId() : -1;
    }
    static int itemsOfType(int type) {
        const std::map<int, st_ItemRoom>* table = ItemRoomVO::getIns()->getItemsOfType(type);
        return table ? static_cast<int>(table->size()) : 0;
    }

    int coinShopOpened_ = 0;
    // A subclass changes this in its constructor, because SetUp, which googletest runs after
    // construction, already acts on it.
    bool pastTutorial_ = true;
};

class DecorationInTutorialTest : public DecorationTest {
protected:
    DecorationInTutorialTest() { pastTutorial_ = false; }
};

TEST_F(DecorationTest, TheArrowsWrapFromEitherEndAndTheChildTypeFollows) {
    ASSERT_NE(openHall(), nullptr);
    chooseSlot(kSofaSlot);
    seconds(0.3f);
    int sofas = itemsOfType(22);
    // With only two sofas both arrows would lead from the first to the same one, and the test
    // could not tell back from forward.
    ASSERT_GT(sofas, 2);
    EXPECT_EQ(screen()->getBrowsingPosition(kSofaSlot), 0) << "the slot opens at the sofa in use";
    EXPECT_EQ(pieceId(kSofaSlot), kCosySofa);

    step(BuildItemInfo::kPreviousTag);
    EXPECT_EQ(screen()->getBrowsingPosition(kSofaSlot), sofas - 1) << "back from the first shows the last";
    EXPECT_EQ(pieceId(kSofaSlot), kCloudSofa) << "the room shows the browsed sofa in place";
    // The chairs wrap within their own table, so they are compared with the last of type 27 and
    // not with the number of sofas.
    EXPECT_EQ(screen()->getBrowsingPosition(kSofaChild), itemsOfType(27) - 1) << "the chairs step with it";
    EXPECT_EQ(screen()->getPanel()->getNameLabel()->getString(), "Cloud Sofa");

    step(BuildItemInfo::kNextTag);
    EXPECT_EQ(screen()->getBrowsingPosition(kSofaSlot), 0) << "forward from the last shows the first";
    // The first of these two steps went from the last position to 0; this one goes from 0 to 1,
    // the mint couch.
    step(BuildItemInfo::kNextTag);
    EXPECT_EQ(pieceId(kSofaSlot), kMintCouch);
    EXPECT_EQ(ItemRoomVO::getIns()->getItemUsingByType(22), kCosySofa)
        << "browsing alone changes nothing in use";
}

TEST_F(DecorationTest, TheLowSlotsRaiseTheRoomBy130AndTheOthersLowerIt) {
    ASSERT_NE(openHall(), nullptr);
    // The room's height is measured from the visible origin, which need not be zero, so both
    // expectations below add to it.
    float origin = Director::getInstance()->getVisibleOrigin().y;
    chooseSlot(kSofaSlot);
    // The room slides to its new height, so the position is read only once the movement has ended.
    seconds(0.3f);
    EXPECT_FLOAT_EQ(screen()->getRoomContainer()->getPositionY(), origin + BuildingRoom::kRaisedBy);
    EXPECT_TRUE(screen()->getBarButton(kSofaSlot)->isSelected()) << "the chosen slot is highlighted";

    chooseSlot(kPicture);
    seconds(0.3f);
    EXPECT_FLOAT_EQ(screen()->getRoomContainer()->getPositionY(), origin);
    EXPECT_FALSE(screen()->getBarButton(kSofaSlot)->isSelected());

    // A touch that starts and ends away from the panel puts it away.
    tap({360, 900});
    seconds(0.3f);
    EXPECT_FALSE(screen()->getPanel()->isVisible());
    EXPECT_EQ(screen()->getPanel()->shownAction(), -1);
}

TEST_F(DecorationTest, ABurstOfPurchasesSpendsWhatIsNotOwedAndIsTakenInOneStep) {
    giveCoins(200);
    ASSERT_NE(openHall(), nullptr);
    chooseSlot(kSofaSlot);
    // One step from the sofa in use reaches the mint couch at 165 coins. With 200 coins and
    // nothing owed yet it can be bought.
    step(BuildItemInfo::kNextTag);
    ASSERT_EQ(screen()->getPanel()->shownAction(), BuildItemInfo::kBuyTag);
    pressAction();
    EXPECT_EQ(screen()->getPanel()->shownAction(), BuildItemInfo::kInUseTag);
    EXPECT_EQ(ItemRoomVO::getIns()->getItemUsing(22), kMintCouch);
    EXPECT_TRUE(ItemRoomVO::getIns()->itemIsExists(kMintCouch));
    EXPECT_EQ(UserVO::getGold(), 200) << "the debit waits";

    // 35 coins are left to spend at once: the 165-coin portrait is out of reach.
    chooseSlot(kPicture);
    step(BuildItemInfo::kNextTag);
    ASSERT_EQ(screen()->getPanel()->getRecords().front().id, kNibbyPortrait);
    EXPECT_EQ(screen()->getPanel()->shownAction(), BuildItemInfo::kNotEnoughTag);
    // The action for too few coins is still a button: pressing it must open the way to more coins
    // and must not buy the portrait.
    pressAction();
    EXPECT_EQ(coinShopOpened_, 1) << "too few coins lead to the coin-pack shop";
    EXPECT_FALSE(ItemRoomVO::getIns()->itemIsExists(kNibbyPortrait));

    // By now the waiting debit has been taken: 200 - 165 = 35. The owed amount is removed from the
    // store with it, otherwise the next start would take the same coins again.
    seconds(0.85f);
    EXPECT_EQ(UserVO::getGold(), 35);
    EXPECT_FALSE(store().hasKey("PetGoldOwed"));
}

TEST_F(DecorationTest, AGameKilledBeforeTheDebitFindsTheSofaWithItsCoinsOwed) {
    giveCoins(200);
    ASSERT_NE(openHall(), nullptr);
    chooseSlot(kSofaSlot);
    step(BuildItemInfo::kNextTag);
    pressAction();

    // A second connection reads the save file itself, so only what has really been written counts,
    // not what the running game holds in memory.
    KeyValueStore file;
    ASSERT_TRUE(file.open(data_.path()));
    EXPECT_EQ(file.getStringForKey("it_22"), std::to_string(kMintCouch));
    EXPECT_NE(file.getStringForKey("item_22").find(std::to_string(kMintCouch)), std::string::npos);
    // The sofa and its debt must be on disk together. With the sofa alone a killed game would give
    // it away; with the debt alone it would charge for nothing.
    EXPECT_EQ(file.getIntegerForKey("PetGoldOwed"), 165) << "the sofa is stored with its coins";
    EXPECT_EQ(file.getIntegerForKey("PetGold"), 200);
    file.close();

    restartGame();
    EXPECT_EQ(UserVO::getGold(), 35) << "the next start takes what was owed";
    EXPECT_TRUE(ItemRoomVO::getIns()->itemIsExists(kMintCouch));
    EXPECT_EQ(ItemRoomVO::getIns()->getItemUsing(22), kMintCouch);
}

TEST_F(DecorationTest, ClosingTakesTheDebitHandsTheSpendingToThePetAndRebuildsTheHall) {
    giveCoins(200);
    ASSERT_NE(openHall(), nullptr);
    chooseSlot(kSofaSlot);
    step(BuildItemInfo::kNextTag);
    pressAction();
    // No time is allowed to pass after the purchase, so the debit is still waiting when the screen
    // closes and the closing itself must take it.
    tapNode(screen()->getCloseButton());
    frames(2);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(UserVO::getGold(), 35) << "closing takes the debit at once";
    ASSERT_NE(Kuvo::getInst(), nullptr);
    EXPECT_EQ(Kuvo::getInst()->getRewardCoins(), 165);
    // The room finds its pieces by item type, and a piece's name is the id of the item shown, so
    // the name tells which sofa was built.
    Node* sofa = room(RoomView::kHall)->getItem(22);
    ASSERT_NE(sofa, nullptr);
    EXPECT_EQ(sofa->getName(), std::to_string(kMintCouch)) << "the hall shows the new sofa";
}

TEST_F(DecorationTest, UsingAnOwnedItemPutsItInUseAndBrowsingToANewOneLowersTheBadgeOnce) {
    ItemRoomVO* catalogue = ItemRoomVO::getIns();
    // The cloud sofa becomes owned but not in use, which is the state in which the panel offers
    // kUseTag further down.
    catalogue->buyItem(kCloudSofa);
    // Two sofas came new with the last levels, the mint couch one of them.
    catalogue->setState(kMintCouch, true);
    // The counter per type and the mark on each item are stored apart. The counter says 2 while
    // only the mint couch is marked here, so seeing that couch leaves 1 and the badge stays.
    store().setStringForKey("newItemType", R"({"22": 2})");
    const int fresh = catalogue->getTotalNewItemByType(22);
    ASSERT_EQ(fresh, 2);
    ASSERT_NE(openHall(), nullptr);
    EXPECT_TRUE(screen()->getBadge(kSofaSlot)->isVisible());

    chooseSlot(kSofaSlot);
    step(BuildItemInfo::kNextTag);
    EXPECT_EQ(catalogue->getTotalNewItemByType(22), fresh - 1);
    EXPECT_FALSE(catalogue->isNew(kMintCouch));
    EXPECT_TRUE(screen()->getBadge(kSofaSlot)->isVisible());
    // Positions go 1, 0, 1. The couch lost its mark at the first look, so coming back to it must
    // not lower the counter again.
    step(BuildItemInfo::kPreviousTag);
    step(BuildItemInfo::kNextTag);
    EXPECT_EQ(catalogue->getTotalNewItemByType(22), fresh - 1) << "a second look changes nothing";

    // From position 1 two steps back pass the first sofa and wrap to the last, the cloud sofa.
    step(BuildItemInfo::kPreviousTag);
    step(BuildItemInfo::kPreviousTag);
    ASSERT_EQ(screen()->getPanel()->getRecords().front().id, kCloudSofa);
    EXPECT_EQ(screen()->getPanel()->shownAction(), BuildItemInfo::kUseTag);
    pressAction();
    EXPECT_EQ(catalogue->getItemUsing(22), kCloudSofa);
    EXPECT_EQ(screen()->getPanel()->shownAction(), BuildItemInfo::kInUseTag);
}

TEST_F(DecorationInTutorialTest, OnlyTheFloorReacts) {
    ASSERT_FALSE(TutorialManager::getIns()->isComplete());
    ASSERT_NE(openHall(), nullptr);
    for (int slot : {kPicture, kSofaSlot}) {
        chooseSlot(slot);
        // A slot can be chosen from the bar and by touching its place in the room, and the
        // tutorial has to hold back both ways.
        tapNode(screen()->getTouchArea(slot));
        EXPECT_TRUE(screen()->getSelectedTypeIndices().empty()) << "slot " << slot;
    }
    // The floor is tried last by the same kind of tap, which shows that the bar does react and the
    // empty selections above were not missed touches.
    chooseSlot(kFloor);
    EXPECT_EQ(screen()->getSelectedTypeIndices(), std::vector<int>{kFloor});
}

TEST_F(DecorationTest, AnItemInUseTheTableLacksShowsTheFirstOfIt) {
    // No sofa has the id 2299, as after a save whose item has left the tables. It is stored before
    // the screen opens, because the starting position is taken from the item in use.
    store().setStringForKey("it_22", "2299");
    ASSERT_NE(openHall(), nullptr);
    EXPECT_EQ(screen()->getBrowsingPosition(kSofaSlot), 0);
    EXPECT_EQ(pieceId(kSofaSlot), kCosySofa);
}

TEST_F(DecorationTest, TheLevelUpFurnitureButtonOpensTheSlotAtTheUnlockedItem) {
    // The slot, the room, and the position to show: position 1 of the sofas is the mint couch. No
    // button is tapped, yet the child type must be selected along with the slot.
    LevelUp::links().openDecoration({kSofaSlot, RoomView::kHall, 1});
    frames(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->getSelectedTypeIndices(), (std::vector<int>{kSofaSlot, kSofaChild}));
    EXPECT_EQ(pieceId(kSofaSlot), kMintCouch);
}

} // namespace
} // namespace glimbo::test
