// The daily gift's calendar and the player's streak through it. The calendar, "kanu/dailygift.json",
// is an object whose members in file order are the days (their names are not read); each day is a
// list of rewards {"type", "id", "num"}: type -1 coins (num of them), 0 a food or potion (num units of
// food id), 1 a room item (item id).
//
// Days follow one another while the player comes back on consecutive days; a missed day, or the end
// of the calendar, starts again at day 1. The streak ("DailyGift_LastDay", the index of the last day
// paid, and "DailyGift_LastDayOfYear", the day number it was paid on) is stored only when the gift is
// paid, in one transaction with the rewards, so a game closed while the window is open offers the same
// gift at its next start, and a day is paid once however the window was reached (a start, or the end
// of the tutorial).
#pragma once

#include "engine/base/Singleton.h"

#include <string>
#include <vector>

namespace glimbo {

struct st_RewardData {
    enum Type { kCoins = -1, kFood = 0, kRoomItem = 1 };
    int type = kCoins;
    int id = 0;
    int num = 0;

    // Pays this one reward; false (logged) when it could not be given.
    bool addGift() const;
    // The picture the windows show for it: the coin, the food's picture or the room item's.
    std::string picture() const;
    // The count shown on its badge (one for a room item).
    int count() const { return type == kRoomItem ? 1 : num; }
};

class DailyGiftVO {
public:
    static constexpr const char* kTable = "kanu/dailygift.json";
    static constexpr const char* kLastDayKey = "DailyGift_LastDay";
    static constexpr const char* kLastDayOfYearKey = "DailyGift_LastDayOfYear";
    static constexpr int kAnalyticCoins = 108;

    static DailyGiftVO* getIns();

    // Reads the calendar; a missing or broken table (logged) leaves no gift.
    void loadDailyGift();
    // Takes the saved streak and today's day number from the game clock; stores nothing.
    void init();

    // The index of today's gift day (0 for day 1).
    int getToday() const;
    // Today's gift has not been paid yet (there is a calendar, and init() ran).
    bool isDue() const;
    // Pays today's rewards in table order and stores the day with them; false when already paid.
    bool getReward();

    int getDayCount() const { return static_cast<int>(reward_.size()); }
    const std::vector<st_RewardData>& getRewardsOfDay(int index) const;
    int getLastDay() const { return lastDay_; }

private:
    friend class Singleton<DailyGiftVO>;
    DailyGiftVO() = default;

    std::vector<std::vector<st_RewardData>> reward_;
    int lastDay_ = -1;        // index of the last day paid, -1 for none
    long lastDayOfYear_ = -1; // the day number it was paid on
    long today_ = 0;
    bool started_ = false; // init() ran: without it no gift is due (a run started past the welcome)
};

} // namespace glimbo
