// What a frame of actions costs: one ActionManager::update of 1/60 s over 10,000 nodes, each
// running for ever a sequence of two eased moves (sine in-out there, back-out home), against the
// same arithmetic in a plain loop over 10,000 structs (the same ease functions, no scene graph,
// no virtual calls) measured in the same run. The last line gives the ratio and the share of a
// 16 ms frame.
#include "engine/action/Actions.h"
#include "engine/scene/Node.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace glimbo;

constexpr int kNodes = 10000;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kLegSeconds = 1.0f;
constexpr Vec2 kTrip{120, 60};
constexpr double kFrameSeconds = 1.0 / 60.0;

// Seconds per frame of each benchmark's last (measured) run, for the closing line.
double actionSeconds = 0;
double plainSeconds = 0;

class Stopwatch {
public:
    explicit Stopwatch(double& result) : result_(result), start_(std::chrono::steady_clock::now()) {}
    void stop(benchmark::State& state) {
        std::chrono::duration<double> total = std::chrono::steady_clock::now() - start_;
        if (state.iterations() > 0) result_ = total.count() / static_cast<double>(state.iterations());
        state.counters["nodes"] = kNodes;
    }

private:
    double& result_;
    std::chrono::steady_clock::time_point start_;
};

Vec2 homeOf(int i) {
    return {static_cast<float>(i % 100) * 7, static_cast<float>(i / 100) * 12};
}

void actionManagerFrame(benchmark::State& state) {
    RefPtr<ActionManager> manager = makeRef<ActionManager>();
    std::vector<RefPtr<Node>> nodes;
    nodes.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        RefPtr<Node> node = Node::create();
        node->setPosition(homeOf(i));
        auto there = EaseSineInOut::create(MoveBy::create(kLegSeconds, kTrip));
        auto back = EaseBackOut::create(MoveTo::create(kLegSeconds, homeOf(i)));
        manager->addAction(RepeatForever::create(Sequence::create(there, back)), node, false);
        nodes.push_back(node);
    }
    Stopwatch watch(actionSeconds);
    for (auto _ : state)
        manager->update(kDt);
    watch.stop(state);
    benchmark::DoNotOptimize(nodes.back()->getPosition());
    manager->removeAllActions();
}

// The same motion by hand: where each pet is on its two legs, eased, one frame at a time.
struct Walker {
    Vec2 position, legStart, home;
    float elapsed = 0;
    bool goingHome = false;
};

void plainLoopFrame(benchmark::State& state) {
    std::vector<Walker> walkers(kNodes);
    for (int i = 0; i < kNodes; ++i)
        walkers[i].position = walkers[i].legStart = walkers[i].home = homeOf(i);
    Stopwatch watch(plainSeconds);
    for (auto _ : state) {
        for (Walker& w : walkers) {
            w.elapsed += kDt;
            float t = std::min(w.elapsed / kLegSeconds, 1.0f);
            if (w.goingHome)
                w.position = w.legStart + (w.home - w.legStart) * easeValue(EaseCurve::BackOut, t, 0);
            else
                w.position = w.legStart + kTrip * easeValue(EaseCurve::SineInOut, t, 0);
            if (w.elapsed >= kLegSeconds) {
                w.elapsed -= kLegSeconds;
                w.goingHome = !w.goingHome;
                w.legStart = w.position;
            }
        }
        benchmark::ClobberMemory();
    }
    watch.stop(state);
    benchmark::DoNotOptimize(walkers.back().position);
}

BENCHMARK(actionManagerFrame)->Name("ActionManager/update10kEasedSequences")->Unit(benchmark::kMicrosecond);
BENCHMARK(plainLoopFrame)->Name("PlainLoop/sameMotion10k")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (actionSeconds <= 0 || plainSeconds <= 0) return 0;
    std::printf("actions: 10k eased sequences %.0f us a frame = %.1f%% of a 16 ms frame; plain loop %.0f us; "
                "actions / plain = %.2f\n",
                actionSeconds * 1e6, 100.0 * actionSeconds / kFrameSeconds, plainSeconds * 1e6,
                actionSeconds / plainSeconds);
    return 0;
}
