// The card carousel: building, the drag and the tap rules, the re-labelling under the finger.
#include "game/ui/MapSelector.h"

#include "engine/action/Actions.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

RefPtr<MapSelector> MapSelector::create(MapSelectorDelegate* delegate, Size size, int firstIndex) {
    RefPtr<MapSelector> carousel(new MapSelector());
    if (!carousel->init(delegate, size, firstIndex)) return nullptr;
    return carousel;
}

bool MapSelector::init(MapSelectorDelegate* delegate, Size size, int firstIndex) {
    if (!delegate) return false;
    delegate_ = delegate;
    setIgnoreAnchorPointForPosition(false);
    setContentSize(size);
    setTouchEnabled(true);
    // current_ stays -1 and no card exists; touches and steps test for that before they use a
    // card.
    if (delegate_->getNum() <= 0) return true; // an empty carousel
    // With 5 cards, a firstIndex of 1 gives card 0, and 0 gives wrap(-1), card 4.
    current_ = wrap(firstIndex - 1);
    currentCard_ = addCard(current_, middleHome(), kBaseZOrder, kLargestScale);
    nextCard_ = addCard(getNextId(), rightHome(), kBaseZOrder - 1, kSmallestScale);
    prevCard_ = addCard(getPrevId(), leftHome(), kBaseZOrder - 1, kSmallestScale);
    // The homes lie inside the edges, so the neighbours' true scale is a little above
    // kSmallestScale; this sets it before the first frame.
    rescale();
    return true;
}

int MapSelector::wrap(int index) const {
    int count = delegate_->getNum();
    if (count <= 0) return -1;
    // % keeps the sign of its left operand, so a step back from card 0 needs the second round:
    // with 5 cards, -1 % 5 is -1, plus 5 is 4, and 4 % 5 stays 4.
    return ((index % count) + count) % count;
}

int MapSelector::getNextId() const {
    return current_ < 0 ? -1 : wrap(current_ + 1);
}

int MapSelector::getPrevId() const {
    return current_ < 0 ? -1 : wrap(current_ - 1);
}

Vec2 MapSelector::middleHome() const {
    return {getContentSize().width / 2, getContentSize().height / 2};
}

Vec2 MapSelector::rightHome() const {
    return {getContentSize().width - kEdgeInset, getContentSize().height / 2};
}

Vec2 MapSelector::leftHome() const {
    return {kEdgeInset, getContentSize().height / 2};
}

float MapSelector::scaleAt(float x) const {
    float half = getContentSize().width / 2;
    if (half <= 0) return kSmallestScale;
    // For a width of 600, a card at 300 has nearness 1 and scale 1.0; one at its home, 50, has 1 -
    // 250/300, about 0.17, and scale 0.67.
    float nearness = std::max(0.0f, 1.0f - std::abs(x - half) / half);
    return kSmallestScale + (kLargestScale - kSmallestScale) * nearness;
}

RefPtr<Node> MapSelector::addCard(int index, Vec2 at, int zOrder, float scale) {
    RefPtr<Node> card = delegate_->getMapAtIndex(index);
    if (!card) card = Node::create(); // a card that could not be built still holds its place
    card->setPosition(at);
    card->setScale(scale);
    addChild(card, zOrder);
    return card;
}

void MapSelector::rescale() {
    for (Node* card : {prevCard_.get(), currentCard_.get(), nextCard_.get()})
        if (card) card->setScale(scaleAt(card->getPositionX()));
}

// The settling moves change only positions, so the scales are worked out anew each frame to follow
// them.
void MapSelector::update(float) {
    rescale();
}

void MapSelector::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void MapSelector::onExit() {
    unscheduleUpdate();
    // The spares are included because a step leaves the departing one sliding.
    for (Node* card :
         {prevCard_.get(), currentCard_.get(), nextCard_.get(), spareBefore_.get(), spareAfter_.get()})
        if (card) card->stopAllActions();
    Layer::onExit();
}

void MapSelector::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // The clip rectangle is in the carousel's own space and needs its full transform, while
    // Layer::visit is given the parent's.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushScissor(toWorld.applyToRect(Rect(0, 0, getContentSize().width, getContentSize().height)));
    Layer::visit(renderer, parentToWorld);
    renderer.popScissor();
}

// Forward: the next card becomes the current one and the previous one the spare before; a card
// that was spare after comes back as the next one, or a new one is built beside the current card.
// Backward is the mirror image. Only labels change: nothing moves on screen.
void MapSelector::relabel(bool forward) {
    // The references stand for the members themselves, so one body serves both directions. The
    // steps must keep their order, as each label is read before it is overwritten.
    RefPtr<Node>& ahead = forward ? nextCard_ : prevCard_;
    RefPtr<Node>& behind = forward ? prevCard_ : nextCard_;
    RefPtr<Node>& spareAhead = forward ? spareAfter_ : spareBefore_;
    RefPtr<Node>& spareBehind = forward ? spareBefore_ : spareAfter_;
    // The older spare leaves the scene before its label is reused; otherwise it would stay a child
    // that no label points to.
    if (spareBehind) removeChild(spareBehind.get());
    spareBehind = behind;
    behind = currentCard_;
    currentCard_ = ahead;
    // This must change before a card is built below, which asks for the neighbour of the new
    // current card: going forward from card 3 of 5, current_ becomes 4 and the new next card is 0.
    current_ = forward ? getNextId() : getPrevId();
    if (spareAhead) {
        // A spare is the card just beyond the neighbour on its side, so it already shows the right
        // index.
        ahead = spareAhead;
    } else {
        Vec2 at(currentCard_->getPositionX() + sideStep(forward), currentCard_->getPositionY());
        ahead = addCard(forward ? getNextId() : getPrevId(), at, 0, kSmallestScale);
    }
    // The card now has the neighbour's label alone. Were it still a spare too, the next
    // relabelling the other way would remove it from the scene.
    spareAhead.reset();
}

float MapSelector::sideStep(bool forward) const {
    // This is the distance between neighbouring homes: for a width of 600, 300 - 50 = 250.
    float step = getContentSize().width / 2 - kEdgeInset;
    return forward ? step : -step;
}

void MapSelector::settle(Node* card, Vec2 home) {
    if (!card) return;
    // A settling move still under way would pull the card towards its old target.
    card->stopAllActions();
    card->runAction(MoveTo::create(kSettleSeconds, home));
}

void MapSelector::settleHome() {
    settle(currentCard_.get(), middleHome());
    settle(nextCard_.get(), rightHome());
    settle(prevCard_.get(), leftHome());
}

void MapSelector::step(bool forward) {
    if (current_ < 0) return;
    // Relabelling comes first, so settleHome() sends each card to the home of its new role.
    relabel(forward);
    settleHome();
    // The card that just left slides on out of view.
    Node* left = forward ? spareBefore_.get() : spareAfter_.get();
    // For a width of 600, a previous card at 50 slides on to -200.
    if (left) settle(left, {left->getPositionX() - sideStep(forward), left->getPositionY()});
    // The delegate hears of the change as the slide starts, with getCurrentId() already giving the
    // new card.
    delegate_->onChangeItem();
}

void MapSelector::goNext() {
    step(true);
}

void MapSelector::goPrev() {
    step(false);
}

void MapSelector::goCurr() {
    if (current_ < 0) return;
    settleHome();
    delegate_->onChangeItem();
}

bool MapSelector::onTouchBegan(Touch* touch) {
    if (current_ < 0 || !isVisible()) return false;
    Vec2 at = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(at)) return false;
    moved_ = false;
    delegate_->onTouch();
    return true;
}

void MapSelector::onTouchMoved(Touch* touch) {
    float dx = kDragGain * (touch->getLocation().x - touch->getPreviousLocation().x);
    // No null check is needed: onTouchBegan() refuses touches while current_ is negative, and
    // otherwise init() has built all three.
    for (Node* card : {prevCard_.get(), currentCard_.get(), nextCard_.get()})
        card->setPositionX(card->getPositionX() + dx);
    rescale();
    float middle = currentCard_->getScale();
    // For a width of 600, from the homes 300 and 550, the next card becomes the larger once the
    // cards have moved more than 125 to the left, about 83 of finger travel. At a tie the labels
    // stay.
    if (nextCard_->getScale() > middle && nextCard_->getScale() >= prevCard_->getScale()) {
        relabel(true);
        moved_ = true;
    } else if (prevCard_->getScale() > middle) {
        relabel(false);
        moved_ = true;
    }
    // Counts as a drag even if no label changed, so letting go near an edge does not also step.
    if (touch->getLocation().distance(touch->getStartLocation()) > kDragDistance) moved_ = true;
}

void MapSelector::onTouchEnded(Touch* touch) {
    delegate_->onTouchEnd();
    if (moved_) {
        goCurr();
        return;
    }
    float x = convertTouchToNodeSpace(touch).x;
    // For a width of 600, below 180 steps back, above 420 steps forward, and anything between
    // springs home. In a carousel narrower than 360 the zones overlap and the left one wins.
    if (x < kEdgeTap)
        goPrev();
    else if (x > getContentSize().width - kEdgeTap)
        goNext();
    else
        goCurr();
}

// A cancelled touch never steps, even near an edge; the cards spring back to whichever card is
// current by then.
void MapSelector::onTouchCancelled(Touch*) {
    delegate_->onTouchEnd();
    goCurr();
}

} // namespace glimbo
