// The game server under load: a load generator against glimbo-server on loopback (SQLite in a
// temporary folder), for the two commands that carry the most, at rising concurrency:
//
//   - 200, the friend info of 300 friends, each with a profile;
//   - 102, a profile upload, every connection for a player of its own;
//   - and as the baseline, "/health" of the same server, which answers without the database.
//
// Each run keeps N connections busy for a second, one request after another on each, and prints the
// requests per second, the median and 99th-percentile latency, and the throughput as a share of the
// baseline's at the same concurrency. The client and the server share the machine's cores, so the
// figures are what one machine does for both; the share of the baseline is the figure to compare.
// The goal, on 2 cores: 2,000 requests a second at a p99 under 20 ms.
#include "tests/support/LoopbackClient.h"
#include "tests/support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using glimbo::test::LoopbackClient;
using glimbo::test::percentEncode;

namespace {

constexpr int kFriends = 300;
constexpr int kConcurrency[] = {1, 4, 16, 64};
constexpr double kSecondsPerRun = 1.0;

struct Player {
    std::string socialId;
    std::string token;
};

struct Load {
    double requestsPerSecond = 0;
    double p50 = 0, p99 = 0; // milliseconds
    size_t failures = 0;
};

uint16_t serverPort = 0;
std::vector<Player> uploaders;  // one a connection, for command 102
Player requester;               // the player asking for its friends
std::string friendList;         // {"friendlist":[...]} of the 300
std::map<int, double> baseline; // requests per second of /health by concurrency

std::string header(const Player& player, int command) {
    std::string text = R"({"deviceid":"bench-)" + player.socialId + R"(","os":1,"acctype":1,"sid":")" +
                       player.socialId + R"(","cmdid":)" + std::to_string(command);
    if (!player.token.empty()) text += R"(,"token":")" + player.token + R"(")";
    return text + "}";
}

std::string petapi(const Player& player, int command, const std::string& body) {
    return "/petapi?cmdid=" + std::to_string(command) +
           "&param=" + percentEncode(R"({"h":)" + header(player, command) + R"(,"b":)" + body + "}");
}

std::string profile(int gold) {
    return R"({"profile":{"gold":)" + std::to_string(gold) +
           R"(,"currentPet":1,"pets":[{"id":0,"name":"Nibby","exp":5200,"like":0},)"
           R"({"id":1,"name":"Hops & Co","exp":900,"like":0},{"id":2,"name":"Mochi","exp":12000,"like":0}],)"
           R"("items":[2,102,202,302,402,2002,2103,2202,2302,2402,2502,2602,2702,4002,4103,4202],)"
           R"("minigames":[{"id":0,"point":2480},{"id":1,"point":1350},{"id":3,"point":760},)"
           R"({"id":11,"point":5200},{"id":12,"point":38},{"id":33,"point":91}]}})";
}

bool join(LoopbackClient& http, Player& player, bool upload) {
    LoopbackClient::Reply registered = http.get(petapi(player, 101, "{}"));
    size_t at = registered.body.find(R"("token":")");
    if (at == std::string::npos) return false;
    player.token = registered.body.substr(at + 9, 64);
    return !upload || http.get(petapi(player, 102, profile(1000))).body == R"({"hNC":false})";
}

bool seed() {
    LoopbackClient http(serverPort);
    friendList = R"({"friendlist":[)";
    for (int i = 0; i < kFriends; ++i) {
        Player friendOf{"friend-" + std::to_string(100000000000 + i), ""};
        if (!join(http, friendOf, true)) return false;
        friendList += (i ? "," : "") + std::string("\"") + friendOf.socialId + "\"";
    }
    friendList += "]}";
    requester = {"requester", ""};
    if (!join(http, requester, true)) return false;
    for (int i = 0; i < kConcurrency[std::size(kConcurrency) - 1]; ++i) {
        uploaders.push_back({"uploader-" + std::to_string(i), ""});
        if (!join(http, uploaders.back(), true)) return false;
    }
    return true;
}

// Keeps `connections` busy for kSecondsPerRun; `target(connection, n)` is the n-th request's path.
Load run(int connections, const std::function<std::string(int, int)>& target,
         const std::string& expectStart) {
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::vector<size_t> failures(static_cast<size_t>(connections), 0);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSecondsPerRun));
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            LoopbackClient http(serverPort);
            for (int n = 0; Clock::now() < end; ++n) {
                std::string path = target(c, n);
                Clock::time_point sent = Clock::now();
                LoopbackClient::Reply reply = http.get(path);
                double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                if (reply.status != 200 || reply.body.compare(0, expectStart.size(), expectStart) != 0)
                    ++failures[static_cast<size_t>(c)];
                latencies[static_cast<size_t>(c)].push_back(milliseconds);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    Load load;
    for (int c = 0; c < connections; ++c) {
        all.insert(all.end(), latencies[static_cast<size_t>(c)].begin(),
                   latencies[static_cast<size_t>(c)].end());
        load.failures += failures[static_cast<size_t>(c)];
    }
    std::sort(all.begin(), all.end());
    load.requestsPerSecond = static_cast<double>(all.size()) / elapsed;
    if (!all.empty()) {
        load.p50 = all[all.size() / 2];
        load.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return load;
}

// One benchmark run: `connections` busy on `target`, each reply starting with `expectStart`.
void measure(benchmark::State& state, const std::function<std::string(int, int)>& target,
             const std::string& expectStart, bool isBaseline) {
    int connections = static_cast<int>(state.range(0));
    for (auto _ : state) {
        (void)_;
        Load load = run(connections, target, expectStart);
        state.SetIterationTime(kSecondsPerRun);
        state.counters["req/s"] = load.requestsPerSecond;
        state.counters["p50_ms"] = load.p50;
        state.counters["p99_ms"] = load.p99;
        if (isBaseline) baseline[connections] = load.requestsPerSecond;
        double base = baseline[connections];
        state.counters["vs_health"] = base > 0 ? load.requestsPerSecond / base : 0;
        if (load.failures) state.SkipWithError((std::to_string(load.failures) + " requests failed").c_str());
    }
}

void health(benchmark::State& state) {
    measure(
        state, [](int, int) { return std::string("/health"); }, R"({"status")", true);
}

void friendInfo(benchmark::State& state) {
    std::string path = petapi(requester, 200, friendList);
    measure(
        state, [&](int, int) { return path; }, R"({"friendinfo":[{)", false);
}

void uploadProfile(benchmark::State& state) {
    auto target = [](int c, int n) {
        return petapi(uploaders[static_cast<size_t>(c)], 102, profile(2000 + n));
    };
    measure(state, target, R"({"hNC":false})", false);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    char folder[] = "/tmp/glimbo-bench-server-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    int status = 1;
    {
        glimbo::test::ServerProcess server;
        if (!server.start(GLIMBO_SERVER_PROGRAM, {"--database", std::string(folder) + "/server.db"})) {
            std::fprintf(stderr, "server_load: the server did not start:\n%s", server.log().c_str());
        } else if (serverPort = server.port(); !seed()) {
            std::fprintf(stderr, "server_load: seeding the server failed:\n%s", server.log().c_str());
        } else {
            // The baseline of each concurrency runs before the commands it is compared with.
            for (int connections : kConcurrency) {
                for (auto [name, function] :
                     {std::pair{"health", &health}, std::pair{"cmd200_300_friends", &friendInfo},
                      std::pair{"cmd102_upload", &uploadProfile}})
                    benchmark::RegisterBenchmark(name, function)
                        ->Arg(connections)
                        ->ArgName("connections")
                        ->Iterations(1)
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
            }
            benchmark::RunSpecifiedBenchmarks();
            status = 0;
        }
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return status;
}
