// The rules of one run of a mini-game, apart from its drawing.
//
// A model holds everything a run is (positions, speeds, score, coins) and changes only in step(), one
// fixed slice of 1/60 s, so a run plays the same on any machine and at any frame rate. Its chance
// comes from its own generator, seeded when the run starts; the frame seeds it from the game's
// generator, so a whole session started with --seed repeats, and a test seeds it directly. A model
// reads no clock, no scene graph and no lrand48, and draws nothing: the game layer turns touches
// into calls on the model and draws what the model holds. docs/minigames.md shows the whole pattern.
#pragma once

#include <cstdint>

namespace glimbo {

// The C library's 48-bit generator (lrand48), one per model, so that two games or two runs never
// share a sequence.
class MiniGameRandom {
public:
    explicit MiniGameRandom(long seed = 0) { seed48(seed); }
    // As srand48: the seed's low 32 bits above 0x330E.
    void seed48(long seed);
    // 0 <= result < 2^31, as lrand48.
    long next();
    // 0 <= result < range, taken modulo as the games' rules are written; 0 when range <= 0.
    long below(long range);
    // low <= result <= high.
    long between(long low, long high);
    // 0 <= result < 1.
    double unit();

private:
    uint64_t state_ = 0;
};

class MiniGameModel {
public:
    static constexpr double kStepSeconds = 1.0 / 60.0;

    virtual ~MiniGameModel() = default;

    // A fresh run drawn from `seed`: the score, the coins and the steps back to 0, then reset().
    void start(long seed);
    // The fixed steps that fit into `seconds` and what was left over last time; none once the run is
    // over. Returns how many ran.
    int advance(double seconds);

    bool isOver() const { return over_; }
    int getScore() const { return score_; }
    int getGold() const { return gold_; }
    long getStepCount() const { return steps_; }

protected:
    // The state of a new run (random() is already seeded).
    virtual void reset() = 0;
    // One slice of kStepSeconds.
    virtual void step() = 0;
    // The run is over: no step runs after this one.
    void finish() { over_ = true; }
    MiniGameRandom& random() { return random_; }

    int score_ = 0;
    int gold_ = 0;

private:
    MiniGameRandom random_;
    double carried_ = 0;
    long steps_ = 0;
    bool over_ = false;
};

} // namespace glimbo
