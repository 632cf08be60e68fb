// Log lines reach the sink and the file one message a line; the clock's virtual and offset modes;
// the seeded random numbers repeat and keep to their ranges.
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace glimbo {
namespace {

// Exercises three engine services reached through static calls, so what one test sets can outlast
// it. The log tests collect what the sink receives in a vector and, where the file matters, read
// it back from the temp folder. The clock tests step virtual time frame by frame and hold real
// time against the system clock. Both fixtures put their service back in TearDown, while the
// random tests seed the generator before they draw.
class LogTest : public ::testing::Test {
protected:
    std::vector<std::pair<LogLevel, std::string>> lines;
    void SetUp() override {
        Log::setSink([this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, so it must go before the fixture does,
        // or a later log line would write into a dead vector.
        Log::setSink(nullptr);
        Log::openFile("");
        Log::setConsoleLevel(LogLevel::Info);
    }
};

TEST_F(LogTest, SinkSeesEveryLevelFormatted) {
    // The console level does not filter the sink: with the console at Error, the three lesser
    // lines below still arrive.
    Log::setConsoleLevel(LogLevel::Error);
    GLIMBO_DEBUG("debug %d", 1);
    GLIMBO_LOG("info %s", "two");
    GLIMBO_WARN("warn %.1f", 3.5);
    GLIMBO_ERROR("error");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::Debug, std::string("debug 1")));
    EXPECT_EQ(lines[1], std::make_pair(LogLevel::Info, std::string("info two")));
    EXPECT_EQ(lines[2], std::make_pair(LogLevel::Warning, std::string("warn 3.5")));
    EXPECT_EQ(lines[3], std::make_pair(LogLevel::Error, std::string("error")));
}

TEST_F(LogTest, NewlinesInAMessageDoNotMakeASecondLine) {
    auto path = std::filesystem::temp_directory_path() /
                ("glimbo-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".log");
    std::filesystem::remove(path);
    Log::openFile(path.string());
    // Written raw, these two messages would fill five file lines, one of them looking like a real
    // error entry.
    std::string outside = "friend\n[error] forged\r\nentry";
    GLIMBO_LOG("name: %s", outside.c_str());
    GLIMBO_LOG("second\n");
    Log::openFile("");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].second.find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].second.find('\r'), std::string::npos);
    EXPECT_NE(lines[0].second.find("forged"), std::string::npos);

    std::ifstream file(path);
    std::vector<std::string> fileLines;
    for (std::string line; std::getline(file, line);)
        fileLines.push_back(line);
    ASSERT_EQ(fileLines.size(), 2u);
    EXPECT_EQ(fileLines[0].rfind("[info] name: friend", 0), 0u);
    EXPECT_EQ(fileLines[1].rfind("[info] second", 0), 0u);
    std::filesystem::remove(path);
}

TEST_F(LogTest, EscapeCodesAndHugeTextReachNoTerminal) {
    std::string outside =
        "atlas line \x1b[2J\x1b]0;owned\x07 end" + std::string(Log::kMaxMessageBytes * 5, 'x');
    GLIMBO_WARN("%s", outside.c_str());
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0].second;
    EXPECT_EQ(line.rfind("atlas line ?[2J?]0;owned? end", 0), 0u) << line.substr(0, 40);
    EXPECT_EQ(line.size(), Log::kMaxMessageBytes + 3) << "cut, with \"...\"";
    // With limit 6, the tab and 0x7f each turn into ?, giving a?b?, then two c's fill the limit
    // and the dots come on top. The c's are a separate string because c is a hex digit and would
    // be read into the \x7f escape.
    EXPECT_EQ(Log::printable("a\tb\x7f" + std::string(100, 'c'), 6), "a?b?cc...");
    EXPECT_EQ(Log::printable("short"), "short");
}

// The file is rotated at its limit: the newest lines in glimbo.log, older ones in .1 and .2, and
// nothing kept beyond that, so the folder stays bounded however long the game runs.
TEST_F(LogTest, TheFileIsRotatedAndTheOldestDropped) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("glimbo-rotate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "glimbo.log").string();
    constexpr size_t kLimit = 1000;
    Log::openFile(path, kLimit, 2);
    for (int i = 0; i < 100; ++i)
        GLIMBO_LOG("line %03d %s", i, std::string(40, 'p').c_str()); // 56 bytes a line
    Log::openFile("");

    auto read = [](const std::filesystem::path& file) {
        std::vector<std::string> found;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            found.push_back(line.substr(0, 15));
        return found;
    };
    std::vector<std::string> kept;
    // Oldest file first, so the lines join up in the order they were logged.
    for (const char* name : {"glimbo.log.2", "glimbo.log.1", "glimbo.log"}) {
        EXPECT_LE(std::filesystem::file_size(folder / name), kLimit) << name;
        for (const std::string& line : read(folder / name))
            kept.push_back(line);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "glimbo.log.3"));
    // 1000 / 56 is 17 in whole numbers, so two full older files give at least 34 lines; the
    // current file may have only just begun.
    ASSERT_GE(kept.size(), 2 * (kLimit / 56));
    for (size_t i = 0; i < kept.size(); ++i) { // the newest lines, in order, with none missing
        char expected[16];
        // If 34 lines were kept, the first would have to be 066 and the last 099.
        std::snprintf(expected, sizeof expected, "[info] line %03zu", 100 - kept.size() + i);
        EXPECT_EQ(kept[i], expected);
    }

    // A file already past its limit when the game starts is rotated before the first line.
    Log::openFile(path, 100, 2);
    GLIMBO_LOG("fresh start");
    Log::openFile("");
    EXPECT_EQ(read(folder / "glimbo.log"), std::vector<std::string>{"[info] fresh st"});
    std::filesystem::remove_all(folder);
}

TEST_F(LogTest, EmptyMessageIsStillOneLine) {
    GLIMBO_LOG("%s", "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].second, "");
}

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::useRealTime(); }
    static double systemNow() {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
};

TEST_F(ClockTest, VirtualTimeMovesOnlyWithAdvance) {
    const double start = 1798192800; // 2026-12-25T10:00:00Z
    Clock::useVirtualTime(start);
    EXPECT_TRUE(Clock::isVirtual());
    EXPECT_EQ(Clock::now(), start);
    EXPECT_EQ(Clock::now(), start);
    // 216000 frames make one hour. Doubles near 1.8 billion lie about 2.4e-7 apart, so adding each
    // frame straight onto the start would round every time and end some 3 ms off; the 1e-6
    // tolerance needs the elapsed time kept more finely than that.
    for (int i = 0; i < 3600 * 60; ++i)
        Clock::advance(Clock::kFrameSeconds);
    EXPECT_NEAR(Clock::now(), start + 3600, 1e-6);
    Clock::advance(15 * 60);
    EXPECT_NEAR(Clock::now(), start + 4500, 1e-6);
}

TEST_F(ClockTest, RealTimeCarriesTheScriptsOffsetUntilReset) {
    Clock::useRealTime();
    EXPECT_FALSE(Clock::isVirtual());
    Clock::advance(30 * 60);
    // The two clocks are read one after the other, hence a window of 5 seconds either way and no
    // exact match.
    double offset = Clock::now() - systemNow();
    EXPECT_GT(offset, 30 * 60 - 5);
    EXPECT_LT(offset, 30 * 60 + 5);
    Clock::useVirtualTime(100);
    // Going to virtual time and back must drop the 1800 seconds added above.
    Clock::useRealTime();
    EXPECT_LT(std::abs(Clock::now() - systemNow()), 5);
}

TEST(RandomTest, SameSeedSameSequence) {
    Random::seed(42);
    std::vector<long> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::next());
    Random::seed(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::next(), first[static_cast<size_t>(i)]);
}

TEST(RandomTest, RangesHoldAndDegenerateRangesAreSafe) {
    Random::seed(7);
    for (int i = 0; i < 2000; ++i) {
        long b = Random::between(-3, 3);
        EXPECT_GE(b, -3);
        EXPECT_LE(b, 3);
        double u = Random::unit();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        double m = Random::minusOneToOne();
        EXPECT_GE(m, -1.0);
        EXPECT_LE(m, 1.0);
    }
    EXPECT_EQ(Random::below(0), 0);
    EXPECT_EQ(Random::below(-5), 0);
    // A reversed range gives its first argument, not a value between the two.
    EXPECT_EQ(Random::between(9, 2), 9);
    EXPECT_EQ(Random::between(4, 4), 4);
}

} // namespace
} // namespace glimbo
