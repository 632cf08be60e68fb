#include "game/minigames/MiniGameModel.h"

namespace glimbo {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
constexpr uint64_t kIncrement = 0xB;
constexpr uint64_t kMask = (1ULL << 48) - 1;
// A frame longer than this (the game was stopped in a debugger, say) is not caught up step by step.
constexpr double kLongestFrame = 0.25;
} // namespace

void MiniGameRandom::seed48(long seed) {
    state_ = ((static_cast<uint64_t>(seed) & 0xFFFFFFFFULL) << 16) | 0x330EULL;
}

long MiniGameRandom::next() {
    state_ = (kMultiplier * state_ + kIncrement) & kMask;
    return static_cast<long>(state_ >> 17);
}

long MiniGameRandom::below(long range) {
    return range > 0 ? next() % range : 0;
}

long MiniGameRandom::between(long low, long high) {
    return high < low ? low : low + below(high - low + 1);
}

double MiniGameRandom::unit() {
    return static_cast<double>(next()) / 2147483648.0;
}

void MiniGameModel::start(long seed) {
    random_.seed48(seed);
    carried_ = 0;
    steps_ = 0;
    over_ = false;
    score_ = 0;
    gold_ = 0;
    reset();
}

int MiniGameModel::advance(double seconds) {
    if (over_ || !(seconds > 0)) return 0;
    carried_ += seconds < kLongestFrame ? seconds : kLongestFrame;
    int ran = 0;
    // A hair under a whole step counts as one, so sixty frames of 1/60 s make sixty steps.
    while (!over_ && carried_ >= kStepSeconds - 1e-9) {
        carried_ -= kStepSeconds;
        step();
        ++steps_;
        ++ran;
    }
    if (carried_ < 0) carried_ = 0;
    return ran;
}

} // namespace glimbo
