// The card carousel: one card stands large in the middle, its two neighbours smaller at the edges,
// and every card grows and shrinks with its distance from the middle while the player drags. The
// list wraps around (after the last card comes the first). Only the three cards on view, and the
// one that last left the view on either side, exist; the data source builds the others on demand.
//
// A drag re-labels the cards under the finger as soon as a neighbour is larger than the middle
// card, so letting go settles on the card nearest the middle. A tap near the left or right edge
// steps one card that way; any other tap, or the end of a drag, springs the cards back home.
// With one card every position shows a card of index 0; with none the carousel is empty and
// takes no touch.
#pragma once

#include "engine/scene/Layer.h"

namespace glimbo {

class MapSelectorDelegate {
public:
    virtual ~MapSelectorDelegate() = default;
    // A new card for a list index, not yet added anywhere.
    virtual RefPtr<Node> getMapAtIndex(int index) = 0;
    virtual int getNum() = 0;
    virtual Size getCellSize() = 0;
    // A card has settled in the middle.
    virtual void onChangeItem() = 0;
    // A touch on the carousel began, and ended.
    virtual void onTouch() = 0;
    virtual void onTouchEnd() = 0;
};

class MapSelector : public Layer {
public:
    static constexpr float kLargestScale = 1.0f;
    static constexpr float kSmallestScale = 0.6f;
    static constexpr float kEdgeInset = 50;    // the neighbours' homes from the edges
    static constexpr float kEdgeTap = 180;     // a tap this near an edge steps that way
    static constexpr float kDragDistance = 30; // farther than this from the start is a drag
    static constexpr float kDragGain = 1.5f;   // the cards move faster than the finger
    static constexpr float kSettleSeconds = 0.2f;
    static constexpr int kBaseZOrder = 10;

    // The carousel of `size` (its anchor point counts for its position) whose current card is
    // `firstIndex` - 1, wrapped into the list: the pet shop passes 1 to start at card 0. The
    // delegate is not owned and must outlive the carousel.
    static RefPtr<MapSelector> create(MapSelectorDelegate* delegate, Size size, int firstIndex);

    // -1 for all three while there are no cards.
    int getCurrentId() const { return current_; }
    int getNextId() const;
    int getPrevId() const;

    void goNext();
    void goPrev();
    void goCurr();

    Node* getCurrentCard() const { return currentCard_.get(); }
    Node* getNextCard() const { return nextCard_.get(); }
    Node* getPrevCard() const { return prevCard_.get(); }
    Node* getSpareBefore() const { return spareBefore_.get(); }
    Node* getSpareAfter() const { return spareAfter_.get(); }
    bool isMoved() const { return moved_; }
    // The scale of a card whose centre is at `x`: largest in the middle, smallest at the edges and beyond.
    float scaleAt(float x) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    MapSelector() = default;
    bool init(MapSelectorDelegate* delegate, Size size, int firstIndex);
    int wrap(int index) const;
    Vec2 middleHome() const;
    Vec2 rightHome() const;
    Vec2 leftHome() const;
    RefPtr<Node> addCard(int index, Vec2 at, int zOrder, float scale);
    void rescale();
    // The next (forward) or previous card becomes the current one, under the finger or for a step.
    void relabel(bool forward);
    // From a card's place to where the card beside it on that side is built or sent.
    float sideStep(bool forward) const;
    void settle(Node* card, Vec2 home);
    void settleHome();
    void step(bool forward);

    MapSelectorDelegate* delegate_ = nullptr;
    int current_ = -1;
    RefPtr<Node> currentCard_, nextCard_, prevCard_, spareBefore_, spareAfter_;
    bool moved_ = false;
};

} // namespace glimbo
