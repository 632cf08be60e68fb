#include "game/data/DateTimeUtil.h"

#include "engine/base/Clock.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

const int DateTimeUtil::dateInYear[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

namespace {
// The clock read as a calendar moment: a wall clock before 1970, after 9999 or not a number (a
// script's "clock +1e300") is no date, and not every double converts to time_t.
time_t clockSeconds() {
    double now = Clock::now();
    return static_cast<time_t>(std::isfinite(now) ? std::clamp(now, 0.0, 253402300799.0) : 0.0);
}

std::tm utcBreakdown(time_t seconds) {
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    return parts;
}

int dayOfYear(const std::tm& parts) {
    int year = parts.tm_year + 1900;
    bool leapDayPassed = year % 4 == 0 && parts.tm_mon >= 2;
    return parts.tm_mday + DateTimeUtil::dateInYear[parts.tm_mon] + (leapDayPassed ? 1 : 0);
}
} // namespace

uint32_t DateTimeUtil::minutesAt(time_t seconds) {
    std::tm parts = utcBreakdown(seconds);
    int64_t minutes = 1440LL * dayOfYear(parts) + 60LL * parts.tm_hour + parts.tm_min;
    int64_t year = parts.tm_year + 1900LL;
    if (year > 2014) minutes += 525600LL * (year - 2014);
    return static_cast<uint32_t>(std::clamp<int64_t>(minutes, 0, kLatestMinute));
}

uint32_t DateTimeUtil::getCurrentTimeInLocal() {
    return minutesAt(clockSeconds());
}

int DateTimeUtil::getDateInLocal() {
    return dayOfYear(utcBreakdown(clockSeconds()));
}

uint32_t DateTimeUtil::subtraction(int64_t a, int64_t b) {
    return a > b ? static_cast<uint32_t>(a - b) : 0;
}

uint32_t DateTimeUtil::subtraction(int64_t since) {
    return subtraction(getCurrentTimeInLocal(), since);
}

} // namespace glimbo
