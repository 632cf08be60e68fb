// The house: the real game played headless for 3,000 frames (the house as the player finds it,
// then idle once its menus have slid away after 20 s), against the bunnymark baseline of the same
// run (the raw GL loop drawing 1,000 bunnies, see support/Bunnies.h).
//
// Each side runs as a process of its own, so start-up and memory are whole processes' figures:
// - per frame, medians: the game's own CPU time (the frame less its GL submission and its wait for
//   the GPU: updates, batching, events), the GL submission time, draw calls and texture binds;
// - the bytes of every texture in GL;
// - peak resident memory over the 3,000 frames, and how much it grew after frame 300;
// - start-up: from starting the process to its first frame drawn (the loading screen) and to the
//   first frame of the house (the loading screen done, with all the content it loads), the best of
//   five processes each, against reading the files read on the way (warm, as they were). Mesa keeps
//   the shaders it compiles on disk, so the very first run on a machine pays their compilation as well.
// Counts are the same on every machine; times and memory are ratios to read against the baseline.
// The goals are printed beside the figures. Needs the built content; accepts and ignores the Google
// Benchmark flags `make bench` passes.
#include "bench/support/Bunnies.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/HeadlessStage.h"
#include "engine/base/Clock.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "game/app/GameApp.h"
#include "game/rooms/MainView.h"
#include "program/DesktopGame.h"

#include <GLES2/gl2.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace glimbo;
using namespace glimbo::bench;

namespace {

constexpr long kFrames = 3000;
constexpr int kStartUps = 5;
constexpr long kStartUpFramesAtMost = 600; // a start-up run that has not reached the house by then failed
constexpr long kFlatFrom = 300;
constexpr int kBaselineBunnies = 1000;
// The menus slide away after 20 s without a touch (1,200 frames) and take half a second to go.
constexpr long kShownFrom = 60, kShownTo = 1150, kIdleFrom = 1300;
constexpr double kMiB = 1024.0 * 1024.0;

long peakRssKb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct FrameSample {
    double cpu = 0, submit = 0;
    double drawCalls = 0, binds = 0;
};

// One phase of the run: medians of its frames.
struct Phase {
    std::vector<double> cpu, submit, drawCalls, binds;
    void add(const FrameSample& s) {
        cpu.push_back(s.cpu);
        submit.push_back(s.submit);
        drawCalls.push_back(s.drawCalls);
        binds.push_back(s.binds);
    }
    void print(const char* name) const {
        std::printf("%s %.9f %.9f %.1f %.1f %.1f\n", name, median(cpu), median(submit), median(drawCalls),
                    median(binds), *std::max_element(drawCalls.begin(), drawCalls.end()));
    }
};

// Reading every file again, the best of three (the page cache is warm, as it was at start-up).
double readingTime(const std::vector<std::string>& files) {
    double best = 1e9;
    std::vector<char> buffer;
    for (int round = 0; round < 3; ++round) {
        double start = seconds();
        for (const std::string& path : files) {
            std::ifstream in(path, std::ios::binary | std::ios::ate);
            buffer.resize(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
            in.seekg(0);
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        }
        best = std::min(best, seconds() - start);
    }
    return best;
}

// Whether the frame just drawn was the house's: the director shows the next scene before it draws.
bool houseOnScreen() {
    Scene* running = Director::getInstance()->getRunningScene();
    return running && running->getTag() == MainView::kSceneTag;
}

// The measured side: the game as `glimbo --headless --frames N` plays it; the frames' figures when it
// plays them all. A start-up run (`frames` 0) stops at the first frame of the house and prints when
// its first frame and the house's were on screen, and the files it read until then.
int houseChild(const std::string& program, long frames) {
    bool startUpOnly = frames == 0;
    std::string data =
        (std::filesystem::temp_directory_path() / ("bench_house." + std::to_string(getpid()))).string();
    GameOptions options;
    options.headless = true;
    options.dataDir = data;
    // The benchmarks live in build/bench/, the content in build/content/.
    options.contentDir = (std::filesystem::path(program).parent_path().parent_path() / "content").string();
    options.frames = startUpOnly ? kStartUpFramesAtMost : frames;
    options.seed = 1;
    options.now = Clock::parseUtcTime("2027-01-05T10:00:00Z");

    std::map<std::string, size_t> filesRead; // each once, with its size
    double firstFrameAt = 0, houseFrameAt = 0, last = 0;
    long frame = 0, rssAtFlat = 0;
    Phase shown, idle;
    size_t shownBytes = 0, idleBytes = 0;
    int exitCode = playOnDesktop(options, [&](GameApp& app) {
        FileUtils::getInstance()->setReadObserver(
            [&](const std::string& path, size_t bytes) { filesRead[path] = bytes; });
        // Runs before each frame's update: it sees the frame before it whole.
        app.addFrameTask([&, game = &app] {
            double now = seconds();
            if (frame == 1) {
                glFinish(); // the first frame is on screen
                firstFrameAt = now = seconds();
            }
            if (frame >= 1 && houseFrameAt == 0 && houseOnScreen()) {
                glFinish();
                houseFrameAt = now = seconds();
                FileUtils::getInstance()->setReadObserver(nullptr);
                if (startUpOnly) game->quit();
            }
            if (frame >= 2 && game->getRenderer()) {
                const GLRenderer::FrameStats& stats = game->getRenderer()->lastFrameStats();
                FrameSample sample{now - last - stats.submitSeconds - stats.waitSeconds, stats.submitSeconds,
                                   static_cast<double>(stats.drawCalls),
                                   static_cast<double>(stats.textureBinds)};
                if (frame > kShownFrom && frame <= kShownTo) shown.add(sample);
                if (frame > kIdleFrom) idle.add(sample);
            }
            if (frame == kShownTo) shownBytes = Texture2D::totalUploadedBytes();
            if (frame == kFlatFrom) rssAtFlat = peakRssKb();
            idleBytes = Texture2D::totalUploadedBytes();
            last = now;
            ++frame;
        });
    });
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    if (exitCode != 0 || houseFrameAt == 0 || (!startUpOnly && frame < frames))
        return exitCode ? exitCode : 1;
    std::printf("first_frame_at %.9f\n", firstFrameAt);
    std::printf("house_frame_at %.9f\n", houseFrameAt);
    std::vector<std::string> paths;
    size_t bytesRead = 0;
    for (const auto& [path, bytes] : filesRead) {
        paths.push_back(path);
        bytesRead += bytes;
    }
    std::printf("files %zu %zu %.9f\n", paths.size(), bytesRead, readingTime(paths));
    if (startUpOnly) return 0;
    shown.print("shown");
    idle.print("idle");
    std::printf("bytes %zu %zu\n", shownBytes, idleBytes);
    std::printf("rss_at_flat %ld\n", rssAtFlat);
    return 0;
}

// The baseline side: the raw loop for as many frames, on the same kind of headless stage.
int baselineChild() {
    HeadlessStage stage;
    if (!stage.open("house baseline")) return 1;
    long rssAtFlat = 0;
    int frame = 0;
    RawFrameCost cost = rawBunnyFrames(kBaselineBunnies, static_cast<int>(kFrames), [&] {
        if (++frame == kFlatFrom) rssAtFlat = peakRssKb();
    });
    std::printf("raw %.9f %.9f %zu\n", cost.cpu, cost.submit, Texture2D::totalUploadedBytes());
    std::printf("rss_at_flat %ld\n", rssAtFlat);
    return 0;
}

std::map<std::string, std::vector<double>> parse(const std::string& output) {
    std::map<std::string, std::vector<double>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        for (double value; words >> value;)
            lines[key].push_back(value);
    }
    return lines;
}

const char* verdict(bool met) {
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv) {
    std::string program = std::filesystem::canonical("/proc/self/exe").string();
    if (argc > 1 && std::strcmp(argv[1], "--house") == 0) return houseChild(program, kFrames);
    if (argc > 1 && std::strcmp(argv[1], "--start-up") == 0) return houseChild(program, 0);
    if (argc > 1 && std::strcmp(argv[1], "--baseline") == 0) return baselineChild();

    ChildRun baselineRun = runChild({program, "--baseline"});
    ChildRun houseRun = runChild({program, "--house"});
    if (baselineRun.exitCode != 0 || houseRun.exitCode != 0) {
        std::fprintf(stderr, "house: a measuring process failed (baseline %d, house %d)\n",
                     baselineRun.exitCode, houseRun.exitCode);
        return 1;
    }
    auto base = parse(baselineRun.output), house = parse(houseRun.output);
    const std::vector<double>& raw = base["raw"];
    const std::vector<double>& shown = house["shown"];
    const std::vector<double>& idle = house["idle"];
    const std::vector<double>& bytes = house["bytes"];
    if (raw.size() < 3 || shown.size() < 5 || idle.size() < 5 || bytes.size() < 2 ||
        house["rss_at_flat"].empty() || base["rss_at_flat"].empty()) {
        std::fprintf(stderr, "house: the measuring processes printed too little\n%s%s",
                     baselineRun.output.c_str(), houseRun.output.c_str());
        return 1;
    }
    // Start-up, the best of a few processes that stop at the house's first frame (a busy machine only
    // ever makes it slower); the reading baseline of the same process.
    double startup = 1e9, houseStartup = 1e9, reading = 0, filesRead = 0, bytesRead = 0;
    for (int i = 0; i < kStartUps; ++i) {
        ChildRun run = runChild({program, "--start-up"});
        auto lines = parse(run.output);
        if (run.exitCode != 0 || lines["first_frame_at"].empty() || lines["house_frame_at"].empty() ||
            lines["files"].size() < 3) {
            std::fprintf(stderr, "house: a start-up process failed (%d)\n", run.exitCode);
            return 1;
        }
        startup = std::min(startup, lines["first_frame_at"][0] - run.startedAt);
        double took = lines["house_frame_at"][0] - run.startedAt;
        if (took >= houseStartup) continue;
        houseStartup = took;
        filesRead = lines["files"][0];
        bytesRead = lines["files"][1];
        reading = lines["files"][2];
    }
    double rawCpu = raw[0], rawSubmit = raw[1], rawBytes = raw[2];
    double houseRss = static_cast<double>(houseRun.peakRssKb) * 1024,
           baseRss = static_cast<double>(baselineRun.peakRssKb) * 1024;

    std::printf(
        "house (the real game headless, %ld frames; ratios against the bunnymark baseline of this run,\n"
        "       the raw GL loop drawing %d bunnies: 1 draw call, 1 bind, %.3f ms CPU, %.3f ms submission)\n",
        kFrames, kBaselineBunnies, rawCpu * 1000, rawSubmit * 1000);
    std::printf("                                  house       ratio     goal\n");
    auto row = [](const char* what, double value, const char* unit, double ratio, const char* goal) {
        std::printf("  %-28s %8.3f %-4s %8.2f     %s\n", what, value, unit, ratio, goal);
    };
    for (const auto& [name, phase] :
         {std::pair{"menus shown", &shown}, std::pair{"idle (menus away)", &idle}}) {
        std::printf("  %s, a frame:\n", name);
        const std::vector<double>& p = *phase;
        row("  game CPU", p[0] * 1000, "ms", p[0] / rawCpu, "");
        row("  GL submission", p[1] * 1000, "ms", p[1] / rawSubmit, "");
        row("  draw calls (median)", p[2], "", p[2], "");
        row("  draw calls (most)", p[4], "", p[4],
            phase == &idle ? (p[4] <= 8 ? "at most 8: met" : "at most 8: MISSED") : "");
        row("  texture binds", p[3], "", p[3], "");
    }
    row("texture bytes, menus shown", bytes[0] / kMiB, "MiB", bytes[0] / rawBytes, "");
    row("texture bytes, idle", bytes[1] / kMiB, "MiB", bytes[1] / rawBytes,
        bytes[1] <= 16 * kMiB ? "at most 16 MiB: met" : "at most 16 MiB: MISSED");
    row("peak RSS, 3,000 frames", houseRss / kMiB, "MiB", houseRss / baseRss,
        houseRss <= 180 * kMiB ? "at most 180 MiB: met" : "at most 180 MiB: MISSED");
    double grewHouse = static_cast<double>(houseRun.peakRssKb) / house["rss_at_flat"][0];
    double grewBase = static_cast<double>(baselineRun.peakRssKb) / base["rss_at_flat"][0];
    std::printf("  peak RSS growth after frame %ld: house x%.3f, baseline x%.3f (%s)\n", kFlatFrom, grewHouse,
                grewBase, grewHouse <= 1.05 ? "flat: met" : "growing: MISSED");
    std::printf("  start-up to the first frame    %8.3f s    %8.1f     at most 0.2 s: %s\n", startup,
                startup / reading, verdict(startup <= 0.2));
    std::printf("  start-up to the house          %8.3f s    %8.1f     at most 1 s: %s\n", houseStartup,
                houseStartup / reading, verdict(houseStartup <= 1));
    std::printf("    (best of %d; ratios against reading the %.0f files read until the house's first frame,\n"
                "     %.1f KiB, in %.3f ms)\n",
                kStartUps, filesRead, bytesRead / 1024, reading * 1000);
    return 0;
}
