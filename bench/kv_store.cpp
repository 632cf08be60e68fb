// What one saved value costs: KeyValueStore::setIntegerForKey against the bare SQLite statement it
// wraps (INSERT OR REPLACE, prepared, WAL with synchronous=NORMAL), measured in the same run.
// The last line gives the ratio and the absolute time of a write next to a 16 ms frame.
#include "engine/storage/KeyValueStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kKeys = 1000; // writes cycle over these, so most are updates, as in play
constexpr double kFrameSeconds = 1.0 / 60.0;

// Gives an empty string when no directory can be made, which both benchmarks test before opening
// anything. mkdtemp writes the final name over the X's, so the pattern has to be a writable local
// array, and the result is copied into the returned string.
std::string makeTempDir() {
    char pattern[] = "/tmp/glimbo-bench-kv-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "";
}

// Built on the first call and shared by both benchmarks, so they write the same keys and later
// writes format none.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list;
        for (int i = 0; i < kKeys; ++i)
            list.push_back("pet/stat/" + std::to_string(i));
        return list;
    }();
    return all;
}

void storeWrite(benchmark::State& state) {
    std::string dir = makeTempDir();
    glimbo::KeyValueStore store;
    if (dir.empty() || !store.open(dir)) {
        // A run skipped this way counts as an error, so ReportRuns keeps no time for it and main
        // leaves out the closing line.
        state.SkipWithError("cannot open the store");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The value is the running counter: write 1000 goes back to key 0 and replaces its 0 with
        // 1000.
        bool ok = store.setIntegerForKey(keys()[i % kKeys], i);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
    store.close();
    std::filesystem::remove_all(dir);
}

void rawSqliteWrite(benchmark::State& state) {
    std::string dir = makeTempDir();
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // The chain stops at the first failure and leaves upsert null; finalize and close below accept
    // null, so success and failure share one clean-up.
    bool ready = !dir.empty() && sqlite3_open((dir + "/save.db").c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db,
                              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                              "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT)",
                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert,
                                    nullptr) == SQLITE_OK;
    if (!ready) {
        state.SkipWithError("cannot open the raw database");
    } else {
        int i = 0;
        for (auto _ : state) {
            const std::string& key = keys()[i % kKeys];
            // An int needs at most 11 characters, sign included. to_chars adds no terminator, so
            // the length is bound explicitly.
            char value[16];
            auto [end, ec] = std::to_chars(value, value + sizeof value, i);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must
            // outlive the step.
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, value, static_cast<int>(end - value), SQLITE_STATIC);
            bool ok = sqlite3_step(upsert) == SQLITE_DONE;
            // A stepped statement must be reset before the next iteration can bind to it.
            sqlite3_reset(upsert);
            benchmark::DoNotOptimize(ok);
            ++i;
        }
    }
    // Finalize comes first, as sqlite3_close refuses a connection that still has a prepared
    // statement.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    if (!dir.empty()) std::filesystem::remove_all(dir);
}

// Wall time includes waits for the disk, and it matches the real time that ReportRuns divides by
// iterations.
BENCHMARK(storeWrite)->Name("KeyValueStore/setIntegerForKey")->UseRealTime();
BENCHMARK(rawSqliteWrite)->Name("RawSqlite/insertOrReplace")->UseRealTime();

// Prints as usual and keeps the seconds per write of each benchmark for the closing line.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Stores accumulated seconds over iterations: 0.5 s for 100,000 writes gives 5 us. Aggregates
    // are left out, and a repeated run overwrites the one before.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.iterations > 0)
                secondsPerWrite[run.run_name.function_name] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> secondsPerWrite;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto store = reporter.secondsPerWrite.find("KeyValueStore/setIntegerForKey");
    auto raw = reporter.secondsPerWrite.find("RawSqlite/insertOrReplace");
    // Either entry can be absent, after a filter or a failed set-up, and then there is no ratio to
    // print.
    if (store == reporter.secondsPerWrite.end() || raw == reporter.secondsPerWrite.end()) return 0;
    std::printf("kv_store: one write %.1f us = %.3f%% of a 16 ms frame; raw sqlite3 %.1f us; "
                "store / raw = %.2f\n",
                store->second * 1e6, 100.0 * store->second / kFrameSeconds, raw->second * 1e6,
                store->second / raw->second);
    return 0;
}
