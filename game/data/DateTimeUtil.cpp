#include "game/data/DateTimeUtil.h"

#include "engine/base/Clock.h"

namespace glimbo {

const int DateTimeUtil::dateInYear[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

namespace {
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
    uint32_t minutes = 1440u * static_cast<uint32_t>(dayOfYear(parts)) +
                       60u * static_cast<uint32_t>(parts.tm_hour) + static_cast<uint32_t>(parts.tm_min);
    int year = parts.tm_year + 1900;
    if (year > 2014) minutes += 525600u * static_cast<uint32_t>(year - 2014);
    return minutes;
}

uint32_t DateTimeUtil::getCurrentTimeInLocal() {
    return minutesAt(static_cast<time_t>(Clock::now()));
}

int DateTimeUtil::getDateInLocal() {
    return dayOfYear(utcBreakdown(static_cast<time_t>(Clock::now())));
}

uint32_t DateTimeUtil::subtraction(int64_t a, int64_t b) {
    return a > b ? static_cast<uint32_t>(a - b) : 0;
}

uint32_t DateTimeUtil::subtraction(int64_t since) {
    return subtraction(getCurrentTimeInLocal(), since);
}

} // namespace glimbo
