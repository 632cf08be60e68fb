// The kitchen played with the finger: food dragged from a plate to Nibby's mouth and what follows (the
// stock, the needs, the experience, the next food on the plate), the pet refusing when full, sick or
// served the same food a fourth time, the angry pet after passes past its open mouth, the potions
// brought forward, the carousel, the add-food button, a visit, and the refrigerator's sound.
#include "tests/game/rooms/HouseFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/FoodVO.h"
#include "game/rooms/Food.h"
#include "game/rooms/Kitchen.h"
#include "game/rooms/Plate.h"
#include "game/rooms/Refrigerator.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace glimbo::test {
namespace {

// Catalogue ids of the food the tests serve.
constexpr int kMilk = 0;
constexpr int kRiceBowl = 8; // value 20, experience 2
constexpr int kFries = 16;
constexpr int kApple = 24;
constexpr int kBanana = 25;
constexpr int kCookie = 32;

// Maps the content rect, from its own origin to its size, into world space, so the result does not
// depend on the node's anchor or parent and can be given straight to a finger helper.
Vec2 centreOf(const Node* node) {
    Rect box = node->getNodeToWorldTransform().applyToRect(Rect(Vec2(), node->getContentSize()));
    return {box.midX(), box.midY()};
}

// The cases of the tables below print and name themselves by their name.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case structs. The constraint keeps it away from types without a name member.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
// googletest accepts only letters, digits and underscores here and needs each name to be unique in
// its suite, hence spellings such as "at125point1".
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

class KitchenTest : public HouseFixture {
protected:
    // Both hooks are in place before the house is built, so a quest or a shop request raised
    // during opening is recorded too. The lambdas write into this fixture, so they must not
    // outlive it.
    void SetUp() override {
        HouseFixture::SetUp();
        hooks_ += Kitchen::links().doQuest.install([this](const std::string& kind, int value, int amount) {
            quests_.push_back({kind, value, amount});
        });
        hooks_ += Kitchen::links().openFoodShop.install([this] { ++shopOpened_; });
        openHouse();
    }

    // Stock is bought in order, so the last one bought leads the owned list.
    static void own(const std::vector<std::pair<int, int>>& stock) {
        // Buying banana and then apple gives the row apple, banana, empty. A single kind goes to
        // the centre plate instead of plate 0.
        for (auto [id, units] : stock)
            FoodVO::addFood(id, units);
    }
    // The kitchen on screen, its plates filled, Nibby in it and the food faded in.
    static void openKitchen() {
        // Entering the room is what fills the plates, so a test buys its stock first, and sets a
        // need first when that need should decide which food is shown.
        rooms()->changeRoom(RoomView::kKitchen);
        seconds(0.3f);
    }
    static Kitchen* kitchen() { return static_cast<Kitchen*>(room(RoomView::kKitchen)); }
    static Kuvo* pet() { return Kuvo::getInst(); }
    static ProfileInfo* needs() { return ProfileInfo::getInstance(); }
    // updateValue takes a change, not a target, so the difference is passed: a need at 80 that
    // should be 125 gets +45.
    static void setNeed(ProfileBase& need, float value) { need.updateValue(value - need.getStatusValue()); }
    // Null for an empty plate. A meal puts a new serving on the plate, so a pointer taken before
    // feeding should not be used for the food after it.
    static Food* foodOn(int plate) { return kitchen()->getPlate(plate)->getFood(); }
    // The kinds from the left plate to the right one, with -1 for a plate that holds nothing.
    static std::vector<int> platesShow() {
        std::vector<int> ids;
        for (int i = 0; i < Kitchen::kPlateCount; ++i)
            ids.push_back(kitchen()->getPlate(i)->getFoodIdContained());
        return ids;
    }
    static Vec2 mouth() {
        Rect rect = pet()->getMouthRect();
        return {rect.midX(), rect.midY()};
    }
    // The queue keeps entries that have already played; the skeleton's current index tells which
    // one is running.
    static std::vector<std::string> petQueue() {
        std::vector<std::string> names;
        for (const st_SkeAnimList& entry : pet()->getSkeleton()->getAnimList())
            names.push_back(entry.name);
        return names;
    }

    // The food of a plate carried up to the pet and dropped on its mouth.
    static void feedFrom(int plate) {
        // Both ends are read before the finger goes down. From (100, 200) to a mouth at (300, 600)
        // the finger passes (160, 320) and (240, 480), so the food enters the feed zone by moving,
        // as in play. The plate must hold a food.
        Vec2 start = centreOf(foodOn(plate)), target = mouth();
        drag(start, {start + (target - start) * 0.3f, start + (target - start) * 0.7f, target});
    }

    // Filled by the doQuest hook in the order the reports arrive; an empty list means that no meal
    // was counted.
    std::vector<Quest> quests_;
    int shopOpened_ = 0;
};

TEST_F(KitchenTest, AMealTakesAUnitFeedsThePetAndPutsTheNextServingOnThePlate) {
    own({{kRiceBowl, 3}});
    openKitchen();
    ASSERT_NE(foodOn(Kitchen::kCentrePlate), nullptr) << "a single kind stands on the centre plate";
    EXPECT_EQ(platesShow(), (std::vector<int>{-1, kRiceBowl, -1}));
    // Taken just before the meal, because the expectations below are changes and not absolute
    // levels.
    float hunger = needs()->hunger().getStatusValue(), dirt = needs()->dirt().getStatusValue();
    float fun = needs()->fun().getStatusValue();
    int exp = UserVO::getExp();

    feedFrom(Kitchen::kCentrePlate);

    EXPECT_EQ(FoodVO::getTotalFood(kRiceBowl), 2);
    // The key is "food_" plus the id. The default of -1 tells a key that was never written from a
    // stored count.
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("food_8", -1), 2)
        << "written through to the save";
    // The bowl's value of 20 goes onto hunger in full, while the same meal costs 4 of dirt and 0.8
    // of fun.
    EXPECT_NEAR(needs()->hunger().getStatusValue(), hunger + 20, 0.05f);
    EXPECT_NEAR(needs()->dirt().getStatusValue(), dirt - 4, 0.05f);
    EXPECT_NEAR(needs()->fun().getStatusValue(), fun - 0.8f, 0.05f);
    EXPECT_EQ(UserVO::getExp(), exp + 2);
    EXPECT_EQ(pet()->getAnimState(), ANIM_DRINK);
    // Ordinary food is chewed although the state is ANIM_DRINK; only the queued name tells a meal
    // from a potion, which queues "drink".
    EXPECT_EQ(petQueue(), (std::vector<std::string>{"chew"}));
    EXPECT_EQ(quests_, (std::vector<Quest>{{"feed", -1, 1}}));
    Plate* plate = kitchen()->getPlate(Kitchen::kCentrePlate);
    ASSERT_NE(plate->getFood(), nullptr) << "the next rice bowl is served";
    EXPECT_EQ(plate->getFoodIdContained(), kRiceBowl);
    EXPECT_TRUE(plate->getBadge()->isVisible());
    EXPECT_EQ(plate->getLabel()->getString(), "2");
    // The badge keeps a minimum width even for the single digit "2".
    EXPECT_GE(plate->getBadge()->getContentSize().width, 60);
}

TEST_F(KitchenTest, AFoodDroppedWhereItStandsIsNotEaten) {
    own({{kRiceBowl, 3}});
    openKitchen();
    Vec2 atRest = centreOf(foodOn(Kitchen::kCentrePlate));
    // With no stops in the list the finger goes down and lifts on the same point, so the food
    // never comes near the mouth.
    drag(atRest, {});
    seconds(0.3f);
    EXPECT_EQ(FoodVO::getTotalFood(kRiceBowl), 3);
    EXPECT_TRUE(quests_.empty());
    // An exact comparison: the food must return to its rest position without any drift left over
    // from the drag.
    EXPECT_EQ(centreOf(foodOn(Kitchen::kCentrePlate)), atRest) << "it is back in the middle of its plate";
}

struct FullnessCase {
    const char* name;
    float hunger;
    int food;
    bool eaten;
};

class FullnessTest : public KitchenTest, public ::testing::WithParamInterface<FullnessCase> {};

// Two units are bought so that one is left after a meal. The count is then 1 or 2, and the plate
// does not run empty in either case.
TEST_P(FullnessTest, AboveHunger125OnlyPotionsGoDown) {
    const FullnessCase& c = GetParam();
    own({{c.food, 2}});
    openKitchen();
    // Set after the room has opened, so the plates were filled without regard to this hunger and
    // only the feeding is put to the test.
    setNeed(needs()->hunger(), c.hunger);
    feedFrom(Kitchen::kCentrePlate);
    EXPECT_EQ(FoodVO::getTotalFood(c.food), c.eaten ? 1 : 2);
    if (!c.eaten) {
        EXPECT_EQ(pet()->getAnimState(), ANIM_DENY);
        EXPECT_EQ(petQueue(), (std::vector<std::string>{"deny"}));
        EXPECT_TRUE(quests_.empty());
    }
}

// The limit itself still allows a meal: 125 passes and 125.1 does not. The milk shows that being a
// drink is no exemption, while the potion gets through at the same hunger.
INSTANTIATE_TEST_SUITE_P(
    Kitchen, FullnessTest,
    ::testing::Values(FullnessCase{"at125TheRiceBowlIsEaten", 125, kRiceBowl, true},
                      FullnessCase{"at125point1TheRiceBowlIsRefused", 125.1f, kRiceBowl, false},
                      FullnessCase{"at125point1AMilkIsRefused", 125.1f, kMilk, false},
                      FullnessCase{"at125point1TheTummyPotionIsDrunk", 125.1f, Kitchen::kTummyPotion, true}),
    caseName);

// The owned list is cookie, banana, apple, potion, so the potion comes fourth and would have no
// plate. A hunger of 140, set before the room opens, moves it onto plate 2; drinking it takes off
// 50 and leaves 90.
TEST_F(KitchenTest, TheTummyPotionOfAnOverfullPetDrinksItDown) {
    own({{Kitchen::kTummyPotion, 1}, {kApple, 1}, {kBanana, 1}, {kCookie, 1}});
    setNeed(needs()->hunger(), 140);
    openKitchen();
    EXPECT_EQ(platesShow()[2], Kitchen::kTummyPotion) << "brought onto the right plate";
    feedFrom(2);
    EXPECT_NEAR(needs()->hunger().getStatusValue(), 90, 0.05f);
    EXPECT_EQ(petQueue(), (std::vector<std::string>{"drink"}));
}

// The owned list is banana, apple, potion, which would put the potion on the right. Health at 0
// before opening moves it to the centre and the apple takes the right plate.
TEST_F(KitchenTest, ASickPetFindsItsPotionOnTheCentrePlateAndRefusesFood) {
    own({{Kitchen::kHealthPotion, 1}, {kApple, 2}, {kBanana, 2}});
    setNeed(needs()->health(), 0);
    int exp = UserVO::getExp();
    openKitchen();
    EXPECT_EQ(platesShow(), (std::vector<int>{kBanana, Kitchen::kHealthPotion, kApple}));

    feedFrom(0);
    EXPECT_EQ(FoodVO::getTotalFood(kBanana), 2) << "a sick pet takes no food";
    EXPECT_EQ(pet()->getAnimState(), ANIM_DENY);
    // Lets the refusal play out, so the next feeding meets a pet that is ready to open its mouth.
    seconds(1.5f);

    feedFrom(Kitchen::kCentrePlate);
    EXPECT_EQ(FoodVO::getTotalFood(Kitchen::kHealthPotion), 0);
    EXPECT_EQ(needs()->health().getStatusValue(), 100);
    EXPECT_EQ(UserVO::getExp(), exp + 20) << "getting well from 0 earns the potion's experience";
    EXPECT_EQ(petQueue(), (std::vector<std::string>{"drink"}));
    // Banana and apple already stand on the outer plates, and a kind is not shown twice, so the
    // centre plate stays empty.
    EXPECT_EQ(platesShow(), (std::vector<int>{kBanana, -1, kApple})) << "no other kind is left to show";
}

// The apples go 6, 5, 4, 3; the fourth attempt leaves 3, the banana goes from 2 to 1, and the next
// apple brings the count to 2. Hunger has to stay at or below 125 all the way, or a refusal would
// say nothing about repetition.
TEST_F(KitchenTest, TheFourthAppleInARowIsRefusedUntilAnotherFoodWasEaten) {
    own({{kBanana, 2}, {kApple, 6}});
    openKitchen();
    ASSERT_EQ(platesShow(), (std::vector<int>{kApple, kBanana, -1}));
    for (int serving = 1; serving <= 3; ++serving) {
        feedFrom(0);
        EXPECT_EQ(FoodVO::getTotalFood(kApple), 6 - serving) << "serving " << serving;
        // Each serving is given time to be chewed before the next one is carried up.
        seconds(1.5f);
    }
    // The apple already counts as bad after the third serving, before the pet has been offered a
    // fourth.
    EXPECT_TRUE(kitchen()->isBadFood(kApple));
    feedFrom(0);
    EXPECT_EQ(FoodVO::getTotalFood(kApple), 3) << "the fourth apple is refused";
    EXPECT_EQ(pet()->getAnimState(), ANIM_DENY);
    seconds(1.5f);

    feedFrom(1);
    EXPECT_EQ(FoodVO::getTotalFood(kBanana), 1);
    seconds(1.5f);
    feedFrom(0);
    EXPECT_EQ(FoodVO::getTotalFood(kApple), 2) << "after a banana an apple is welcome again";
}

TEST_F(KitchenTest, ThreePassesPastTheOpenMouthMakeThePetAngry) {
    own({{kRiceBowl, 3}});
    openKitchen();
    Rect body = pet()->getBodyRect();
    // One point lies 50 above the top of the pet's body and one far off. The asserts below hold
    // them inside and outside the feed zone, so a change of the pet's size fails there and not in
    // the middle of the passes.
    Vec2 near(body.midX(), body.maxY() + 50), away(650, 1100);
    ASSERT_TRUE(Food::feedZoneOf(body).containsPoint(near));
    ASSERT_FALSE(Food::feedZoneOf(body).containsPoint(away));

    // The last argument keeps the finger down, so the moves that follow all belong to one drag and
    // to one Food object, whose misses add up.
    drag(centreOf(foodOn(Kitchen::kCentrePlate)), {near}, false);
    Food* food = foodOn(Kitchen::kCentrePlate);
    EXPECT_TRUE(food->isMouthOpen());
    EXPECT_EQ(pet()->getAnimState(), ANIM_OPEN_MOUTH);
    EXPECT_EQ(petQueue(), (std::vector<std::string>{"open", "feedme"}));
    // Leaving the zone for the first time is pass 1; the loop below adds passes 2 and 3.
    moveFinger(away);
    EXPECT_EQ(pet()->getAnimState(), ANIM_CLOSE_MOUTH);
    for (int pass = 2; pass <= 3; ++pass) {
        moveFinger(near);
        moveFinger(away);
        EXPECT_EQ(food->getMisses(), pass);
        // Even after the third pass the pet is only closing its mouth. The anger starts with the
        // next move outside the zone, which is why another small step follows the loop.
        EXPECT_EQ(pet()->getAnimState(), ANIM_CLOSE_MOUTH) << "pass " << pass;
    }
    moveFinger(away + Vec2(0, -20));
    EXPECT_EQ(pet()->getAnimState(), ANIM_ANGRY);
    EXPECT_EQ(petQueue(), (std::vector<std::string>{"close", "angry", "hungry"}));
    // Long enough for "close", entry 0 of the chain, to end and for "angry", entry 1, to begin.
    seconds(0.7f);
    ASSERT_EQ(pet()->getSkeleton()->getCurrentIndex(), 1) << "the mouth has closed; the pet is angry";
    // If this move queued the chain again, the index would fall back to 0.
    moveFinger(away + Vec2(0, -40));
    EXPECT_EQ(pet()->getSkeleton()->getCurrentIndex(), 1) << "the chain plays once, not again at every move";
    // The finger lifts outside the feed zone, so no unit is used up.
    liftFinger();
    EXPECT_EQ(FoodVO::getTotalFood(kRiceBowl), 3);
}

TEST_F(KitchenTest, APotionsShadowHidesWhileItIsCarriedAndComesBackWithIt) {
    own({{Kitchen::kEnergyPotion, 1}});
    openKitchen();
    // The pointer is kept through the whole drag, since the same food is carried and returned, and
    // no new serving replaces it.
    Sprite* shadow = foodOn(Kitchen::kCentrePlate)->getShadow();
    ASSERT_NE(shadow, nullptr);
    Vec2 start = centreOf(foodOn(Kitchen::kCentrePlate));
    // The finger stays down at the offset point, so the shadow can be checked while the potion is
    // in the air.
    drag(start, {start + Vec2(150, 100)}, false);
    EXPECT_FALSE(shadow->isVisible());
    liftFinger();
    seconds(0.3f);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(centreOf(foodOn(Kitchen::kCentrePlate)), start);
}

TEST_F(KitchenTest, ARefusalThatEndsAfterItsFoodLeftThePlateIsHarmless) {
    own({{kCookie, 1}, {kFries, 1}, {kBanana, 1}, {kApple, 1}});
    openKitchen();
    // The owned list is apple, banana, fries, cookie, so plate 2 holds the fries. A hunger of 130
    // lies above the limit of 125 and makes the pet refuse them.
    setNeed(needs()->hunger(), 130);
    Vec2 start = centreOf(foodOn(2));
    drag(start, {mouth()}, false);
    ASSERT_EQ(pet()->getAnimState(), ANIM_DENY) << "too full: the mouth opened and the pet refuses";
    liftFinger();
    tap(centreOf(kitchen()->getNextArrow())); // the right plate leaves the row and is refilled
    seconds(1.5f);                            // the refusal ends and calls back the food it was about
    EXPECT_NE(pet()->getAnimState(), ANIM_DENY);
    // Neither the refusal nor the refilling of the plate costs a unit.
    EXPECT_EQ(FoodVO::getTotalFood(kFries), 1);
}

// One row of the table: what is bought, which plate is emptied, and what all three plates must
// show afterwards.
struct LastUnitCase {
    const char* name;
    std::vector<std::pair<int, int>> stock; // bought in this order
    int plate;                              // the plate of the food with one unit left
    std::vector<int> platesAfter;
};

class LastUnitTest : public KitchenTest, public ::testing::WithParamInterface<LastUnitCase> {};

TEST_P(LastUnitTest, ThePlateOfAFinishedFoodTakesTheNextKindNotShownOrStaysEmpty) {
    const LastUnitCase& c = GetParam();
    own(c.stock);
    openKitchen();
    // The kind is read from the plate, and the assert checks that the table really names the plate
    // with a single unit left.
    int last = kitchen()->getPlate(c.plate)->getFoodIdContained();
    ASSERT_EQ(FoodVO::getTotalFood(last), 1);
    feedFrom(c.plate);
    EXPECT_EQ(FoodVO::getTotalFood(last), 0);
    // The save holds an explicit 0; a removed key would give the default of -1.
    EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("food_" + std::to_string(last), -1), 0);
    const std::vector<int>& owned = FoodVO::getListFood();
    EXPECT_EQ(std::count(owned.begin(), owned.end(), last), 0) << "the kitchen offers one kind fewer";
    EXPECT_EQ(platesShow(), c.platesAfter);
    Plate* plate = kitchen()->getPlate(c.plate);
    // An id of 0 or more in the expected row means a filled plate, so the same entry decides both
    // whether a food is there and whether its badge shows. The test is >= 0 because the milk's id
    // is 0.
    EXPECT_EQ(plate->getFood() != nullptr, c.platesAfter[static_cast<size_t>(c.plate)] >= 0);
    EXPECT_EQ(plate->getBadge()->isVisible(), c.platesAfter[static_cast<size_t>(c.plate)] >= 0);
}

// In the first case the row is apple, banana, fries with the cookie waiting. Eating the apple
// brings the cookie onto plate 0 while the other two stay where they are. In the second case
// nothing is waiting, so plate 0 is left with -1.
INSTANTIATE_TEST_SUITE_P(
    Kitchen, LastUnitTest,
    ::testing::Values(LastUnitCase{"aFourthKindComesOn",
                                   {{kCookie, 2}, {kFries, 2}, {kBanana, 2}, {kApple, 1}},
                                   0,
                                   {kCookie, kBanana, kFries}},
                      LastUnitCase{"withNoOtherKindThePlateStaysEmpty",
                                   {{kFries, 2}, {kBanana, 2}, {kApple, 1}},
                                   0,
                                   {-1, kBanana, kFries}},
                      LastUnitCase{"theOnlyKind", {{kApple, 1}}, Kitchen::kCentrePlate, {-1, -1, -1}}),
    caseName);

// The two flags are the expected visibility of the add-food button and of both arrows, which
// appear and disappear together.
struct ButtonsCase {
    const char* name;
    std::vector<std::pair<int, int>> stock;
    bool addFoodShown, arrowsShown;
};

class ButtonsTest : public KitchenTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(ButtonsTest, TheAddFoodButtonShowsWithNoFoodAndTheArrowsAboveThreeKinds) {
    const ButtonsCase& c = GetParam();
    own(c.stock);
    openKitchen();
    EXPECT_EQ(kitchen()->getAddFoodButton()->isVisible(), c.addFoodShown);
    EXPECT_EQ(kitchen()->getNextArrow()->isVisible(), c.arrowsShown);
    EXPECT_EQ(kitchen()->getPrevArrow()->isVisible(), c.arrowsShown);
}

// Three kinds fit on the three plates, so there is nothing to turn to until a fourth is owned. The
// add-food button needs a completely empty stock; a single unit hides it.
INSTANTIATE_TEST_SUITE_P(
    Kitchen, ButtonsTest,
    ::testing::Values(ButtonsCase{"noFood", {}, true, false},
                      ButtonsCase{"oneKind", {{kApple, 1}}, false, false},
                      ButtonsCase{"threeKinds", {{kApple, 1}, {kBanana, 1}, {kMilk, 1}}, false, false},
                      ButtonsCase{
                          "fourKinds", {{kApple, 1}, {kBanana, 1}, {kMilk, 1}, {kFries, 1}}, false, true}),
    caseName);

TEST_F(KitchenTest, EatingTheLastOfAFourthKindHidesTheArrows) {
    own({{kApple, 1}, {kBanana, 1}, {kMilk, 1}, {kFries, 1}});
    openKitchen();
    ASSERT_TRUE(kitchen()->getNextArrow()->isVisible());
    // Plate 0 holds the fries, bought last. Once they are gone the apple takes their place, and
    // the three kinds left all have a plate.
    feedFrom(0);
    EXPECT_FALSE(kitchen()->getNextArrow()->isVisible());
    EXPECT_FALSE(kitchen()->getPrevArrow()->isVisible());
}

TEST_F(KitchenTest, TheArrowsTurnThePlatesThroughTheOwnedList) {
    // The owned list becomes milk, apple, banana, fries, cookie. Next moves its last entry to the
    // front and previous moves its first entry to the end, and the plates show the first three.
    own({{kCookie, 1}, {kFries, 1}, {kBanana, 1}, {kApple, 1}, {kMilk, 1}});
    openKitchen();
    const std::vector<int> row{kMilk, kApple, kBanana};
    ASSERT_EQ(platesShow(), row);
    std::vector<float> startX;
    for (int i = 0; i < Kitchen::kPlateCount; ++i)
        startX.push_back(kitchen()->getPlate(i)->getPositionX());

    tap(centreOf(kitchen()->getNextArrow()));
    frames(3);
    // Had this tap counted, the row would be fries, cookie, milk.
    tap(centreOf(kitchen()->getNextArrow())); // ignored: the plates still turn
    seconds(0.7f);
    EXPECT_EQ(platesShow(), (std::vector<int>{kCookie, kMilk, kApple}))
        << "the last kind comes in on the left";
    EXPECT_EQ(FoodVO::getListFood().front(), kCookie);

    tap(centreOf(kitchen()->getPrevArrow()));
    seconds(0.7f);
    EXPECT_EQ(platesShow(), row);
    tap(centreOf(kitchen()->getPrevArrow()));
    seconds(0.7f);
    EXPECT_EQ(platesShow(), (std::vector<int>{kApple, kBanana, kFries}))
        << "the fourth kind comes in on the right";
    // After three turns the plates must be back at their starting places, and each food must know
    // the index of the plate it now stands on, since later drags and refills go by these indices.
    for (int i = 0; i < Kitchen::kPlateCount; ++i) {
        EXPECT_NEAR(kitchen()->getPlate(i)->getPositionX(), startX[static_cast<size_t>(i)], 0.01f) << i;
        EXPECT_EQ(foodOn(i)->getPlateIdx(), i);
    }
    feedFrom(2);
    EXPECT_EQ(FoodVO::getTotalFood(kFries), 0) << "a turned plate still feeds";
}

TEST_F(KitchenTest, TheAddFoodButtonOpensTheShop) {
    openKitchen();
    ASSERT_TRUE(kitchen()->getAddFoodButton()->isVisible());
    tap(centreOf(kitchen()->getAddFoodButton()));
    EXPECT_EQ(shopOpened_, 1);
    // The block is temporary: it is set by the tap and is gone again 0.3 seconds later.
    EXPECT_TRUE(LayerBackStack::getInst()->isDisable()) << "no back key while the shop slides in";
    seconds(0.3f);
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
}

TEST_F(KitchenTest, WhileVisitingAFriendThePlatesAreHiddenAndNothingCanBeDragged) {
    own({{kRiceBowl, 3}});
    openKitchen();
    // The place is noted while the plates are still shown, so the drag further down starts where
    // the food was.
    Vec2 food = centreOf(foodOn(Kitchen::kCentrePlate));
    // The room is entered again after the hook is installed, because that is when the visit takes
    // effect on the plates and the menu.
    hooks_ += ProfileInfo::links().isVisiting.install([] { return true; });
    rooms()->changeRoom(RoomView::kKitchen);
    frames(1);
    for (int i = 0; i < Kitchen::kPlateCount; ++i)
        EXPECT_FALSE(kitchen()->getPlate(i)->isVisible());
    EXPECT_FALSE(kitchen()->getMenu()->isVisible());
    drag(food, {mouth()});
    EXPECT_EQ(FoodVO::getTotalFood(kRiceBowl), 3);
}

TEST_F(KitchenTest, TheRefrigeratorDoorPlaysItsSoundAndItsFeetTakeNoTouch) {
    // The cast is checked because the item is looked up by type number, and the points below rely
    // on Refrigerator's own touch rule.
    auto* fridge = dynamic_cast<Refrigerator*>(kitchen()->getItem(Refrigerator::kType));
    ASSERT_NE(fridge, nullptr) << "the kitchen's type 2 item is a refrigerator";
    // The lowest sixth of the picture is the feet. With a height of 300 the border is at 50, so 49
    // is refused and 51 accepted.
    float height = fridge->getContentSize().height, sixth = height / 6;
    EXPECT_FALSE(fridge->acceptsPoint({40, sixth - 1}));
    EXPECT_TRUE(fridge->acceptsPoint({40, sixth + 1}));
    EXPECT_TRUE(fridge->acceptsPoint({40, height - 1}));

    // Heard through the offline mix, with the music off and the pet's voice kept out of it.
    namespace fs = std::filesystem;
    // The test's content folder has to offer the real sound files, or the tap on the door would
    // have nothing to play.
    fs::create_symlink(fs::path(GLIMBO_CONTENT_ROOT) / "sounds", fs::path(content_.path()) / "sounds");
    hooks_ += Kuvo::links().playVoice.install([](const std::string&, float, int) {});
    SoundManager::getInstance()->setMusic(false);
    AudioSystem& audio = *AudioSystem::getInstance();
    std::string wav = data_.path() + "/mix.wav";
    ASSERT_TRUE(audio.openOutputFile(wav));
    rooms()->changeRoom(RoomView::kKitchen);
    // Taps a point given in the refrigerator's own coordinates and returns the loudest sample
    // written after that tap, from 0 for silence to 1 for full scale.
    auto loudness = [&](Vec2 local) {
        // The size before the tap marks where its sound begins, so the header and earlier samples
        // are not read.
        size_t before = fs::file_size(wav);
        tap(fridge->convertToWorldSpace(local));
        // Game frames and audio advance together, giving 20/60, or a third of a second, of sound
        // for each tap.
        for (int i = 0; i < 20; ++i) {
            frames(1);
            audio.renderFrames(1.0 / 60);
        }
        std::ifstream in(wav, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        double peak = 0;
        // The mix is read as 16-bit samples, two bytes at a time; the bound on i + 1 drops a lone
        // last byte. Copying the bytes avoids a misaligned read.
        for (size_t i = before; i + 1 < bytes.size(); i += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, bytes.data() + i, 2);
            peak = std::max(peak, std::fabs(sample / 32768.0));
        }
        return peak;
    };
    // The comparison with 0 is exact, so anything else sounding in the mix would fail it; this is
    // why the music and the voice were silenced above.
    EXPECT_EQ(loudness({40, sixth / 2}), 0) << "a tap on its feet is silent";
    EXPECT_GT(loudness({40, height / 2}), 0.05) << "a tap on its door plays its sound";
    audio.closeOutput();
    // The sound manager is a shared instance, so the music setting is put back for the tests that
    // run afterwards.
    SoundManager::getInstance()->setMusic(true);
}

} // namespace
} // namespace glimbo::test
