// Floating reward and text tips: what shows, how it is laid out, and that it leaves by itself.
#include "tests/game/ui/UiTestFixture.h"

#include "engine/scene/Sprite.h"
#include "game/ui/CommonTip.h"

namespace glimbo::testing {
namespace {

class CommonTipTest : public UiTest {
protected:
    // Finds the first label among the direct children by its dynamic type and gives null when
    // there is none. Labels nested deeper are not found.
    static LabelBMFont* numberOf(Node* group) {
        for (const RefPtr<Node>& child : group->getChildren())
            if (auto* label = dynamic_cast<LabelBMFont*>(child.get())) return label;
        return nullptr;
    }
    static Sprite* iconOf(Node* group) {
        for (const RefPtr<Node>& child : group->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child.get())) return sprite;
        return nullptr;
    }
};

TEST_F(CommonTipTest, ACoinTipShowsTheAmountBesideTheCoinFromTwoCoinsOn) {
    struct Case {
        int amount;
        bool numberShown;
    };
    // An amount of 1 still gets its "+1" text, but the label is hidden and only the coin shows. 2
    // is the smallest amount whose number is visible.
    for (Case c : {Case{1, false}, Case{2, true}, Case{50, true}}) {
        RefPtr<Node> tip = CommonTip::createBonusGoldTip(c.amount, {200, 300});
        ASSERT_NE(tip, nullptr);
        // Nothing here adds the tip to a parent: the create call itself puts it into the running
        // scene, at the point given.
        EXPECT_EQ(tip->getParent(), scene_.get());
        EXPECT_EQ(tip->getLocalZOrder(), CommonTip::kZOrder);
        EXPECT_EQ(tip->getPosition(), Vec2(200, 300));
        LabelBMFont* number = numberOf(tip);
        Sprite* coin = iconOf(tip);
        ASSERT_TRUE(number && coin);
        EXPECT_EQ(number->getString(), "+" + std::to_string(c.amount));
        EXPECT_EQ(number->isVisible(), c.numberShown) << c.amount;
        EXPECT_TRUE(coin->isVisible());

        // The number as tall as the coin, the coin 3 px after it, both by their left middles.
        float coinHeight = coin->getContentSize().height * coin->getScaleY();
        EXPECT_EQ(coinHeight, 64);
        EXPECT_NEAR(number->getContentSize().height * number->getScaleY(), coinHeight, 1e-3f);
        EXPECT_EQ(number->getAnchorPoint(), Vec2(0, 0.5f));
        EXPECT_EQ(coin->getAnchorPoint(), Vec2(0, 0.5f));
        // Both nodes are anchored at their left edge, so the coin's x is the number's scaled width
        // plus the 3 px gap.
        EXPECT_NEAR(coin->getPositionX(), number->getContentSize().width * number->getScaleX() + 3, 1e-3f);
        // The formula takes the label's unscaled height. The scaled height equals the coin's, so
        // using that would always give 0; a font 80 px high, for example, is placed at (80 - 64) /
        // 2 = 8.
        EXPECT_NEAR(number->getPositionY(), (number->getContentSize().height - coinHeight) / 2, 1e-3f);
    }
    // "+50" is wider than "+2": the coin moves along with the number.
    RefPtr<Node> two = CommonTip::createBonusGoldTip(2, {0, 0});
    RefPtr<Node> fifty = CommonTip::createBonusGoldTip(50, {0, 0});
    EXPECT_GT(iconOf(fifty)->getPositionX(), iconOf(two)->getPositionX());
}

TEST_F(CommonTipTest, TheLevelBadgeIsSeventyHighAndTheNumberMatchesIt) {
    RefPtr<Node> tip = CommonTip::createBonusExpTip(15, {100, 100});
    Sprite* badge = iconOf(tip);
    LabelBMFont* number = numberOf(tip);
    ASSERT_TRUE(badge && number);
    // The height is reached by scaling the picture, so it is compared with a small tolerance and
    // not exactly.
    EXPECT_NEAR(badge->getContentSize().height * badge->getScaleY(), 70, 1e-3f);
    EXPECT_NEAR(number->getContentSize().height * number->getScaleY(), 70, 1e-3f);
    EXPECT_NEAR(badge->getPositionX(), number->getContentSize().width * number->getScaleX() + 3, 1e-3f);
}

// The frame counts below stand for 1/60 s each, so 30 frames are 0.5 s. The test holds the tip in
// a RefPtr, which keeps the tip and its bolt readable after the scene has let go of them.
TEST_F(CommonTipTest, RewardTipsJumpFadeAndRemoveThemselves) {
    RefPtr<Node> tip = CommonTip::createBonusEnergyTip(5, {360, 600});
    Sprite* bolt = iconOf(tip);
    frames(30); // 0.5 s: still whole, higher up
    EXPECT_EQ(bolt->getOpacity(), 255);
    EXPECT_GT(tip->getPositionY(), 600);
    // 41 frames are about 0.683 s, so 0.183 s of the 0.19 s fade has passed and the opacity is
    // near 9 of 255. The tip must still be in the scene at this moment.
    frames(11); // the fade (0.19 s after 0.5 s) is all but over
    EXPECT_LT(bolt->getOpacity(), 16);
    EXPECT_EQ(tip->getParent(), scene_.get());
    frames(2); // 0.7 s: the jump has landed 100 px up and the tip has gone
    EXPECT_EQ(tip->getParent(), nullptr);
    EXPECT_NEAR(tip->getPositionY(), 700, 0.5f);
}

TEST_F(CommonTipTest, ATextTipIsCentredOnItsPointAndLeavesAfterItsJump) {
    RefPtr<Node> tip = CommonTip::createLabelTip("Nibby loves it!", {360, 500}, {255, 220, 120}, 300);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getLocalZOrder(), CommonTip::kZOrder);
    LabelBMFont* label = numberOf(tip);
    ASSERT_NE(label, nullptr);
    // The tip takes the size of its label, so its middle anchor puts the centre of the text on the
    // point asked for.
    EXPECT_EQ(tip->getContentSize(), label->getContentSize());
    EXPECT_EQ(tip->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getColor(), (Color3B{255, 220, 120}));
    // About 1.02 s in, the text is still visible. After 30 more frames, about 1.52 s, the tip has
    // risen 175 px from 500 to 675 and has left the scene.
    frames(61);
    EXPECT_GT(label->getOpacity(), 0);
    frames(30);
    EXPECT_NEAR(tip->getPositionY(), 675, 0.5f);
    EXPECT_EQ(tip->getParent(), nullptr);
}

// A plain TEST, so the UiTest fixture does not run and supplies no scene. The reset drops whatever
// an earlier test left in the Director, and the tip then has nowhere to go and comes back as null.
TEST(CommonTipWithoutScene, GivesNothingAndSaysSo) {
    Director::getInstance()->reset();
    EXPECT_EQ(CommonTip::createLabelTip("hi", {0, 0}, {255, 255, 255}, 100), nullptr);
}

} // namespace
} // namespace glimbo::testing
