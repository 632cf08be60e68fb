// What the jump game's rules cost a frame: 10,000 steps of the model with everything it has on screen at
// once (platforms of every kind carrying coins, the magnet, the shield, the springs, the flower and the
// jetpack, patrolling crows, falling rocks and their warnings) while a pilot climbs through them. The
// screen is filled again every five seconds, as the pilot takes what it meets. The last line gives the
// cost of one step as a share of the 16.7 ms a frame has.
#include "game/minigames/g11/G11_Model.h"
#include "tests/game/minigames/G11PilotSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace glimbo;
using testing::G11Pilot;

constexpr int kSteps = 10000;
constexpr int kRefillEvery = 300;
constexpr double kFrameSeconds = 1.0 / 60.0;

double secondsPerStep = 0;

// A screen with one of everything, and more.
void fillScreen(G11_Model& model) {
    model.clearScenery();
    model.setPet({360, 400}, {0, -400});
    model.placeLand(G11_LandKind::Still, {360, 300});
    const typeObjOnLand objects[] = {typeObjOnLand::Coin,        typeObjOnLand::Magnet,
                                     typeObjOnLand::SmallSpring, typeObjOnLand::Flower,
                                     typeObjOnLand::Jetpack,     typeObjOnLand::Shield};
    const G11_LandKind kinds[] = {G11_LandKind::Still, G11_LandKind::Moving, G11_LandKind::Breaking};
    for (int i = 0; i < 15; ++i) {
        Vec2 at{100 + 260.0f * static_cast<float>(i % 3), 450 + 180.0f * static_cast<float>(i / 3)};
        G11_LandKind kind = kinds[i % 3];
        model.placeLand(kind, at, kind == G11_LandKind::Breaking ? typeObjOnLand::None : objects[i % 6]);
    }
    for (int i = 0; i < 6; ++i)
        model.launchCrow(i % 2 == 0, true, 500 + 120.0f * static_cast<float>(i));
    for (int i = 0; i < 3; ++i) {
        model.dropRock(150 + 200.0f * static_cast<float>(i));
        model.warn(100 + 250.0f * static_cast<float>(i));
    }
}

void modelSteps(benchmark::State& state) {
    G11_Model model;
    long events = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        model.start(7);
        for (int step = 0; step < kSteps; ++step) {
            if (step % kRefillEvery == 0 || model.isOver()) {
                if (model.isOver()) model.start(step);
                fillScreen(model);
            }
            model.tilt(G11Pilot::tiltFor(model, G11Pilot::Aim::Climb));
            model.advance(MiniGameModel::kStepSeconds);
            events += static_cast<long>(model.takeEvents().size());
        }
    }
    std::chrono::duration<double> total = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0)
        secondsPerStep = total.count() / static_cast<double>(state.iterations()) / kSteps;
    state.counters["events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(model.getScore());
}

BENCHMARK(modelSteps)->Name("G11_Model/10kStepsEverythingOnScreen")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (secondsPerStep <= 0) return 0;
    std::printf(
        "jump game: one step of the rules with everything on screen %.2f us = %.6f of a 16.7 ms frame "
        "(%.0f steps would fill one)\n",
        secondsPerStep * 1e6, secondsPerStep / kFrameSeconds, kFrameSeconds / secondsPerStep);
    return 0;
}
