// The drum kit's ten pads, laid out on the 1280 x 720 landscape design.
//
// The kit has no rules to step: a pad plays when it is touched and nothing is counted, so its model
// is this table. Overlapping pads are settled by touch priority: the cymbals (-1501) take a touch
// first, then the drums (-1500), the kick drum (-1498) last; a pad only claims a touch inside its
// circle, so a touch beside one pad passes on to the next.
#pragma once

#include "engine/base/Math.h"

#include <array>

namespace glimbo {

struct G22_Pad {
    const char* picture;
    const char* sound;
    Vec2 position;
    int touchPriority;
    float scale;
    int zOrder;
};

namespace G22_DrumKit {

inline constexpr Size kDesign{1280, 720};
inline constexpr const char* kBackground = "game/g22/BG.png";

inline constexpr std::array<G22_Pad, 10> kPads = {{
    {"game/g22/xi.png", "static/game/g22/drum_cabasa.mp3", {750, 520}, -1500, 1.0f, 0},
    {"game/g22/trong2.png", "static/game/g22/drum_tom1.mp3", {390, 400}, -1500, 0.85f, 1},
    {"game/g22/chieng.png", "static/game/g22/drum_closehh.mp3", {150, 200}, -1501, 0.7f, 3},
    {"game/g22/chieng.png", "static/game/g22/drum_crash.mp3", {200, 380}, -1501, 0.94f, 3},
    {"game/g22/trong.png", "static/game/g22/drum_kick.mp3", {600, 310}, -1498, 1.0f, 0},
    {"game/g22/chieng.png", "static/game/g22/drum_openhh.mp3", {1090, 330}, -1501, 0.75f, 3},
    {"game/g22/chieng.png", "static/game/g22/drum_ride.mp3", {1000, 530}, -1501, 1.0f, 3},
    {"game/g22/trong2.png", "static/game/g22/drum_snare.mp3", {340, 160}, -1500, 1.0f, 1},
    {"game/g22/trong2.png", "static/game/g22/drum_tom2.mp3", {850, 380}, -1500, 0.88f, 2},
    {"game/g22/trong2.png", "static/game/g22/drum_tom3.mp3", {950, 190}, -1500, 1.0f, 2},
}};

} // namespace G22_DrumKit

} // namespace glimbo
