#include "engine/base/Clock.h"

#include <chrono>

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

} // namespace glimbo
