// What one tap costs the touch dispatcher: a touch (began, moved, ended) through 200 registered
// handlers of mixed priorities where only the last one in dispatch order claims it. The baseline,
// measured in the same run, is the floor any dispatcher has to pay: a loop making the same virtual
// calls over a vector that is already sorted. The program prints both and their ratio.
#include "engine/input/TouchDispatcher.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace glimbo {
namespace {

constexpr int kHandlers = 200;

// Counted like the game's layers, so the dispatcher's lifetime holds are part of the cost.
class BenchHandler : public Ref, public TouchDelegate {
public:
    BenchHandler(int priority, bool claims) : priority_(priority), claims_(claims) {}
    bool onTouchBegan(Touch*) override {
        benchmark::ClobberMemory();
        return claims_;
    }
    void onTouchMoved(Touch*) override { benchmark::ClobberMemory(); }
    void onTouchEnded(Touch*) override { benchmark::ClobberMemory(); }
    int priority() const { return priority_; }
    void setClaims(bool claims) { claims_ = claims; }

private:
    int priority_;
    bool claims_;
};

// Mixed priorities from -3 to 3, in registration order.
std::vector<RefPtr<BenchHandler>> makeHandlers() {
    std::vector<RefPtr<BenchHandler>> handlers;
    for (int i = 0; i < kHandlers; ++i)
        handlers.push_back(makeRef<BenchHandler>((i * 5) % 7 - 3, false));
    return handlers;
}

// Dispatch order: priority, then registration. The last of them is the one that claims.
std::vector<BenchHandler*> inDispatchOrder(const std::vector<RefPtr<BenchHandler>>& handlers) {
    std::vector<BenchHandler*> sorted(handlers.begin(), handlers.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->priority() < b->priority(); });
    sorted.back()->setClaims(true);
    return sorted;
}

void dispatcherTap(benchmark::State& state) {
    auto handlers = makeHandlers();
    inDispatchOrder(handlers);
    TouchDispatcher dispatcher;
    for (const auto& h : handlers)
        dispatcher.addTargetedDelegate(h.get(), h->priority(), true);
    RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(10, 10));
    for (auto _ : state) {
        dispatcher.touchBegan(touch);
        dispatcher.touchMoved(touch);
        dispatcher.touchEnded(touch);
    }
}

void presortedVirtualLoop(benchmark::State& state) {
    auto owned = makeHandlers();
    auto sorted = inDispatchOrder(owned);
    std::vector<TouchDelegate*> handlers(sorted.begin(), sorted.end());
    RefPtr<Touch> touch = makeRef<Touch>(1, Vec2(10, 10));
    for (auto _ : state) {
        TouchDelegate* claimer = nullptr;
        for (TouchDelegate* h : handlers)
            if (h->onTouchBegan(touch)) {
                claimer = h;
                break;
            }
        if (claimer) {
            claimer->onTouchMoved(touch);
            claimer->onTouchEnded(touch);
        }
    }
}

BENCHMARK(dispatcherTap);
BENCHMARK(presortedVirtualLoop);

// Prints as usual and remembers each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace
} // namespace glimbo

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    glimbo::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto dispatcher = reporter.nanoseconds.find("dispatcherTap");
    auto baseline = reporter.nanoseconds.find("presortedVirtualLoop");
    if (dispatcher == reporter.nanoseconds.end() || baseline == reporter.nanoseconds.end() ||
        baseline->second <= 0)
        return 0; // filtered out: nothing to compare
    std::printf(
        "touch through %d handlers: dispatcher %.0f ns, presorted virtual loop %.0f ns, ratio %.1fx\n",
        glimbo::kHandlers, dispatcher->second, baseline->second, dispatcher->second / baseline->second);
    return 0;
}
