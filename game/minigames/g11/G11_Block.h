// A falling rock of the jump game, anchored at its centre; once it has struck it shows its crack. Its
// fall and spin come from the game's rules (G11_Rock).
#pragma once

#include "engine/scene/Sprite.h"
#include "game/minigames/g11/G11_Art.h"

namespace glimbo {

class G11_Block : public Sprite {
public:
    static RefPtr<G11_Block> create();
    void crack();
    bool isCracked() const { return cracked_; }

private:
    G11_Block() = default;
    bool cracked_ = false;
};

} // namespace glimbo
