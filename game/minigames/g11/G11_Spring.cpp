/*
 * Builds a spring from stacked sprites and squashes it on demand. Building records each piece's
 * resting place beside the piece itself, bottom to top, and the squash uses a piece's index in
 * that order to decide how far it sinks.
 */
#include "game/minigames/g11/G11_Spring.h"

#include "engine/action/Actions.h"
#include "game/minigames/g11/G11_Art.h"

namespace glimbo {

namespace {
constexpr float kSquash = 5; // px a turn, more for each turn up
constexpr float kSquashSeconds = 0.1f;
constexpr int kSquashTag = 11;
} // namespace

RefPtr<G11_Spring> G11_Spring::create() {
    RefPtr<G11_Spring> spring(new G11_Spring());
    if (!spring->init()) return nullptr;
    return spring;
}

bool G11_Spring::init() {
    RefPtr<Sprite> foot = Sprite::create(G11_Art::kSpringFoot);
    Size footSize = foot->getContentSize();
    float turn = Sprite::create(G11_Art::kSpringCoil)->getContentSize().height;
    RefPtr<Sprite> plate = Sprite::create(G11_Art::kSpringPlate);
    // The coil's ten turns overlap by half, so the last one ends 5.5 turns above the foot; the
    // plate's bottom sits at 5, overlapping it by half a turn.
    float plateAt = footSize.height + 5 * turn;
    Size size = G11_Art::springSize(footSize, {0, turn}, plate->getContentSize());
    float width = size.width;
    setContentSize(size);
    setAnchorPoint({0.5f, 0});

    foot->setAnchorPoint({0.5f, 0});
    foot->setPosition(width / 2, 0);
    addChild(foot);
    for (int i = 0; i < kTurns; ++i) {
        RefPtr<Sprite> piece = Sprite::create(G11_Art::kSpringCoil);
        piece->setAnchorPoint({0.5f, 0});
        piece->setPosition(width / 2, footSize.height + static_cast<float>(i) * turn / 2);
        addChild(piece, 1);
        pieces_.push_back(piece);
        rest_.push_back(piece->getPosition());
    }
    plate->setAnchorPoint({0.5f, 0});
    plate->setPosition(width / 2, plateAt);
    addChild(plate, 2);
    pieces_.push_back(plate);
    rest_.push_back(plate->getPosition());
    return true;
}

// Piece i sinks 5 i px and returns: the lowest turn stays put, while the plate, index 10, drops 50
// px. MoveBy is relative, so an interrupted squash would otherwise leave its offset behind for
// good.
void G11_Spring::showAction() {
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Sprite* piece = pieces_[i].get();
        // A bounce during the last one starts again from rest.
        piece->stopActionByTag(kSquashTag);
        piece->setPosition(rest_[i]);
        Vec2 down{0, -kSquash * static_cast<float>(i)};
        RefPtr<Action> squash =
            Sequence::create(MoveBy::create(kSquashSeconds, down), MoveBy::create(kSquashSeconds, -down));
        squash->setTag(kSquashTag);
        piece->runAction(squash);
    }
}

} // namespace glimbo
