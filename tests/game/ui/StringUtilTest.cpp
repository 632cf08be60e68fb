// The full and the short number forms of counters and prices.
#include "game/ui/StringUtil.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

// The fraction is cut off, not rounded, so 102.9 reads 102. A value that is cut to zero loses its
// minus sign too: -0.4 reads 0.
TEST(StringUtilTest, FullFormGroupsThreeDigitsAndKeepsOnlyTheWholePart) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1.000"},
                 {2500000, "2.500.000"},
                 {1234567, "1.234.567"},
                 {-1234, "-1.234"},
                 {102.9, "102"},
                 {-0.4, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::formatNumber(c.value), c.text) << c.value;
}

// Thousands are shortened only above 1000, so 1000 stays in full while 1001 reads 1K. One rounding
// straight to one decimal would turn 12345678 into 12.3M and fail the expected 12.4M.
TEST(StringUtilTest, ShortFormPicksTheUnitAndOneDecimalOnlyWhenItIsNotZero) {
    const struct {
        long long value;
        const char* text;
    } cases[] = {{0, "0"},         {999, "999"},         {1000, "1000"},        {1001, "1K"},
                 {1234, "1.2K"},   {1999, "2K"},         {2500000, "2.5M"},     {12345678, "12.4M"},
                 {-1234, "-1.2K"}, {3000000000LL, "3B"}, {1500000000LL, "1.5B"}};
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::formatMoneyNumber(c.value), c.text) << c.value;
}

TEST(StringUtilTest, ShortFormNeverShowsAFigureOfTheNextUnit) {
    EXPECT_EQ(StringUtil::formatMoneyNumber(999999), "999.9K");
    // 999.95 thousand would round up to 1000.0K, so the figure is held at 999.9K until the next
    // unit begins.
    EXPECT_EQ(StringUtil::formatMoneyNumber(999950), "999.9K");
    EXPECT_EQ(StringUtil::formatMoneyNumber(1000000), "1M");
    EXPECT_EQ(StringUtil::formatMoneyNumber(999999999), "999.9M");
    EXPECT_EQ(StringUtil::formatMoneyNumber(1000000000), "1B");
    for (long long value : {999001LL, 999500LL, 999990LL, 999999999LL})
        EXPECT_EQ(StringUtil::formatMoneyNumber(value).find("1000"), std::string::npos) << value;
}

// Hours are not wrapped into days: 90061 s is 25 h, 1 min and 1 s. A negative wait reads as zero.
TEST(StringUtilTest, AWaitReadsAsAClock) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},     {59, "00:00:59"},    {3599, "00:59:59"},
                 {86399, "23:59:59"}, {90061, "25:01:01"}, {-5, "00:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(StringUtil::convertTime(c.seconds), c.text) << c.seconds;
}

// Placeholders take the arguments from left to right, and those left over stay as text, as does
// %n. An inserted argument is not scanned again, so a %d inside it survives.
TEST(StringUtilTest, ATableTextIsFilledInOrderAndNeverFormatted) {
    EXPECT_EQ(StringUtil::formatText("error %d, request %d", {"406", "202"}), "error 406, request 202");
    EXPECT_EQ(StringUtil::formatText("wait %s!", {"00:10:00"}), "wait 00:10:00!");
    EXPECT_EQ(StringUtil::formatText("100%% %d %d %n", {"1"}), "100% 1 %d %n");
    EXPECT_EQ(StringUtil::formatText("%s", {"%d"}), "%d");
}

} // namespace
} // namespace glimbo
