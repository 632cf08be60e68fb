// The house played with scripted touches: the room order and the slides between rooms, the two-room
// jump, the menus hiding after 20 s and coming back, stars paid on a room change, the advertisement
// on every third friends press, and a visit to a friend's house and back.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/scene/Menu.h"
#include "engine/text/LabelBMFont.h"
#include "game/progress/StatusProgress.h"
#include "game/rooms/ExpBonus.h"
#include "game/ui/CommonTip.h"
#include "game/ui/DialogUtil.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace glimbo::test {
namespace {

class RoomNavigatorTest : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        openHouse();
    }

    // The room numbers the house passes through, frame by frame, until it stops sliding.
    static std::vector<int> roomsUntilStill(std::vector<int> seen, int maxFrames = 120) {
        if (seen.back() != RoomNavigator::currentRoom) seen.push_back(RoomNavigator::currentRoom);
        for (int i = 0; i < maxFrames && navigator()->isSliding(); ++i) {
            frames(1);
            if (seen.back() != RoomNavigator::currentRoom) seen.push_back(RoomNavigator::currentRoom);
        }
        return seen;
    }
    static int framesUntilStill() {
        int count = 0;
        while (navigator()->isSliding() && count < 600) {
            frames(1);
            ++count;
        }
        return count;
    }
    // The room is laid out: itself in the middle, its neighbours beside it, and the pet in it.
    static void expectLaidOut(int number) {
        int next = (number + 1) % 4, previous = (number + 3) % 4;
        EXPECT_EQ(navigator()->getCurrentRoomNode(), room(number));
        EXPECT_EQ(navigator()->getNextRoomNode(), room(next));
        EXPECT_EQ(navigator()->getPreviousRoomNode(), room(previous));
        EXPECT_EQ(room(number)->getPosition(), Vec2(0, 0));
        EXPECT_EQ(room(next)->getPosition(), Vec2(960, 0));
        EXPECT_EQ(room(previous)->getPosition(), Vec2(-960, 0));
        EXPECT_EQ(Kuvo::getInst()->getParent(), room(number));
        EXPECT_EQ(rooms()->getCurrentRoomID(), number);
    }
};

TEST_F(RoomNavigatorTest, TheArrowsWalkThroughTheRoomsInTheirOrderAndWrapAround) {
    expectLaidOut(RoomView::kHall);
    EXPECT_EQ(room(0)->getRoomNumber(), 0);
    std::vector<int> visited;
    for (int i = 0; i < 4; ++i) {
        tap(kRightArrow);
        EXPECT_EQ(Kuvo::getInst()->getParent(), nullptr) << "the pet waits outside during a slide";
        framesUntilStill();
        visited.push_back(RoomNavigator::currentRoom);
        expectLaidOut(RoomNavigator::currentRoom);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 0}));
    tap(kLeftArrow);
    framesUntilStill();
    expectLaidOut(RoomView::kBedRoom);
}

TEST_F(RoomNavigatorTest, ASlideAskedForWhileOneRunsIsRefused) {
    tap(kRightArrow);
    frames(5);
    tap(kRightArrow);
    tap(kLeftArrow);
    framesUntilStill();
    expectLaidOut(RoomView::kKitchen);
}

struct JumpCase {
    int from, to;
    std::vector<int> passes; // the rooms the house passes through, the start included
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.from << " to " << c.to;
}

class RoomJump : public RoomNavigatorTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(RoomJump, TakesTheShortWayRoundOneOrTwoSlides) {
    const JumpCase& c = GetParam();
    rooms()->changeRoom(c.from);
    navigator()->goToRoom(c.to);
    EXPECT_EQ(roomsUntilStill({c.from}), c.passes);
    expectLaidOut(c.to);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomJump,
                         ::testing::Values(JumpCase{0, 2, {0, 1, 2}}, JumpCase{2, 0, {2, 1, 0}},
                                           JumpCase{1, 3, {1, 2, 3}}, JumpCase{3, 1, {3, 2, 1}},
                                           JumpCase{0, 1, {0, 1}}, JumpCase{1, 0, {1, 0}},
                                           JumpCase{0, 3, {0, 3}}, JumpCase{3, 0, {3, 0}},
                                           JumpCase{2, 2, {2}}));

TEST_F(RoomNavigatorTest, TheTwoRoomJumpIsAQuickSlideThenASlightlyLongerOne) {
    navigator()->goToRoom(RoomView::kBathRoom);
    frames(4); // 0.067 s: still in the first slide
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kKitchen);
    frames(4); // 0.133 s: the first slide (0.1 s) is over, the second runs
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kBathRoom);
    EXPECT_TRUE(navigator()->isSliding());
    int rest = framesUntilStill();
    // 0.25 s in all, give or take the frame each step ends in.
    EXPECT_GE(8 + rest, 15);
    EXPECT_LE(8 + rest, 17);

    tap(kRightArrow); // one room: 0.3 s
    int single = framesUntilStill();
    EXPECT_GE(single, 18);
    EXPECT_LE(single, 19);
}

// The status bar plans the slide and the house follows that plan: a press on the bathroom's gauge in
// the hall is the two-room jump, its steps as long as the plan says.
TEST_F(RoomNavigatorTest, AGaugePressSlidesTheHouseByTheStatusBarsPlan) {
    StatusProgress* dirt = ProfileView::getIns()->getGauge(kNeedDirt);
    Size size = dirt->getContentSize();
    tap(dirt->convertToWorldSpace({size.width / 2, size.height / 2}));
    ASSERT_TRUE(navigator()->isSliding());
    EXPECT_EQ(roomsUntilStill({RoomView::kHall}), (std::vector<int>{0, 1, 2}));
    expectLaidOut(RoomView::kBathRoom);

    // Any plan is followed as it is: two slow steps right, through the bedroom to the hall.
    const std::vector<RoomSlide> slow{{false, 0.5f, 0}, {false, 0.5f, 0.5f}};
    ProfileView::links().slideHouse(RoomView::kHall, slow);
    int took = framesUntilStill();
    EXPECT_GE(took, 59);
    EXPECT_LE(took, 61);
    expectLaidOut(RoomView::kHall);
}

TEST_F(RoomNavigatorTest, TheMenusHideAfterTwentyQuietSecondsAndComeBackOnATouch) {
    Node* top = navigator()->getTopGroup();
    Node* bottom = navigator()->getTouchLayer();
    Node* right = navigator()->getRightMenu();
    seconds(19.5f);
    EXPECT_TRUE(navigator()->isGuiShown());
    EXPECT_EQ(top->getPosition(), Vec2(0, 0));
    seconds(1.2f); // past 20 s, and the 0.5 s move is over
    EXPECT_FALSE(navigator()->isGuiShown());
    EXPECT_EQ(top->getPosition(), Vec2(0, 300));
    EXPECT_EQ(bottom->getPosition(), Vec2(0, -200));
    EXPECT_EQ(right->getPosition(), Vec2(100, 0));

    tap(kEmptyWall);
    seconds(0.6f);
    EXPECT_TRUE(navigator()->isGuiShown());
    EXPECT_EQ(top->getPosition(), Vec2(0, 0));
    EXPECT_EQ(bottom->getPosition(), Vec2(0, 0));
    EXPECT_EQ(right->getPosition(), Vec2(0, 0));

    // The touch started the 20 s again: a touch at 15 s pushes the hiding to 35 s.
    seconds(15);
    tap(kEmptyWall);
    seconds(19);
    EXPECT_TRUE(navigator()->isGuiShown());
    seconds(1.5f);
    EXPECT_FALSE(navigator()->isGuiShown());
}

TEST_F(RoomNavigatorTest, StarsLeftInARoomArePaidOneExperienceEachWhenTheRoomChanges) {
    int before = UserVO::getExp();
    for (int i = 0; i < 3; ++i)
        navigator()->addExpStar(ExpBonus::create(navigator()->getBonusNode()).get());
    EXPECT_EQ(navigator()->getExpStarCount(), 3u);
    tap(kRightArrow);
    framesUntilStill();
    EXPECT_EQ(UserVO::getExp(), before + 3);
    EXPECT_EQ(navigator()->getExpStarCount(), 0u);
    for (Node* child : room(RoomView::kHall)->getChildren())
        EXPECT_EQ(dynamic_cast<ExpBonus*>(child), nullptr) << "a paid star stays in the room";

    tap(kRightArrow); // nothing left to pay
    framesUntilStill();
    EXPECT_EQ(UserVO::getExp(), before + 3);
}

TEST_F(RoomNavigatorTest, EveryThirdFriendsPressShowsAnAdvertisement) {
    // A friends screen that cannot open, so every press lands on the house again.
    hooks_ += RoomNavigator::links().openFriends.install([](bool) { return false; });
    std::vector<int> advertsAfter;
    for (int i = 0; i < 7; ++i) {
        tap(kFriendsButton);
        frames(2);
        advertsAfter.push_back(adverts());
    }
    EXPECT_EQ(advertsAfter, (std::vector<int>{0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(navigator()->getFriendPresses(), 7);
    EXPECT_FALSE(navigator()->getIsAutoRequestDataFriends());
    // The screen did not open: the button and the back key come back at once.
    EXPECT_TRUE(navigator()->getFriendButton()->isEnabled());
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
}

TEST_F(RoomNavigatorTest, FriendsWithoutANetworkExplainsWhyAndOpensNothing) {
    host_.answers[kCmdNetwork] = "False";
    bool opened = false;
    hooks_ += RoomNavigator::links().openFriends.install([&opened](bool) { return opened = true; });
    tap(kFriendsButton);
    frames(2);
    EXPECT_FALSE(opened);
    ASSERT_EQ(DialogUtil::openDialogs().size(), 1u);
    EXPECT_EQ(DialogUtil::openDialogs().front()->getKind(), DialogUtil::kOk);
    EXPECT_TRUE(navigator()->getFriendButton()->isEnabled());
}

TEST_F(RoomNavigatorTest, TheGamesButtonOfASleepingPetFloatsOneTipAboveTheHouse) {
    ProfileInfo::getInstance()->energy().setIsActive(true);
    Scene* scene = Director::getInstance()->getRunningScene();
    size_t before = scene->getChildren().size();
    LogCapture log;
    navigator()->gameFunc();
    EXPECT_EQ(log.warnings(), std::vector<std::string>{});
    ASSERT_EQ(scene->getChildren().size(), before + 1);
    Node* tip = scene->getChildren().back().get();
    EXPECT_EQ(tip->getLocalZOrder(), CommonTip::kZOrder);
    auto* label = dynamic_cast<LabelBMFont*>(tip->getChildren().front().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), ConfigLoader::getInstance()->CFS("m_78"));
}

// The house answers the status bar and the pet only while it is on stage: under a screen pushed over
// it, and once it is gone, a gauge press slides nothing and the pet's coins are credited at once.
TEST_F(RoomNavigatorTest, AHouseOffTheStageIsNeverCalledByItsHooks) {
    ProfileView* bar = ProfileView::getIns();
    auto pressBathroomGauge = [bar] {
        bar->changRoom(RoomView::kBathRoom);
        frames(30);
    };
    auto goatHandsBackCoins = [] {
        int before = UserVO::getGold();
        Kuvo::links().showGoldBonus(3, 5, {360, 400}, 0);
        frames(1);
        return UserVO::getGold() - before;
    };

    SceneManager::getIns()->push(Scene::create().get()); // a shop opens over the house
    frames(1);
    ASSERT_FALSE(navigator()->isRunning());
    pressBathroomGauge();
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kHall);
    EXPECT_EQ(goatHandsBackCoins(), 15);
    EXPECT_TRUE(GoldBonusManager::getIns()->getCoins().empty());

    SceneManager::getIns()->pop(); // back in the house: it answers again
    frames(1);
    pressBathroomGauge();
    EXPECT_EQ(RoomNavigator::currentRoom, RoomView::kBathRoom);
    EXPECT_EQ(goatHandsBackCoins(), 0) << "the coins burst out in the room, to be collected";
    EXPECT_EQ(GoldBonusManager::getIns()->getPendingGold(), 15);

    MainView::purgeInstance(); // the house is gone
    frames(1);
    ASSERT_EQ(navigator(), nullptr);
    bar->changRoom(RoomView::kHall);
    EXPECT_EQ(goatHandsBackCoins(), 15);
}

class VisitTest : public RoomNavigatorTest {
protected:
    static std::vector<std::string> itemsOf(int number) {
        std::vector<std::string> ids;
        for (const auto& [type, item] : room(number)->getItems())
            ids.push_back(item->getName());
        return ids;
    }
    static FriendHouse fixtureFriend() {
        FriendHouse house;
        house.socialId = "fb-4242";
        house.name = "Mira";
        house.gold = 98765;
        house.petUsing = 0;
        house.petExp = 1234;
        house.petNeeds = {10, 20, 30, 40};
        // The hall's wall and the kitchen; two ids no catalogue has.
        house.items = {2300, 9999, -5, 100};
        return house;
    }
};

TEST_F(VisitTest, AFriendsHouseShowsTheFriendsFurnitureAndSkipsUnknownIds) {
    // The player's hall: the plain item of every hall type but the window's sill (24), which only a
    // friend's list brings in as the window's part.
    ASSERT_EQ(itemsOf(RoomView::kHall),
              (std::vector<std::string>{"2000", "2100", "2200", "2300", "2500", "2600", "2700"}));
    LogCapture log;
    navigator()->onVisitFriends(fixtureFriend());
    EXPECT_TRUE(navigator()->isVisiting());
    EXPECT_TRUE(ProfileInfo::getInstance()->isVisiting());
    EXPECT_EQ(itemsOf(RoomView::kHall), (std::vector<std::string>{"2300"}));
    EXPECT_EQ(itemsOf(RoomView::kKitchen), (std::vector<std::string>{"100"}));
    EXPECT_TRUE(itemsOf(RoomView::kBathRoom).empty());
    EXPECT_TRUE(itemsOf(RoomView::kBedRoom).empty());
    EXPECT_EQ(log.count(LogLevel::Warning, "9999"), 1);
    EXPECT_EQ(log.count(LogLevel::Warning, "-5"), 1);

    // The player's own menus are away and the rooms stand above the friend's bar.
    EXPECT_FALSE(navigator()->getBottomMenu()->isVisible());
    EXPECT_FALSE(navigator()->getShopFriendsMenu()->isEnabled());
    EXPECT_FALSE(navigator()->getRightMenu()->isVisible());
    EXPECT_EQ(navigator()->getRoomHolder()->getPositionY(), RoomNavigator::kVisitLift);
    // The house can still be walked through.
    tap(kRightArrow);
    framesUntilStill();
    expectLaidOut(RoomView::kKitchen);
}

TEST_F(VisitTest, ComingHomeRestoresTheHouseAndLeavesThePlayersValuesUntouched) {
    UserVO::updateGold(55);
    ProfileInfo::getInstance()->fun().updateValue(-30);
    int gold = UserVO::getGold(), exp = UserVO::getExp(), pet = PetVO::getIns()->getMyPetUsing();
    float fun = ProfileInfo::getInstance()->fun().getStatusValue();
    std::vector<std::string> hall = itemsOf(RoomView::kHall), kitchen = itemsOf(RoomView::kKitchen);
    std::vector<std::string> bedroom = itemsOf(RoomView::kBedRoom);

    navigator()->onVisitFriends(fixtureFriend());
    seconds(30);             // a while in the friend's house: the player's needs stand still
    UserVO::addExp(4, true); // cleaning up there banks experience for the return
    navigator()->onGoHome();

    EXPECT_FALSE(navigator()->isVisiting());
    EXPECT_FALSE(ProfileInfo::getInstance()->isVisiting());
    EXPECT_EQ(UserVO::getGold(), gold);
    EXPECT_EQ(UserVO::getExp(), exp + 4);
    EXPECT_EQ(PetVO::getIns()->getMyPetUsing(), pet);
    EXPECT_FLOAT_EQ(ProfileInfo::getInstance()->fun().getStatusValue(), fun);
    EXPECT_EQ(itemsOf(RoomView::kHall), hall);
    EXPECT_EQ(itemsOf(RoomView::kKitchen), kitchen);
    EXPECT_EQ(itemsOf(RoomView::kBedRoom), bedroom);
    EXPECT_TRUE(navigator()->getBottomMenu()->isVisible());
    EXPECT_TRUE(navigator()->getShopFriendsMenu()->isEnabled());
    EXPECT_EQ(navigator()->getRoomHolder()->getPositionY(), 0);
    expectLaidOut(RoomNavigator::currentRoom);

    navigator()->onGoHome(); // already home: nothing changes
    EXPECT_EQ(UserVO::getExp(), exp + 4);
}

} // namespace
} // namespace glimbo::test
