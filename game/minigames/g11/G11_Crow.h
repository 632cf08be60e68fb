// A crow of the jump game: its three wing beats over and over, facing the way it flies (the pictures
// face left, so a crow flying right is mirrored). Where it is, and its tumble once hit, come from the
// game's rules (G11_CrowFlight).
#pragma once

#include "engine/action/Animate.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/g11/G11_Art.h"

namespace glimbo {

class G11_Crow : public Sprite {
public:
    static constexpr const char* kPicture = G11_Art::kCrows[0];

    // `flapping` is the game's "G11_ANIM_CROW".
    static RefPtr<G11_Crow> create(FrameAnimation* flapping);
    void setMovingRight(bool right) { setFlipX(right); }
    // Struck: the wings stop.
    void isImpact();

private:
    G11_Crow() = default;
};

} // namespace glimbo
