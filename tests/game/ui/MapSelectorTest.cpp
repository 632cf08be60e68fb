// The card carousel: the wrap, the edge taps, drags that spring back or re-label under the finger,
// the spares kept for a drag back, and lists of none, one and two cards.
#include "game/ui/MapSelector.h"

#include "engine/input/TouchDispatcher.h"
#include "tests/game/ui/UiTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace glimbo::testing {
namespace {

// Delegate that stands in for a real card list. It tags each card with its index, so tests can
// tell which card a node shows, and it records every request and notification from the carousel.
class Cards : public MapSelectorDelegate {
public:
    explicit Cards(int count) : count_(count) {}
    // Makes a new node on every call, even for an index asked for before, so the length of built
    // is the number of cards created.
    RefPtr<Node> getMapAtIndex(int index) override {
        built.push_back(index);
        RefPtr<Node> card = Node::create();
        card->setContentSize({450, 600});
        card->setTag(index);
        return card;
    }
    int getNum() override { return count_; }
    Size getCellSize() override { return {450, 600}; }
    void onChangeItem() override { ++changes; }
    void onTouch() override { ++touches; }
    void onTouchEnd() override { ++touchEnds; }

    std::vector<int> built;
    int changes = 0, touches = 0, touchEnds = 0;

private:
    int count_;
};

class MapSelectorTest : public UiTest {
protected:
    static constexpr Size kSize{720, 650};
    // Half of the view's height of 650, so taps and drags at this height land on the cards.
    static constexpr float kMiddleY = 325;

    // Builds the carousel with its lower left corner at the screen's origin, so card positions and
    // touch points share the same coordinates. The carousel works with a plain pointer to cards_,
    // which is replaced here, so take an earlier carousel out of the scene before calling this
    // again.
    MapSelector* make(int count, int firstIndex = 1) {
        cards_ = std::make_unique<Cards>(count);
        carousel_ = MapSelector::create(cards_.get(), kSize, firstIndex);
        carousel_->setAnchorPoint({0, 0});
        carousel_->setPosition(0, 0);
        scene_->addChild(carousel_);
        frames(1);
        return carousel_.get();
    }
    // The tags of the previous, current and next cards.
    std::vector<int> shown() const {
        return {carousel_->getPrevCard()->getTag(), carousel_->getCurrentCard()->getTag(),
                carousel_->getNextCard()->getTag()};
    }
    void settle() { frames(20); } // past the 0.2 s move home
    // Moves the finger in equal steps and runs a frame after each, so the carousel follows it as
    // it would live: -260 px in 13 steps is 20 px a frame. With lift set to false the touch stays
    // down in finger_, and the test has to end it itself.
    static void drag(Vec2 from, float dx, int steps, bool lift = true) {
        TouchDispatcher* touches = Director::getInstance()->getTouchDispatcher();
        finger_ = makeRef<Touch>(1, from);
        touches->touchBegan(finger_);
        for (int i = 1; i <= steps; ++i) {
            finger_->moveTo({from.x + dx * static_cast<float>(i) / static_cast<float>(steps), from.y});
            touches->touchMoved(finger_);
            frames(1);
        }
        if (lift) touches->touchEnded(finger_);
    }

    std::unique_ptr<Cards> cards_;
    RefPtr<MapSelector> carousel_;
    static inline RefPtr<Touch> finger_;
};

TEST_F(MapSelectorTest, TheListWrapsAroundAndNoCardOutsideItIsAskedFor) {
    // The index passed to create() names the card to the right of the middle, so the current card
    // is one less, wrapped into the list. 1 gives card 0, 0 gives -1 and so card 4 of 5, and 7
    // gives 6, which wraps to card 1.
    const struct {
        int count, first;
        std::vector<int> prevCurrentNext;
    } cases[] = {
        {5, 1, {4, 0, 1}},                    // the shop's start: card 0 between the last and the second
        {5, 0, {3, 4, 0}},                    // started at 0: the last card, never card -1
        {5, 7, {0, 1, 2}}, {1, 1, {0, 0, 0}}, // one card: every place shows a card of index 0
        {2, 1, {1, 0, 1}},                    // two: both neighbours show the other one
    };
    for (const auto& c : cases) {
        MapSelector* carousel = make(c.count, c.first);
        EXPECT_EQ(shown(), c.prevCurrentNext) << c.count << " cards from " << c.first;
        EXPECT_EQ((std::vector<int>{carousel->getPrevId(), carousel->getCurrentId(), carousel->getNextId()}),
                  c.prevCurrentNext);
        // The wrap must happen before the delegate is asked, as a real card list may not cope with
        // an index of -1 or one past its end.
        for (int index : cards_->built)
            EXPECT_TRUE(index >= 0 && index < c.count) << "asked for card " << index;
        // Also holds when one index fills several places: a single card is built three times,
        // because one node cannot stand in three places at once.
        EXPECT_EQ(cards_->built.size(), 3u) << "three cards, each its own node";
        carousel->removeFromParent();
    }
}

// With no cards the ids are -1 and the card pointers null, so taps and goNext() must stop before
// using them. No touch or change is reported to the delegate either.
TEST_F(MapSelectorTest, AnEmptyListShowsNothingAndTakesNoTouch) {
    MapSelector* carousel = make(0);
    EXPECT_EQ(carousel->getCurrentId(), -1);
    EXPECT_EQ(carousel->getNextId(), -1);
    EXPECT_EQ(carousel->getCurrentCard(), nullptr);
    EXPECT_TRUE(cards_->built.empty());
    tap({360, kMiddleY});
    tap({700, kMiddleY});
    carousel->goNext();
    frames(2);
    EXPECT_EQ(cards_->touches, 0);
    EXPECT_EQ(cards_->changes, 0);
}

TEST_F(MapSelectorTest, ATapNearAnEdgeStepsThatWayAndAnyOtherTapRecentres) {
    MapSelector* carousel = make(5);
    // The view is 720 wide, so x = 620 falls in the right edge zone and x = 100, used further
    // down, in the left one.
    tap({620, kMiddleY}); // 100 px from the right edge
    EXPECT_EQ(carousel->getCurrentId(), 1);
    EXPECT_EQ(cards_->changes, 1);
    settle();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(carousel->getCurrentCard()->getPositionX(), 360);
    EXPECT_FLOAT_EQ(carousel->getCurrentCard()->getScale(), 1.0f);
    // The neighbours rest 310 px to either side of the middle: 360 + 310 = 670 and 360 - 310 = 50.
    EXPECT_FLOAT_EQ(carousel->getNextCard()->getPositionX(), 670);
    EXPECT_FLOAT_EQ(carousel->getPrevCard()->getPositionX(), 50);
    EXPECT_LT(carousel->getNextCard()->getScale(), 0.7f);
    ASSERT_NE(carousel->getSpareBefore(), nullptr);
    // Stepping from card 0 to card 1 shifts the places from 4, 0, 1 to 0, 1, 2. Card 4 loses its
    // place but stays as a spare, ready for a step back.
    EXPECT_EQ(carousel->getSpareBefore()->getTag(), 4) << "the card that left on the left is kept";
    EXPECT_LT(carousel->getSpareBefore()->getPositionX(), 0) << "and moved out of view";

    tap({360, kMiddleY});
    EXPECT_EQ(carousel->getCurrentId(), 1);
    EXPECT_EQ(cards_->changes, 2) << "a middle tap recentres and reports";

    // Two taps with no wait between them: the second arrives while the first move is still running
    // and must count as well, going from 1 to 0 and on around to 4.
    tap({100, kMiddleY});
    tap({100, kMiddleY});
    settle();
    EXPECT_EQ(carousel->getCurrentId(), 4);
    EXPECT_EQ(shown(), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(cards_->touches, 4);
    EXPECT_EQ(cards_->touchEnds, 4);
}

TEST_F(MapSelectorTest, AShortDragSpringsBackAndReportsTheSameCard) {
    MapSelector* carousel = make(5);
    Node* middle = carousel->getCurrentCard();
    // 20 px is too little to change the card, so isMoved() stays false although the cards have
    // already shifted. The finger stays down so that this state can be seen.
    drag({360, kMiddleY}, 20, 4, false);
    EXPECT_GT(middle->getPositionX(), 360) << "the cards follow the finger";
    EXPECT_FALSE(carousel->isMoved());
    Director::getInstance()->getTouchDispatcher()->touchEnded(finger_);
    settle();
    EXPECT_EQ(carousel->getCurrentCard(), middle);
    EXPECT_EQ(carousel->getCurrentId(), 0);
    EXPECT_FLOAT_EQ(middle->getPositionX(), 360);
    // The lift reports once even though the card is the same, so onChangeItem() does not imply a
    // different card.
    EXPECT_EQ(cards_->changes, 1);
}

TEST_F(MapSelectorTest, DraggingPastHalfWayRelabelsUnderTheFingerAndSettlesThere) {
    MapSelector* carousel = make(5);
    Node* second = carousel->getNextCard();
    // Card 1 rests at x = 670, so a shift of 390 px carries it to about 280. That is 80 px from
    // the middle at 360, nearer than any other card.
    drag({500, kMiddleY}, -260, 13, false); // the cards move 390 px: card 1 passes the middle one
    EXPECT_EQ(carousel->getCurrentId(), 1) << "re-labelled before the finger lifts";
    EXPECT_EQ(carousel->getCurrentCard(), second) << "the same node, nothing rebuilt for it";
    EXPECT_TRUE(carousel->isMoved());
    // The ids already changed during the drag, but the delegate hears about it only when the
    // finger lifts, and then once.
    EXPECT_EQ(cards_->changes, 0);
    Director::getInstance()->getTouchDispatcher()->touchEnded(finger_);
    settle();
    EXPECT_EQ(cards_->changes, 1);
    EXPECT_FLOAT_EQ(second->getPositionX(), 360);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));

    // Straight back: the spare that left on the left comes back rather than a new card.
    Node* spare = carousel->getSpareBefore();
    size_t builtBefore = cards_->built.size();
    drag({220, kMiddleY}, 260, 13);
    settle();
    EXPECT_EQ(carousel->getCurrentId(), 0);
    EXPECT_EQ(carousel->getPrevCard(), spare);
    EXPECT_EQ(cards_->built.size(), builtBefore);
}

TEST_F(MapSelectorTest, ATouchOutsideTheCarouselIsLeftToOthers) {
    make(3);
    // The carousel is 650 high, so this point lies 50 px above it.
    tap({360, 700});
    EXPECT_EQ(cards_->touches, 0);
    EXPECT_EQ(cards_->changes, 0);
}

} // namespace
} // namespace glimbo::testing
