#include "engine/base/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace glimbo {

namespace {
bool virtualTime = false;
// Virtual mode keeps the start and the time since apart: adding 1/60 s to a count of seconds since
// 1970 loses a few milliseconds an hour to rounding, and an hour of frames must read as one hour.
double virtualStart = 0;
double virtualElapsed = 0;
double realOffset = 0; // seconds added to the real time, real mode

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

double Clock::now() {
    return virtualTime ? virtualStart + virtualElapsed : realSeconds() + realOffset;
}

void Clock::useVirtualTime(double startSeconds) {
    virtualTime = true;
    virtualStart = startSeconds;
    virtualElapsed = 0;
}

void Clock::useRealTime() {
    virtualTime = false;
    realOffset = 0;
}

bool Clock::isVirtual() {
    return virtualTime;
}

void Clock::advance(double seconds) {
    if (virtualTime)
        virtualElapsed += seconds;
    else
        realOffset += seconds;
}

double Clock::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<double> Clock::parseUtcTime(const std::string& text) {
    std::tm parts{};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char zone = 0;
    int consumed = 0;
    int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &year, &month, &day, &hour, &minute,
                             &second, &zone, &consumed);
    if (fields != 7) {
        second = 0;
        consumed = 0;
        fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c%n", &year, &month, &day, &hour, &minute,
                             &zone, &consumed);
        if (fields != 6) return std::nullopt;
    }
    if (zone != 'Z' || static_cast<size_t>(consumed) != text.size()) return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<double>(timegm(&parts));
}

} // namespace glimbo
