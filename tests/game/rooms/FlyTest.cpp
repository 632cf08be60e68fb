// The flies of the dark bedroom: each swat pays 1 to 6 coins or energy and brings a new fly, so five
// flies stay five; a rested pet sends them all away, the swatted one still paying; a miss is left to
// the layers below.
#include "engine/scene/Layer.h"
#include "game/data/UserVO.h"
#include "game/pet/MySkeleton.h"
#include "game/rooms/FlyItem.h"
#include "tests/game/rooms/RoomBonusFixture.h"

namespace glimbo::test {
namespace {

// One report to the daily quests, comparable so that whole lists can be checked at once.
struct QuestReport {
    std::string quest;
    int value, amount;
    bool operator==(const QuestReport&) const = default;
};

// Puts fly layers straight into a bare scene, with no bedroom or lamp, so a test decides how many
// there are.
class Flies : public RoomBonusFixture {
protected:
    void SetUp() override {
        RoomBonusFixture::SetUp();
        // The handler writes to quests_ through this, so it must not be called once the fixture is
        // gone.
        hooks_ +=
            FlyManager::links().reportQuest.install([this](const std::string& quest, int value, int amount) {
                quests_.push_back({quest, value, amount});
            });
        // Low enough that swats cannot make the pet rested: five paying 6 energy each reach about
        // 50, far from the 99.5 limit.
        setEnergy(20);
    }
    static float energy() { return ProfileInfo::getInstance()->energy().getStatusValue(); }
    static void setEnergy(float value) { ProfileInfo::getInstance()->energy().updateValue(value - energy()); }
    // The returned pointer is not owning; the layer lives on as the scene's child.
    FlyItem* addLayer() {
        RefPtr<FlyItem> layer = FlyItem::create();
        scene_->addChild(layer);
        return layer;
    }
    // The fly's position is in its layer's space and changes each frame, so ask for it right
    // before the tap.
    static Vec2 flyAt(FlyItem* layer) { return layer->convertToWorldSpace(layer->getFly()->getPosition()); }

    std::vector<QuestReport> quests_;
};

TEST_F(Flies, FiveFliesSwattedOneAfterAnotherPayAndStayFive) {
    std::vector<FlyItem*> layers;
    for (int i = 0; i < 5; ++i)
        layers.push_back(addLayer());
    seconds(2); // every fly is on its path
    for (FlyItem* layer : layers) {
        int gold = UserVO::getGold();
        float before = energy();
        size_t sentBefore = analytics_.size();
        MySkeleton* fly = layer->getFly();
        tap(flyAt(layer));
        ASSERT_EQ(fly->getTag(), FlyItem::kSwatted);
        int coins = UserVO::getGold() - gold;
        // Rounds to whole points: a gain of 2.98 gives 3, and a tiny loss such as -0.02 gives 0
        // and not a false payment.
        int boost = static_cast<int>(energy() - before + 0.5f);
        // Exactly one of the two is paid, never both and never neither.
        EXPECT_TRUE((coins == 0) != (boost == 0)) << "coins " << coins << ", energy " << boost;
        EXPECT_GE(coins + boost, 1);
        EXPECT_LE(coins + boost, 6);
        if (coins) {
            ASSERT_EQ(analytics_.size(), sentBefore + 1);
            EXPECT_EQ(analytics_.back(), (SentAnalytic{109, "KILL_FLY", coins, -1}));
        }
        EXPECT_EQ(FlyManager::getIns()->countFlying(), 4);
        seconds(2.6f); // the new fly comes in within 1.5 to 2.5 s
        // The old pointer is only compared here, not followed, as that fly may be gone by now.
        EXPECT_NE(layer->getFly(), fly);
        EXPECT_EQ(FlyManager::getIns()->countFlying(), 5);
    }
    EXPECT_EQ(quests_, std::vector<QuestReport>(5, {"mosquito", -1, 1}));
    EXPECT_EQ(FlyManager::getIns()->getFlies().size(), 5u);
}

TEST_F(Flies, ARestedPetSendsTheOthersAwayAndTheSwatStillPays) {
    std::vector<FlyItem*> layers;
    for (int i = 0; i < 3; ++i)
        layers.push_back(addLayer());
    seconds(2);
    // No frame runs before the tap, so it is the swat itself that finds the pet rested and sends
    // the others off.
    setEnergy(99.6f);
    int gold = UserVO::getGold();
    tap(flyAt(layers[1]));
    EXPECT_EQ(layers[1]->getFly()->getTag(), FlyItem::kSwatted);
    EXPECT_TRUE(UserVO::getGold() > gold || energy() > 99.6f);
    EXPECT_TRUE(layers[0]->isLeaving());
    EXPECT_EQ(FlyManager::getIns()->countFlying(), 0);
    seconds(FlyManager::kRemoveAfter + 0.1f);
    EXPECT_TRUE(FlyManager::getIns()->getFlies().empty());
    // Longer than the 2.5 s a new fly takes at most, so one wrongly on its way would show up in
    // the scene.
    seconds(3); // nothing comes back
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(Flies, AMissGoesToTheLayersBelow) {
    FlyItem* layer = addLayer();
    seconds(2);
    struct Catcher : Layer {
        int touches = 0;
        // True on every call, so the catcher counts the touch and also takes it.
        bool onTouchBegan(Touch*) override { return ++touches > 0; }
    };
    RefPtr<Catcher> below = makeRef<Catcher>();
    below->setTouchPriority(0);
    below->setTouchEnabled(true);
    scene_->addChild(below);
    int gold = UserVO::getGold();
    // No frame runs between this reading and the last check, so the energy can be compared
    // exactly.
    float before = energy();
    tap(flyAt(layer) + Vec2(FlyItem::kHitSize, 0));
    EXPECT_EQ(below->touches, 1);
    EXPECT_NE(layer->getFly()->getTag(), FlyItem::kSwatted);
    EXPECT_EQ(UserVO::getGold(), gold);
    EXPECT_EQ(energy(), before);
    EXPECT_TRUE(quests_.empty());
}

} // namespace
} // namespace glimbo::test
