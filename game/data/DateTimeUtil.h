// The minute clock of the needs and the daily features: minutes counted from 2014 on a calendar of
// 365-day years (a leap day is added from March of a year divisible by 4). Saves hold these minutes,
// and only differences of them are used, so the one-day step back at the turn of a leap year is kept
// as it is: changing it would shift every stored time.
#pragma once

#include <cstdint>
#include <ctime>

namespace glimbo {

class DateTimeUtil {
public:
    // Days before each month in a common year.
    static const int dateInYear[12];
    // The latest minute the clock gives (in the year 4057): any minute fits an int with room for
    // the sums the needs make of them.
    static constexpr int64_t kLatestMinute = INT32_MAX / 2;

    // The minute clock now (from the engine's wall clock, in UTC).
    static uint32_t getCurrentTimeInLocal();
    // The minute clock of a given time in seconds since 1970, at most kLatestMinute.
    static uint32_t minutesAt(time_t seconds);
    // The day of the year now, 1 to 366, by the same table.
    static int getDateInLocal();

    // a - b, or 0 when b is later than a.
    static uint32_t subtraction(int64_t a, int64_t b);
    // Minutes from `since` to now, or 0 when `since` lies in the future.
    static uint32_t subtraction(int64_t since);
};

} // namespace glimbo
