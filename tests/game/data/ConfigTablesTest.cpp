/*
 * Checks the lookup tables for levels, texts, constants and items, and the calendar that turns the
 * clock into minutes. The table tests write a small JSON file into the fixture's content folder
 * and then call the loader, since the getters answer from what was loaded last. Missing or
 * malformed data is expected to give 0, an empty text, a null pointer or an empty shape, not to
 * stop the game. The calendar tests put the process-wide clock on virtual time and hand back real
 * time at their end.
 */
#include "tests/game/data/GameDataFixture.h"

#include "game/data/DateTimeUtil.h"

namespace glimbo::test {
namespace {

class ConfigTablesTest : public GameDataFixture {};

TEST_F(ConfigTablesTest, LevelsFollowTheTableThenRepeatTheLastStep) {
    writeTable("level.json",
               R"([{"exp": 100, "coin": 10}, {"exp": 300, "coin": 20}, {"exp": 600, "coin": 30}])");
    LevelConfig::getInstance()->loadLookupData();
    // Inside the table a threshold belongs to the next level: 100 is already level 1. The last row
    // works the other way round: 600 is still level 2, and from there each further 600 is one
    // level, so 601 to 1200 give 3 and 1201 gives 4.
    const struct {
        int exp, level;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {599, 2}, {600, 2}, {601, 3}, {1200, 3}, {1201, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelConfig::getInstance()->getLevel(c.exp), c.level) << c.exp;

    // Levels 0 to 2 read their own row. Level 3 repeats the last row once, and level 4 gives twice
    // its values, 2 * 600 and 2 * 30. A negative level gives 0 for both.
    const struct {
        int level, exp, coin;
    } atLevel[] = {{0, 100, 10}, {2, 600, 30}, {3, 600, 30}, {4, 1200, 60}, {-1, 0, 0}};
    for (const auto& c : atLevel) {
        EXPECT_EQ(LevelConfig::getInstance()->getExpAtLevel(c.level), c.exp) << c.level;
        EXPECT_EQ(LevelConfig::getInstance()->getCoinBonusAtLevel(c.level), c.coin) << c.level;
    }
}

TEST_F(ConfigTablesTest, GetItemFindsArrayElementsByIdAndObjectMembersByDecimalName) {
    rapidjson::Document doc;
    doc.Parse(R"({"list": [{"id": 7, "n": "a"}, {"id": 3, "n": "b"}, {"n": "no id"}],
                  "map": {"7": {"n": "c"}, "12": {"n": "d"}}})");
    const struct {
        const char* collection;
        int id;
        // Id 0 must not be found in the list: its third element has no id, and that must not be
        // read as an id of 0.
        const char* name; // nullptr: not found
    } cases[] = {{"list", 3, "b"}, {"list", 7, "a"}, {"list", 1, nullptr}, {"list", 0, nullptr},
                 {"map", 12, "d"}, {"map", 7, "c"},  {"map", 3, nullptr}};
    for (const auto& c : cases) {
        const rapidjson::Value* found = ConfigLoader::getItem(doc[c.collection], c.id);
        if (c.name) {
            ASSERT_NE(found, nullptr) << c.collection << " " << c.id;
            EXPECT_STREQ((*found)["n"].GetString(), c.name);
        } else {
            EXPECT_EQ(found, nullptr) << c.collection << " " << c.id;
        }
    }
    // The element without an id cannot be found by getItem but still counts towards the total.
    EXPECT_EQ(ConfigLoader::getTotalItem(doc["list"]), 3);
    EXPECT_EQ(ConfigLoader::getTotalItem(doc["map"]), 2);
    // A value that is neither an array nor an object, here the text "a", gives null.
    EXPECT_EQ(ConfigLoader::getItem(doc["list"][0]["n"], 1), nullptr);
}

TEST_F(ConfigTablesTest, MissingOrBrokenTablesLogAndGiveDefaults) {
    LogCapture log;
    // Accepts a warning or an error. The file name is the part searched for, so an earlier table's
    // message does not satisfy a later check.
    auto logged = [&log](const char* part) {
        return log.count(LogLevel::Warning, part) + log.count(LogLevel::Error, part) > 0;
    };
    writeTable("text.json", R"({"Text": {"b_1": "Ok", )"); // cut off mid-way
    ConfigLoader::getInstance()->loadTextConfig();
    EXPECT_EQ(ConfigLoader::getInstance()->CFS("b_1"), "");
    EXPECT_TRUE(logged("text.json"));

    std::filesystem::remove(content_.path() + "/kanu/level.json");
    LevelConfig::getInstance()->loadLookupData();
    // With no rows there is no last step to repeat either, so any experience stays at level 0.
    EXPECT_EQ(LevelConfig::getInstance()->getLevel(5000), 0);
    EXPECT_TRUE(logged("level.json"));

    // Valid JSON this time, so parsing succeeds and the check of the shape has to catch it.
    writeTable("constance.json", R"({"ConfigClient": [1, 2]})"); // the constants in the wrong shape
    ConfigConstance::getIns()->loadData();
    EXPECT_EQ(ConfigConstance::getIns()->getConstant("R_KITCHEN"), 0);
    std::filesystem::remove(content_.path() + "/kanu/constance.json");
    ConfigConstance::getIns()->loadData();
    EXPECT_EQ(ConfigConstance::getIns()->getConstant("R_KITCHEN"), 0);
    // The fixture's own table has a lamp for 4001, as the next test shows, so an empty position
    // proves that a failed load leaves no old values behind.
    EXPECT_EQ(ConfigConstance::getIns()->getPositionLamp(4001), Vec2());

    // A good file loaded after the broken one works as usual; the earlier failure does not stick.
    writeTable("text.json", R"({"Text": {"b_1": "Ok", "m_7": "Feed me!"}})");
    ConfigLoader::getInstance()->loadTextConfig();
    EXPECT_EQ(ConfigLoader::getInstance()->CFS("m_7"), "Feed me!");
    EXPECT_EQ(ConfigLoader::getInstance()->CFS("m_8"), "");
}

TEST_F(ConfigTablesTest, ConstantsButtonsAndLamps) {
    ConfigConstance* constants = ConfigConstance::getIns();
    EXPECT_EQ(constants->getConstant("R_BEDROOM"), 3);
    // An unknown name gives 0, which a caller cannot tell from a constant whose value is 0.
    EXPECT_EQ(constants->getConstant("R_GARDEN"), 0);
    NodeButtonConfig button = constants->getNodeBtnByType(20);
    EXPECT_EQ(button.rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(button.z, 5);
    EXPECT_EQ(constants->getNodeBtnByType(21).rect, Rect());
    EXPECT_EQ(constants->getPositionLamp(4001), Vec2(12, 34));
    EXPECT_EQ(constants->getPositionLamp(4002), Vec2());
}

// Minutes from 2014 on 365-day years; a leap day counts from March of a year divisible by 4.
TEST(MinuteClockTest, CountsMinutesOnTheGameCalendar) {
    // The sum is day of year * 1440, plus the minutes of the day, plus 525600 for each year since
    // 2014. Days count from 1, so the smallest value is 1440. For 29 February 2016 at 12:30 that
    // is 60 * 1440 + 750 + 2 * 525600. The minute after the end of 2016 goes from 1579679 down to
    // 1578240.
    const struct {
        int year, month, day, hour, minute;
        uint32_t minutes;
        int dayOfYear;
    } cases[] = {
        {2014, 1, 1, 0, 0, 1440, 1},
        {2014, 1, 1, 13, 7, 1440 + 13 * 60 + 7, 1},
        {2015, 3, 1, 0, 0, 1440 * 60 + 525600, 60},
        {2016, 2, 29, 12, 30, 1440 * 60 + 750 + 2 * 525600, 60},
        {2016, 3, 1, 0, 0, 1440 * 61 + 2 * 525600, 61},
        {2016, 12, 31, 23, 59, 1440 * 366 + 1439 + 2 * 525600, 366},
        // The year turns back by a day after a leap year: kept, since saves rely on it.
        {2017, 1, 1, 0, 0, 1440 + 3 * 525600, 1},
        {2027, 1, 5, 10, 0, 1440 * 5 + 600 + 13 * 525600, 5},
    };
    for (const auto& c : cases) {
        Clock::useVirtualTime(utc(c.year, c.month, c.day, c.hour, c.minute));
        EXPECT_EQ(DateTimeUtil::getCurrentTimeInLocal(), c.minutes)
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(DateTimeUtil::getDateInLocal(), c.dayOfYear) << c.year << "-" << c.month << "-" << c.day;
    }
    Clock::useVirtualTime(utc(2016, 12, 31, 23, 59));
    uint32_t before = DateTimeUtil::getCurrentTimeInLocal();
    // A stamp later than now gives 0. The values are unsigned, so a plain difference would wrap to
    // a huge number of elapsed minutes.
    EXPECT_EQ(DateTimeUtil::subtraction(before + 5), 0u);
    EXPECT_EQ(DateTimeUtil::subtraction(before - 5), 5u);
    EXPECT_EQ(DateTimeUtil::subtraction(3, 10), 0u);
    // Virtual time is shared by the whole process and would otherwise reach the tests that run
    // after this one.
    Clock::useRealTime();
}

// A clock no calendar holds (a script's "clock +1e300", a wall clock before 1970) still gives a minute
// an int holds with room to spare.
TEST(MinuteClockTest, AClockOutOfEveryRangeStaysWithinTheLatestMinute) {
    // Year 9999 alone comes to more than 4.1 thousand million minutes, beyond a 32-bit int, so it
    // is held at the latest minute like 1e300. Times before 1970 and NaN fall to 1440, the first
    // minute of 2014. Casting 1e300 or NaN to an integer is undefined in C++, so the limit has to
    // apply while the value is still a double.
    const struct {
        double seconds;
        uint32_t minutes;
    } cases[] = {
        {1e300, static_cast<uint32_t>(DateTimeUtil::kLatestMinute)},
        {utc(9999, 12, 31, 23, 59), static_cast<uint32_t>(DateTimeUtil::kLatestMinute)},
        {-1e300, 1440},
        {-1, 1440},
        {std::nan(""), 1440},
    };
    for (const auto& c : cases) {
        Clock::useVirtualTime(c.seconds);
        EXPECT_EQ(DateTimeUtil::getCurrentTimeInLocal(), c.minutes) << c.seconds;
        int day = DateTimeUtil::getDateInLocal();
        EXPECT_TRUE(day >= 1 && day <= 366) << c.seconds;
    }
    Clock::useRealTime();
}

} // namespace
} // namespace glimbo::test
