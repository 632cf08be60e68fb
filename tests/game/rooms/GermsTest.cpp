// Germs on a sick pet: six come over the house when health reaches 0, once a run; a large one tapped
// splits into four small ones, every kill pays experience and the last heals the pet; going to the
// background heals for the kills not yet healed for, once; the germs go when the pet revives, and
// hide while the rooms slide and while visiting.
#include "tests/game/rooms/HouseFixture.h"

#include "game/app/GameApp.h"
#include "game/data/FoodVO.h"
#include "game/rooms/Kitchen.h"
#include "game/rooms/BacteriaManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace glimbo::test {
namespace {

class Germs : public HouseFixture {
protected:
    void SetUp() override {
        HouseFixture::SetUp();
        openHouse();
    }

    static ProfileBase& health() { return ProfileInfo::getInstance()->health(); }
    static const std::vector<RefPtr<BacteriaItem>>& germs() { return BacteriaManager::getIns()->getGerms(); }
    static int count(bool large) {
        return static_cast<int>(
            std::count_if(germs().begin(), germs().end(),
                          [large](const RefPtr<BacteriaItem>& g) { return g->isLarge() == large; }));
    }
    // The pet falls ill: health 0, and the needs model's next tick.
    static void fallIll() {
        health().updateValue(-health().getStatusValue());
        seconds(1.1f);
    }
    // A tap on the middle of a germ where it stands now.
    static void tapGerm(const BacteriaItem* germ) {
        MySkeleton* skeleton = germ->getSkeleton();
        float height = germ->isLarge() ? BacteriaItem::kLargeHitSize : BacteriaItem::kSmallHitSize;
        tap(germ->convertToWorldSpace(skeleton->getPosition() + Vec2(0, height / 2)));
    }
    // Taps the first living germ of a kind, which kills one germ (another may lie over it), and waits
    // for a large one's children to land.
    static void killOne(bool large) {
        auto it = std::find_if(germs().begin(), germs().end(),
                               [large](const RefPtr<BacteriaItem>& g) { return g->isLarge() == large; });
        ASSERT_NE(it, germs().end());
        size_t living = germs().size();
        tapGerm(it->get());
        ASSERT_EQ(germs().size(), large ? living + 3 : living - 1);
        seconds(large ? 1.1f : 0.1f);
    }
};

TEST_F(Germs, KillingAllSixAndTheirTwentyFourChildrenPays66ExperienceAndHealsAtTheLastKill) {
    ASSERT_TRUE(germs().empty());
    fallIll();
    ASSERT_EQ(count(true), 6);
    for (const RefPtr<BacteriaItem>& germ : germs()) {
        EXPECT_EQ(germ->getParent(), rooms()) << "germs float over the rooms, on the room view";
        EXPECT_TRUE(germ->isVisible());
    }
    int exp = UserVO::getExp();
    for (int large = 0; large < 6; ++large)
        killOne(true);
    EXPECT_EQ(count(false), 24);
    for (int small = 0; small < 24; ++small) {
        EXPECT_EQ(health().getStatusValue(), 0) << "the pet heals only when the last germ goes";
        killOne(false);
    }
    EXPECT_TRUE(germs().empty());
    EXPECT_EQ(UserVO::getExp() - exp, 6 * 3 + 24 * 2);
    EXPECT_EQ(health().getStatusValue(), 100);
    EXPECT_EQ(BacteriaManager::getIns()->getLargeKills() + BacteriaManager::getIns()->getSmallKills(), 0)
        << "the kills that healed are spent";
    seconds(3.1f); // the squashed ones fade and go
    EXPECT_EQ(std::count_if(rooms()->getChildren().begin(), rooms()->getChildren().end(),
                            [](Node* child) { return dynamic_cast<BacteriaItem*>(child) != nullptr; }),
              0);
}

TEST_F(Germs, ALargeGermSplitsIntoFourThatJumpOutOfItAndOneTapKillsOneGerm) {
    fallIll();
    RefPtr<BacteriaItem> large = germs().front();
    Vec2 at = large->getSkeleton()->getPosition();
    tapGerm(large.get());
    std::vector<RefPtr<BacteriaItem>> children(germs().begin() + 5, germs().end());
    ASSERT_EQ(children.size(), 4u);
    for (const RefPtr<BacteriaItem>& child : children) {
        EXPECT_FALSE(child->isLarge());
        EXPECT_FALSE(child->getSkeleton()->isVisible()) << "children wait inside the large germ";
    }
    tapGerm(children[0].get()); // not out yet: nothing to hit
    EXPECT_FALSE(children[0]->isDead());
    seconds(1.1f); // the slowest jump ends after 1.05 s
    int toTheRight = 0;
    for (const RefPtr<BacteriaItem>& child : children) {
        MySkeleton* skeleton = child->getSkeleton();
        EXPECT_TRUE(skeleton->isVisible());
        EXPECT_FLOAT_EQ(skeleton->getScale(), 0.7f);
        EXPECT_NEAR(std::abs(skeleton->getPositionX() - at.x), 70, 0.01);
        toTheRight += skeleton->getPositionX() > at.x;
    }
    EXPECT_EQ(toTheRight, 2) << "two to the right, two to the left";
    EXPECT_EQ(large->getParent(), nullptr) << "the large germ popped";

    // Two small germs on top of each other: one tap squashes one of them.
    children[1]->getSkeleton()->setPosition(children[0]->getSkeleton()->getPosition());
    tapGerm(children[0].get());
    EXPECT_TRUE(children[0]->isDead());
    EXPECT_FALSE(children[1]->isDead());
    EXPECT_EQ(count(false), 3);
}

TEST_F(Germs, GoingToTheBackgroundHealsOnceForTheKillsAndSendsTheOthersAway) {
    GameApp app{GameOptions()};
    GameApp::setLoadingFinished(true);
    fallIll();
    killOne(true);
    killOne(true);
    for (int i = 0; i < 3; ++i)
        killOne(false);
    ASSERT_EQ(health().getStatusValue(), 0);
    ASSERT_FALSE(germs().empty());

    app.applicationDidEnterBackground();
    EXPECT_FLOAT_EQ(health().getStatusValue(), 2 * 7 + 3 * 2.5f);
    EXPECT_FLOAT_EQ(KeyValueStore::getInstance()->getFloatForKey("statusHealthKey"), 21.5f)
        << "the heal is saved with the needs";
    EXPECT_TRUE(germs().empty());
    app.applicationWillEnterForeground();

    // Those kills healed once: another trip to the background heals nothing more.
    health().updateValue(-10);
    app.applicationDidEnterBackground();
    EXPECT_FLOAT_EQ(health().getStatusValue(), 11.5f);
    app.applicationWillEnterForeground();
    GameApp::setLoadingFinished(false);
}

TEST_F(Germs, WithoutAKillTheBackgroundLeavesASickPetItsGerms) {
    GameApp app{GameOptions()};
    GameApp::setLoadingFinished(true);
    fallIll();
    app.applicationDidEnterBackground();
    EXPECT_EQ(health().getStatusValue(), 0);
    EXPECT_EQ(count(true), 6);
    app.applicationWillEnterForeground();
    GameApp::setLoadingFinished(false);
}

TEST_F(Germs, TheyComeOnceARunAndGoWhenThePetRevives) {
    fallIll();
    ASSERT_EQ(count(true), 6);
    Clock::advance(15 * 60); // health 0 for 15 minutes: the pet revives
    seconds(1.1f);
    EXPECT_EQ(health().getStatusValue(), 100);
    EXPECT_TRUE(germs().empty());
    seconds(0.5f);
    for (Node* child : rooms()->getChildren())
        EXPECT_EQ(dynamic_cast<BacteriaItem*>(child), nullptr);

    fallIll(); // a second death in the same run
    EXPECT_TRUE(germs().empty());
}

TEST_F(Germs, TheHealthPotionSendsThemAway) {
    fallIll();
    ASSERT_EQ(count(true), 6);
    ASSERT_TRUE(FoodVO::addFood(Kitchen::kHealthPotion, 1));
    ASSERT_TRUE(FoodVO::eatFood(Kitchen::kHealthPotion));
    EXPECT_GT(health().getStatusValue(), 0);
    EXPECT_TRUE(germs().empty());
}

TEST_F(Germs, TheyHideAndTakeNoTapsWhileTheRoomsSlideAndWhileVisiting) {
    fallIll();
    RefPtr<BacteriaItem> germ = germs().front();
    tap(kRightArrow);
    EXPECT_FALSE(germ->isVisible()) << "hidden during the slide";
    seconds(1);
    EXPECT_TRUE(germ->isVisible()) << "back when the next room is in place";

    FriendHouse house;
    house.socialId = "friend";
    navigator()->onVisitFriends(house);
    EXPECT_FALSE(germ->isVisible());
    tapGerm(germ.get());
    EXPECT_FALSE(germ->isDead());
    navigator()->onGoHome();
    EXPECT_TRUE(germ->isVisible());
    tapGerm(germ.get());
    EXPECT_TRUE(germ->isDead());
}

} // namespace
} // namespace glimbo::test
