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

class LogTest : public ::testing::Test {
protected:
    std::vector<std::pair<LogLevel, std::string>> lines;
    void SetUp() override {
        Log::setSink([this](LogLevel level, const std::string& text) { lines.emplace_back(level, text); });
    }
    void TearDown() override {
        Log::setSink(nullptr);
        Log::openFile("");
        Log::setConsoleLevel(LogLevel::Info);
    }
};

TEST_F(LogTest, SinkSeesEveryLevelFormatted) {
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
    double offset = Clock::now() - systemNow();
    EXPECT_GT(offset, 30 * 60 - 5);
    EXPECT_LT(offset, 30 * 60 + 5);
    Clock::useVirtualTime(100);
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
    EXPECT_EQ(Random::between(9, 2), 9);
    EXPECT_EQ(Random::between(4, 4), 4);
}

} // namespace
} // namespace glimbo
