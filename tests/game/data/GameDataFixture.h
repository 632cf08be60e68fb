// A fresh game world for data tests: an empty save in a temporary folder (past the tutorial, as a
// player who has done it; the tutorial's own tests clear the flag), data tables written by the test into a
// temporary content root, a virtual clock at a chosen UTC moment, and no needs model yet.
#pragma once

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/data/ConfigConstance.h"
#include "game/data/ConfigLoader.h"
#include "game/data/LevelConfig.h"
#include "game/data/NotificationManager.h"
#include "game/data/ProfileInfo.h"
#include "tests/engine/storage/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace glimbo::test {

// Seconds since 1970 of a UTC date and time.
inline double utc(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    return static_cast<double>(timegm(&parts));
}

class GameDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1); // reminders use local time: make it UTC for the test
        tzset();
        GameApp::resetGameWorld();
        Clock::useVirtualTime(utc(2027, 1, 5, 10, 0));
        std::filesystem::create_directories(content_.path() + "/kanu");
        FileUtils::getInstance()->setContentRoot(content_.path());
        FileUtils::getInstance()->setDataFolder(data_.path());
        FileUtils::getInstance()->setSearchPaths({"static", "kanu"});
        ASSERT_TRUE(KeyValueStore::getInstance()->open(data_.path()));
        setTutorialComplete(true);
        writeTable("constance.json", R"({"ConfigClient": {"R_HALL": 0, "R_KITCHEN": 1, "R_BATHROOM": 2,
                                         "R_BEDROOM": 3}, "Bed": {"4001": {"x": 12, "y": 34}},
                                         "ButtonConfig": {"20": {"x": 1, "y": 2, "w": 3, "h": 4, "z": 5}}})");
        ConfigConstance::getIns()->loadData();
    }

    void TearDown() override { GameApp::resetGameWorld(); }

    // The saved flag every part of the game reads the tutorial's state from.
    static void setTutorialComplete(bool complete) {
        KeyValueStore::getInstance()->setBoolForKey("tutComplete", complete);
    }

    void writeTable(const std::string& name, const std::string& text) {
        std::ofstream(content_.path() + "/kanu/" + name) << text;
    }

    // One pet whose needs fall at the given seconds per point, awake, asleep and playing.
    void writePet(const std::string& normal, const std::string& sleep = "[0,0,0,0]",
                  const std::string& playing = "[0,0,0,0]", const std::string& health = "[2,2,2,2]") {
        writeTable("transform.json", R"([{"id": 0, "type": 2000, "name": "Nibby", "normal": )" + normal +
                                         R"(, "sleep": )" + sleep + R"(, "playing": )" + playing +
                                         R"(, "health": )" + health + "}]");
        ConfigLoader::getInstance()->loadLookupTransformPet();
    }

    TempDir content_;
    TempDir data_;
    HookTokens hooks_; // what a test answers in place of the game
};

} // namespace glimbo::test
