// The best scores of the mini-games in the save, and the model's fixed steps and seeded chance.
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/minigames/MiniGameModel.h"
#include "game/minigames/MiniGameScoreVO.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace glimbo::testing {
namespace {

// Checks three parts of the mini-games that build on each other: the best score kept in the save,
// the seeded random numbers, and the model that turns frame times into fixed steps. The score test
// goes through a store opened in a temporary directory, so the store must be open before a score
// is pushed. The model tests drive a small model whose steps draw from its own seeded random
// source. Two runs can therefore be compared stride by stride.
class MiniGameScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameApp::resetGameWorld();
        ASSERT_TRUE(KeyValueStore::getInstance()->open(save_.path()));
    }
    void TearDown() override { GameApp::resetGameWorld(); }
    test::TempDir save_;
};

TEST_F(MiniGameScoreTest, KeepsTheBestRunInEitherDirection) {
    struct Case {
        const char* what;
        bool lowerIsBetter;
        std::vector<int> runs;
        int best;
    };
    const Case cases[] = {
        {"a first run is the best", false, {12}, 12},
        {"only a strictly higher score replaces it", false, {12, 9, 12, 15}, 15},
        {"a zero run keeps nothing", false, {0}, 0},
        {"the first time is kept", true, {30}, 30},
        {"a slower time does not replace it", true, {30, 40, 30}, 30},
        {"a strictly faster one does", true, {30, 40, 20}, 20},
    };
    for (const Case& c : cases) {
        int game = c.lowerIsBetter ? 33 : 11;
        // Cases that go the same way share one game id. Without this removal the 15 left by the
        // second case would still be the best in the third, which expects 0.
        KeyValueStore::getInstance()->removeKey("game_" + std::to_string(game));
        for (int run : c.runs)
            MiniGameScoreVO::pushScore(game, run, c.lowerIsBetter);
        EXPECT_EQ(MiniGameScoreVO::getScore(game), c.best) << c.what;
        EXPECT_EQ(KeyValueStore::getInstance()->getIntegerForKey("game_" + std::to_string(game)), c.best)
            << c.what;
    }
    EXPECT_EQ(MiniGameScoreVO::getScore(12), 0); // never played
}

TEST(MiniGameRandomTest, DrawsTheSameSequenceAsTheCLibrary) {
    // srand48 takes only the low 32 bits of its seed, so the negative seed and the one wider than
    // 32 bits check that the class cuts a long down in the same way.
    for (long seed : {0L, 1L, 42L, -7L, 123456789L, 0x1234567890L}) {
        MiniGameRandom random(seed);
        srand48(seed);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(random.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
    MiniGameRandom random(3);
    for (int i = 0; i < 200; ++i) {
        long die = random.between(1, 6);
        EXPECT_TRUE(die >= 1 && die <= 6) << die;
        double unit = random.unit();
        EXPECT_TRUE(unit >= 0 && unit < 1) << unit;
    }
    EXPECT_EQ(random.below(0), 0);
}

// Walks a little each step, by a random stride, and is over after a number of steps.
class WalkModel : public MiniGameModel {
public:
    long length = 1000;
    std::vector<long> strides;

protected:
    void reset() override { strides.clear(); }
    void step() override {
        strides.push_back(random().below(10));
        score_ += static_cast<int>(strides.back());
        // The step being run is not yet in getStepCount(): with a length of 90 the 90th call sees
        // 89, and 89 + 1 ends the run with the count at 90.
        if (getStepCount() + 1 >= length) finish();
    }
};

TEST(MiniGameModelTest, StepsInFixedSlicesWhateverTheFrames) {
    struct Case {
        const char* what;
        std::vector<double> frames;
        long steps;
    };
    // The uneven frames add up to 0.1667 s, and 0.1667 * 60 is just over 10 steps. The stall of 5
    // s is cut to 0.25 s, which is 15 steps.
    const Case cases[] = {
        {"sixty frames of a sixtieth", std::vector<double>(60, 1.0 / 60), 60},
        {"thirty frames of a thirtieth", std::vector<double>(30, 1.0 / 30), 60},
        {"a hundred and twenty half frames", std::vector<double>(120, 1.0 / 120), 60},
        {"uneven frames", {0.004, 0.03, 0.0125, 0.02, 0.05, 0.0502}, 10},
        {"a long stall catches up a quarter second", {5.0}, 15},
        {"no time", {0.0, -1.0}, 0},
    };
    for (const Case& c : cases) {
        WalkModel model;
        model.start(5);
        for (double frame : c.frames)
            model.advance(frame);
        EXPECT_EQ(model.getStepCount(), c.steps) << c.what;
    }
}

TEST(MiniGameModelTest, ARunReplaysFromItsSeedAndStopsWhenOver) {
    WalkModel first, second, other;
    first.length = second.length = other.length = 90;
    first.start(77);
    second.start(77);
    other.start(78);
    // Forty frames take first and other about 40 steps and second about 80, all short of 90, so
    // the runs reach their end by different splits of time.
    for (int i = 0; i < 40; ++i) {
        first.advance(1.0 / 60);
        second.advance(1.0 / 30); // the same time in other frames
        other.advance(1.0 / 60);
    }
    auto finish = [](WalkModel& model) {
        // The loop ends because advance() returns 0 once the run is over; a model that did not
        // call finish() would keep it going.
        while (model.advance(0.25) > 0) {
        }
    };
    finish(first);
    finish(other);
    EXPECT_TRUE(first.isOver());
    EXPECT_EQ(first.getStepCount(), 90);
    EXPECT_EQ(first.advance(1.0 / 60), 0) << "an over run does not move";
    finish(second);
    EXPECT_EQ(first.strides, second.strides);
    EXPECT_EQ(first.getScore(), second.getScore());
    EXPECT_NE(first.strides, other.strides);

    first.start(77); // a new run starts clean
    EXPECT_FALSE(first.isOver());
    EXPECT_EQ(first.getScore(), 0);
    EXPECT_EQ(first.getStepCount(), 0);
    first.advance(1.0 / 60);
    // second was not restarted, so its first stride still comes from seed 77 and must match the
    // first draw of the new run.
    EXPECT_EQ(first.strides.front(), second.strides.front());
}

} // namespace
} // namespace glimbo::testing
