// The level-up screen as the player sees it: the unlock buttons on their row with their badges, a
// rise that unlocks nothing, the entrance, the rating request on closing level 5, and the shops the
// buttons lead to. What a rise pays and marks is the profile's (UserVOTest); the screen only shows.
#include "tests/game/ui/UiTestFixture.h"

#include "game/data/UserVO.h"
#include "game/progress/AskRating.h"
#include "game/progress/LevelUp.h"
#include "game/progress/RewardItem.h"
#include "game/shop/NumberBitmapLabelUtil.h"

#include <gtest/gtest.h>

namespace glimbo::testing {
namespace {

class LevelUpTest : public UiTest {
protected:
    // The last three arguments are counts of new things. A kind with a count of 0 gets -1 as its
    // level, and the others get the level reached.
    static LevelUpReward reward(int level, int bonus, int foods, int items, int pets) {
        LevelUpReward made;
        made.level = level;
        made.bonus = bonus;
        made.newFoods = foods;
        made.newItems = items;
        made.newPets = pets;
        made.foodLevel = foods ? level : -1;
        made.itemLevel = items ? level : -1;
        made.petLevel = pets ? level : -1;
        return made;
    }
    LevelUp* show(const LevelUpReward& rise) {
        // The fixture's reference keeps the screen alive after it closes, so tests can still ask
        // for its parent. The next call to show() replaces it, and earlier raw pointers should not
        // be used after that.
        screen_ = LevelUp::create(rise);
        EXPECT_TRUE(screen_);
        scene_->addChild(screen_, LevelUp::kZOrderInHouse);
        screen_->startEffect();
        return screen_.get();
    }
    // Runs at 60 frames a second. The added half rounds to the nearest frame, so 0.7 s gives 42
    // frames even if the float product falls just below it.
    static void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    static Vec2 centreOf(Node* node) {
        Size s = node->getContentSize();
        // Taps and pixel checks work in world positions, so the centre is converted from the
        // node's own coordinates.
        return node->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // An empty string means the button carries no badge, which differs from a badge showing "0".
    static std::string badgeOf(MenuItemSprite* button) {
        for (Node* child : button->getChildren())
            if (auto* item = dynamic_cast<RewardItem*>(child)) return item->getCountLabel()->getString();
        return "";
    }
    int ratingsShown() const {
        int count = 0;
        // Looks only at the scene's direct children, which is where a rating request is expected.
        for (Node* child : scene_->getChildren())
            count += dynamic_cast<AskRating*>(child) ? 1 : 0;
        return count;
    }
    // The caramel rim of an unlock button, against the screen's cream plaid.
    static bool caramel(Color4B c) { return c.r > 225 && c.b < 190 && c.r - c.b > 60; }

    RefPtr<LevelUp> screen_;
};

TEST_F(LevelUpTest, TwoKindsUnlockedShowTwoButtonsAHundredEitherSideWithTheirCounts) {
    LevelUp* screen = show(reward(3, 150, 2, 0, 1));
    // Three seconds are enough for the whole entrance, including the bonus counting up.
    seconds(3);
    const auto& buttons = screen->getUnlockButtons();
    // Kinds with nothing new get no button and leave no gap, so the pet button is second here.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->getTag(), LevelUp::kFoodTag);
    EXPECT_EQ(buttons[1]->getTag(), LevelUp::kPetTag);
    EXPECT_EQ(badgeOf(buttons[0].get()), "2");
    EXPECT_EQ(badgeOf(buttons[1].get()), "1");
    EXPECT_TRUE(screen->getCaption()->isVisible());
    EXPECT_EQ(screen->getLevelLabel()->getString(), "3");
    EXPECT_EQ(screen->getBonusLabel()->getString(), "150") << "counted up once the plate settled";

    const float middle = screen->getContentSize().width / 2;
    const Vec2 food = centreOf(buttons[0].get()), pet = centreOf(buttons[1].get());
    EXPECT_NEAR(food.x, middle - 100, 0.5f);
    EXPECT_NEAR(pet.x, middle + 100, 0.5f);
    EXPECT_NEAR(food.y, pet.y, 12) << "one row (each bobs on its own beat)";

    RefPtr<Image> frame = drawFrame(scene_.get());
    // The distance is measured from the centre. The checks below use the food button's left rim
    // and the pet button's right rim, the outer ends of the row.
    const float rim = LevelUp::kButtonHeight / 2 - 12; // from a button's centre to its rim's middle
    EXPECT_TRUE(caramel(designPixel(*frame, food - Vec2(rim, 0)))) << "the food button is drawn";
    EXPECT_TRUE(caramel(designPixel(*frame, pet + Vec2(rim, 0)))) << "the pet button is drawn";
    EXPECT_FALSE(caramel(designPixel(*frame, {middle, food.y}))) << "no furniture button between them";
}

TEST_F(LevelUpTest, ALevelWithNothingNewShowsOnlyItsBonus) {
    // Read before the screen exists, so gold paid on creation or during the entrance would show
    // up.
    const int gold = UserVO::getGold();
    LevelUp* screen = show(reward(4, 175, 0, 0, 0));
    seconds(3);
    EXPECT_TRUE(screen->getUnlockButtons().empty());
    EXPECT_FALSE(screen->getCaption()->isVisible());
    EXPECT_EQ(screen->getBonusLabel()->getString(), "175");
    EXPECT_EQ(UserVO::getGold(), gold) << "the screen pays nothing: the rise already did";
}

TEST_F(LevelUpTest, TheEntranceShowsThePiecesInTurnAndTheyKeepMoving) {
    LevelUp* screen = show(reward(2, 125, 1, 0, 0));
    // A single frame, so the checks below see the entrance before its pieces have come in.
    frames(1);
    // The background comes to rest with its y at the screen's height, as checked below, so any
    // larger value means it is still above.
    const float dropFrom = screen->getBackground()->getPositionY();
    EXPECT_GT(dropFrom, screen->getContentSize().height) << "the background starts a screen above";
    EXPECT_FALSE(screen->getBadge()->isVisible());
    EXPECT_FALSE(screen->getUnlockButtons()[0]->isVisible());
    EXPECT_EQ(screen->getCaption()->getOpacity(), 0);

    // After 42 frames the background has landed and the badge is out, but the bonus count has not
    // begun.
    seconds(0.7f);
    EXPECT_FLOAT_EQ(screen->getBackground()->getPositionY(), screen->getContentSize().height);
    EXPECT_TRUE(screen->getBadge()->isVisible());
    EXPECT_EQ(screen->getBonusLabel()->getString(), "0") << "the plate has not settled yet";

    seconds(2.5f);
    EXPECT_TRUE(screen->getUnlockButtons()[0]->isVisible());
    EXPECT_EQ(screen->getUnlockButtons()[0]->getOpacity(), 255);
    EXPECT_EQ(screen->getCaption()->getOpacity(), 255);
    const float badgeY = screen->getBadge()->getPositionY();
    // 0.44 s is 26 frames. Only a change in height is asked for, not a certain distance.
    seconds(0.44f);
    EXPECT_NE(screen->getBadge()->getPositionY(), badgeY) << "the badge bobs";
}

TEST_F(LevelUpTest, ClosingTheLevelFiveScreenAsksForARatingButTheBackKeyDoesNot) {
    // Level 5 is closed in both ways, and levels 4 and 6 show that its neighbours ask for nothing.
    const struct {
        int level;
        bool backKey;
        int ratings;
    } cases[] = {{5, false, 1}, {5, true, 0}, {4, false, 0}, {6, false, 0}};
    for (const auto& c : cases) {
        LevelUp* screen = show(reward(c.level, 100, 0, 0, 0));
        seconds(2);
        // The back key goes to the top layer, so the screen must be there before the key is tried.
        ASSERT_EQ(LayerBackStack::getInst()->top(), screen) << c.level;
        if (c.backKey)
            back();
        else
            tap(centreOf(screen->getCloseButton()));
        frames(1);
        // The parent can still be read because screen_ holds a reference after the scene has let
        // the screen go.
        EXPECT_EQ(screen_->getParent(), nullptr) << c.level << (c.backKey ? " back" : " close");
        EXPECT_EQ(LayerBackStack::getInst()->size(), 0u) << c.level;
        EXPECT_EQ(ratingsShown(), c.ratings) << c.level << (c.backKey ? " back" : " close");
        // The children are copied first, because removing one changes the list being walked.
        // Without this clean-up a request from one case would be counted in the next.
        for (Node* child : std::vector<Node*>(scene_->getChildren().begin(), scene_->getChildren().end()))
            if (dynamic_cast<AskRating*>(child)) child->removeFromParent();
    }
}

TEST_F(LevelUpTest, AnUnlockButtonClosesTheScreenAndOpensItsShop) {
    std::vector<std::string> opened;
    LevelUpLinks& links = LevelUp::links();
    // The hooks only note which shop was asked for, in order. They write to a local vector, so
    // they must not be called after this test ends.
    hooks_ += links.openFoodBooth.install([&](int) { opened.push_back("food"); });
    hooks_ += links.openDecoration.install([&](const st_NewItem&) { opened.push_back("decoration"); });
    // One food and two pieces of furniture: button 0 leads to the food shop and button 1 to the
    // decoration shop.
    LevelUp* screen = show(reward(3, 150, 1, 2, 0));
    seconds(3);
    ASSERT_EQ(screen->getUnlockButtons().size(), 2u);
    tap(centreOf(screen->getUnlockButtons()[1].get()));
    EXPECT_EQ(opened, std::vector<std::string>{"decoration"});
    EXPECT_EQ(screen_->getParent(), nullptr);

    // The first tap closed its screen, so the other button needs a new one. The earlier entry
    // stays in the list, which is why "food" comes second.
    screen = show(reward(3, 150, 1, 2, 0));
    seconds(3);
    tap(centreOf(screen->getUnlockButtons()[0].get()));
    EXPECT_EQ(opened, (std::vector<std::string>{"decoration", "food"}));
    // Checked straight after the tap, with no frame in between; 18 frames later the back key works
    // again.
    EXPECT_TRUE(LayerBackStack::getInst()->isDisable()) << "the back key waits while the shop comes in";
    seconds(0.3f);
    EXPECT_FALSE(LayerBackStack::getInst()->isDisable());
}

} // namespace
} // namespace glimbo::testing
