// The turning sunbursts behind a celebration (a level-up's badge, a pet hatching): four quarters of
// "fx/flare.png" round one point, turning for ever. The screens show a pair, one inside the other
// turning the other way, and fade them in to their shown opacity.
#pragma once

#include "engine/scene/Node.h"

#include <array>
#include <cstdint>

namespace glimbo {

struct SunburstLook {
    float scale;
    uint8_t opacity, shownOpacity;
    float turnSeconds; // a whole turn; negative turns the other way
};

class Sunburst {
public:
    static constexpr const char* kFlare = "fx/flare.png";
    static constexpr std::array<SunburstLook, 2> kPair{{{2.0f, 150, 130, 30}, {2.6f, 70, 100, -25}}};

    // One sunburst at `look`'s scale and resting opacity, already turning.
    static RefPtr<Node> create(const SunburstLook& look);
};

} // namespace glimbo
