// The spring on the jump game's starting ground: a foot, a coil of ten turns stacked half a turn apart
// and the plate on top. Its anchor is its bottom centre; it squashes when the pet bounces on it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace glimbo {

class G11_Spring : public Node {
public:
    static constexpr int kTurns = 10;

    static RefPtr<G11_Spring> create();
    // Each turn i goes down 5 i px in 0.1 s and back, the plate with the last.
    void showAction();
    const std::vector<RefPtr<Sprite>>& getPieces() const { return pieces_; }

private:
    G11_Spring() = default;
    bool init();
    std::vector<RefPtr<Sprite>> pieces_; // the coil's turns, bottom up, then the plate
    std::vector<Vec2> rest_;
};

} // namespace glimbo
