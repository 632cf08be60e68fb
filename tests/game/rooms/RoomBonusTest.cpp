// The coins and stars of the rooms: the bounce simulator's floor, walls and ownership, coins collected
// by time, by a tap in mid-air and all at once on a room change (without paying twice), and stars
// tapped twice or paid by a room change while one of them is still flying.
#include "engine/scene/Layer.h"
#include "game/data/UserVO.h"
#include "game/rooms/ExpBonus.h"
#include "game/rooms/FlyInBox.h"
#include "game/rooms/GoldBonus.h"
#include "game/rooms/GoldItem.h"
#include "tests/game/rooms/RoomBonusFixture.h"

namespace glimbo::test {
namespace {

using RoomBonus = RoomBonusFixture;

// ---- FlyInBox

TEST_F(RoomBonus, BounceStaysBetweenTheWallsAndSettlesOnTheFloorOnce) {
    RefPtr<Node> ball = Node::create();
    ball->setContentSize({40, 40});
    ball->setPosition(300, 600);
    scene_->addChild(ball);
    int finished = 0;
    RefPtr<FlyInBox> box = FlyInBox::create({2500, 1500}, ball, [&] { ++finished; });
    box->setBox(Rect(100, 200, 400, 100000));
    float minX = 1e9f, maxX = -1e9f;
    for (int frame = 0; frame < framesFor(20) && box->isRunning(); ++frame) {
        frames(1);
        minX = std::min(minX, ball->getPositionX());
        maxX = std::max(maxX, ball->getPositionX());
    }
    EXPECT_FALSE(box->isRunning());
    EXPECT_EQ(finished, 1);
    // A fast node may cross a wall by one frame's travel before it turns back, never more.
    EXPECT_GT(minX, 100 - 2500 / 60.f);
    EXPECT_LT(maxX, 500 + 2500 / 60.f);
    EXPECT_NEAR(ball->getPositionY(), 200, 60);
    Vec2 rest = ball->getPosition();
    seconds(1);
    EXPECT_EQ(ball->getPosition(), rest);
    EXPECT_EQ(finished, 1);
}

TEST_F(RoomBonus, BounceDiesWithItsNode) {
    RefPtr<Node> ball = Node::create();
    scene_->addChild(ball);
    int finished = 0;
    FlyInBox* box = FlyInBox::create({0, 100}, ball, [&] { ++finished; }).get();
    EXPECT_EQ(box->referenceCount(), 1); // held by the node's schedule only
    ball->removeFromParent();
    EXPECT_FALSE(ball->isScheduled("FlyInBox::step"));
    ball.reset(); // the node, and the simulation with it, are gone: the frames below must not touch them
    seconds(2);
    EXPECT_EQ(finished, 0);
}

// ---- Coins

class Coins : public RoomBonusFixture {
protected:
    GoldItem* launchOne(int value) {
        GoldBonus* bonus = GoldBonusManager::getIns()->launchIn(scene_, 1, value, {300, 400}, 5);
        EXPECT_NE(bonus, nullptr);
        return static_cast<GoldItem*>(bonus->getChildren().front().get());
    }
    static Vec2 centreOf(GoldItem* coin) {
        Size size = coin->getContentSize();
        return coin->convertToWorldSpace({size.width / 2, size.height / 2});
    }
};

TEST_F(Coins, AnUntouchedCoinIsCollectedThreeSecondsAfterItSettles) {
    int gold = UserVO::getGold();
    RefPtr<GoldItem> coin = launchOne(7);
    int bounceFrames = 0;
    while (coin->getFlyInBox()->isRunning() && bounceFrames < framesFor(15)) {
        frames(1);
        ++bounceFrames;
    }
    ASSERT_FALSE(coin->getFlyInBox()->isRunning()) << "the coin never settled";
    EXPECT_GT(bounceFrames, framesFor(0.5f)); // it did bounce
    seconds(2.9f);
    EXPECT_FALSE(coin->isCollecting());
    EXPECT_EQ(UserVO::getGold(), gold);
    seconds(0.2f);
    EXPECT_TRUE(coin->isCollecting());
    EXPECT_TRUE(GoldBonusManager::getIns()->getCoins().empty());
    seconds(1);
    EXPECT_EQ(UserVO::getGold(), gold + 7);
    EXPECT_EQ(coin->getParent(), nullptr);
}

TEST_F(Coins, ATapInMidAirCollectsAtOnceAndFliesToTheCounter) {
    Vec2 counter(80, 1100);
    hooks_ += GoldBonusManager::counterPoint().install([counter] { return counter; });
    int gold = UserVO::getGold();
    RefPtr<GoldItem> coin = launchOne(4);
    frames(6);
    ASSERT_TRUE(coin->getFlyInBox()->isRunning());
    tap(centreOf(coin));
    EXPECT_TRUE(coin->isCollecting());
    EXPECT_FALSE(coin->getFlyInBox()->isRunning());
    frames(framesFor(0.3f) + 1);
    EXPECT_NEAR(coin->getParent()->convertToWorldSpace(coin->getPosition()).x, counter.x, 1);
    EXPECT_NEAR(coin->getParent()->convertToWorldSpace(coin->getPosition()).y, counter.y, 1);
    EXPECT_EQ(UserVO::getGold(), gold); // paid when it reaches the counter
    seconds(0.5f);
    EXPECT_EQ(UserVO::getGold(), gold + 4);
    tap(counter);
    seconds(1);
    EXPECT_EQ(UserVO::getGold(), gold + 4);
}

TEST_F(Coins, ARoomChangePaysTheWaitingCoinsOnceWithoutTheFlight) {
    int gold = UserVO::getGold();
    GoldBonusManager::getIns()->launchIn(scene_, 5, 3, {200, 300}, 0);
    RefPtr<GoldItem> tapped = launchOne(10);
    frames(10);
    tap(centreOf(tapped)); // already on its way: not the room change's to pay
    EXPECT_EQ(GoldBonusManager::getIns()->getPendingGold(), 15);
    GoldBonusManager::getIns()->clear();
    EXPECT_EQ(UserVO::getGold(), gold + 15);
    EXPECT_TRUE(GoldBonusManager::getIns()->getCoins().empty());
    seconds(6); // the cleared coins' timers died with them; the tapped one arrives
    EXPECT_EQ(UserVO::getGold(), gold + 25);
    EXPECT_EQ(scene_->getChildrenCount(), 0u) << "every coin and its holder leave the screen";
}

TEST_F(Coins, NothingToLaunchIsRefused) {
    EXPECT_EQ(GoldBonusManager::getIns()->launchIn(nullptr, 3, 1, {}, 0), nullptr);
    EXPECT_EQ(GoldBonusManager::getIns()->launchIn(scene_, 0, 1, {}, 0), nullptr);
    EXPECT_TRUE(GoldBonusManager::getIns()->getCoins().empty());
}

// ---- Stars

class Stars : public RoomBonusFixture {
protected:
    void SetUp() override {
        RoomBonusFixture::SetUp();
        bonusNode_ = Node::create();
        scene_->addChild(bonusNode_, 7);
    }
    ExpBonus* launch(Vec2 at) { return ExpBonus::launchIn(scene_, bonusNode_, at, {300, 2500}, &list_); }
    static Vec2 worldOf(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    RefPtr<Node> bonusNode_;
    ExpBonusList list_;
};

TEST_F(Stars, AStarTappedTwiceIsCollectedOnce) {
    int exp = UserVO::getExp();
    RefPtr<ExpBonus> star = launch({300, 500});
    frames(5);
    tap(worldOf(star));
    ASSERT_TRUE(star->isCollecting());
    EXPECT_EQ(star->getParent(), bonusNode_.get());
    frames(3);
    tap(worldOf(star));
    seconds(1);
    EXPECT_EQ(UserVO::getExp(), exp + 1);
    EXPECT_EQ(list_.size(), 0u);
    EXPECT_EQ(star->getParent(), nullptr);
}

TEST_F(Stars, AStarNobodyTouchesIsCollectedFiveSecondsAfterItSettles) {
    int exp = UserVO::getExp();
    RefPtr<ExpBonus> star = launch({300, 500});
    for (int frame = 0; frame < framesFor(ExpBonus::kLatestCollect) && star->getFlyInBox()->isRunning();
         ++frame)
        frames(1);
    ASSERT_FALSE(star->getFlyInBox()->isRunning()) << "the star never settled";
    seconds(ExpBonus::kRestBeforeCollect - 0.1f);
    EXPECT_FALSE(star->isCollecting());
    seconds(0.2f + ExpBonus::kFlightSeconds + 0.1f);
    EXPECT_EQ(UserVO::getExp(), exp + 1);
    EXPECT_EQ(list_.size(), 0u);
}

TEST_F(Stars, AStarStillBouncingIsCollectedTenSecondsAfterItsLaunch) {
    int exp = UserVO::getExp();
    RefPtr<ExpBonus> star = launch({300, 500});
    star->getFlyInBox()->setGravity({0, 0}); // keeps flying up: it never settles
    seconds(ExpBonus::kLatestCollect - 0.1f);
    EXPECT_FALSE(star->isCollecting());
    seconds(0.2f);
    EXPECT_TRUE(star->isCollecting());
    seconds(ExpBonus::kFlightSeconds + 0.1f);
    EXPECT_EQ(UserVO::getExp(), exp + 1);
}

TEST_F(Stars, ARoomChangePaysEveryListedStarOnce) {
    int exp = UserVO::getExp();
    RefPtr<ExpBonus> flying = launch({200, 500});
    launch({400, 500});
    launch({500, 500});
    frames(5);
    tap(worldOf(flying)); // on its way to the status bar when the room changes
    EXPECT_EQ(list_.payAll(), 3);
    EXPECT_EQ(UserVO::getExp(), exp + 3);
    seconds(ExpBonus::kLatestCollect + 1);
    EXPECT_EQ(UserVO::getExp(), exp + 3);
    EXPECT_EQ(bonusNode_->getChildrenCount(), 0u);
    EXPECT_EQ(scene_->getChildrenCount(), 1u); // the bonus node alone
}

} // namespace
} // namespace glimbo::test
