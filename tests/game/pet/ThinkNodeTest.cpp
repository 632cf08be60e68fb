// The think bubble: it grows in 0.4 s, bursts by itself 1 s before the thought ends and hides 1 s
// after the burst; a player's interruption bursts it at once; a burst bubble can think again; it is
// laid out for a pet 360 high.
#include "game/pet/ThinkNode.h"
#include "engine/scene/Sprite.h"
#include "tests/game/rooms/RoomBonusFixture.h"

namespace glimbo::test {
namespace {

class ThinkBubbleTest : public RoomBonusFixture {
protected:
    // Returns a plain pointer that stays valid through the scene's reference. A test that takes
    // the bubble off the scene has to hold a RefPtr of its own first.
    ThinkNode* bubble(Size pet = {220, 240}) {
        RefPtr<ThinkNode> node = ThinkNode::create(pet);
        scene_->addChild(node);
        return node;
    }
};

TEST_F(ThinkBubbleTest, ATwoSecondThoughtCracksAfterOneSecondAndHidesAtTwo) {
    ThinkNode* node = bubble();
    node->showThink(ThinkNode::kFood, 2);
    // Past the 0.4 s of growing, so both bubbles have reached their final scale.
    seconds(0.5f);
    EXPECT_FALSE(node->isCracked());
    EXPECT_FLOAT_EQ(node->getSmallBubble()->getScale(), ThinkNode::kSmallBubbleScale);
    EXPECT_FLOAT_EQ(node->getBigBubble()->getScale(), 1);
    ASSERT_NE(node->getNeedPicture(), nullptr);
    EXPECT_TRUE(node->getNeedPicture()->isVisible());
    EXPECT_EQ(node->getNeedPicture()->getParent(), node->getBigBubble());
    // 0.9 s since the start, just before the burst at 2 - 1 = 1 s; the next step, to 1.1 s, goes
    // past it.
    seconds(0.4f);
    EXPECT_FALSE(node->isCracked());
    seconds(0.2f);
    EXPECT_TRUE(node->isCracked());
    EXPECT_FALSE(node->getSmallBubble()->isVisible());
    EXPECT_FALSE(node->getNeedPicture()->isVisible());
    EXPECT_TRUE(node->isVisible());
    // 1.9 s, still inside the second after the burst; the last step reaches 2.1 s, past the hiding
    // at 2 s.
    seconds(0.8f);
    EXPECT_TRUE(node->isVisible());
    seconds(0.2f);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ThinkBubbleTest, AnInterruptionBurstsAtOnceAndTheBubbleCanThinkAgain) {
    ThinkNode* node = bubble();
    node->showThink(ThinkNode::kSleep, 3);
    // Still growing, as that takes 0.4 s. The burst has to take over from the growth for the scale
    // to end at 1.5.
    seconds(0.3f);
    node->crack();
    EXPECT_TRUE(node->isCracked());
    seconds(0.3f);
    EXPECT_FLOAT_EQ(node->getBigBubble()->getScale(), 1.5f);
    EXPECT_EQ(node->getBigBubble()->getOpacity(), 0);
    seconds(3); // the burst's own timer does not come back
    EXPECT_FALSE(node->isVisible());

    // Thinking again has to undo what the burst left behind: the scale of 1.5, the zero opacity
    // and the hidden node.
    node->showThink(ThinkNode::kFun, 2);
    EXPECT_FALSE(node->isCracked());
    EXPECT_TRUE(node->isVisible());
    seconds(0.5f);
    EXPECT_EQ(node->getBigBubble()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node->getBigBubble()->getScale(), 1);
    EXPECT_EQ(node->getBigBubble()->getChildrenCount(), 1u) << "the old picture is replaced";
}

TEST_F(ThinkBubbleTest, ABubbleTakenAwayStopsItsTimers) {
    // Held in a RefPtr because the node is still questioned after it has left the scene.
    RefPtr<ThinkNode> node = bubble();
    node->showThink(ThinkNode::kDirty, 2);
    node->removeFromParent();
    // Long enough for both the burst due at 1 s and the hiding due at 2 s.
    seconds(3);
    EXPECT_FALSE(node->isCracked());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ThinkBubbleTest, TheBubbleSitsLowerBesideASmallerPet) {
    // 360 is the height the layout is made for, so this pet needs no shift.
    EXPECT_FLOAT_EQ(bubble({300, 360})->getPositionY(), 0);
    ThinkNode* small = bubble({220, 240});
    EXPECT_LT(small->getPositionY(), 0);
    Vec2 smallAt = small->getSmallBubble()->getPosition(), bigAt = small->getBigBubble()->getPosition();
    // The big bubble lies to the left of the small one and above it.
    EXPECT_LT(bigAt.x, smallAt.x);
    EXPECT_GT(bigAt.y, smallAt.y);
}

} // namespace
} // namespace glimbo::test
