#include "engine/base/Clock.h"

#include <chrono>

namespace glimbo {

namespace {
bool virtualTime = false;
double virtualNow = 0;   // seconds since 1970, virtual mode
double realOffset = 0;   // seconds added to the real time, real mode

double realSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
} // namespace

double Clock::now() { return virtualTime ? virtualNow : realSeconds() + realOffset; }

void Clock::useVirtualTime(double startSeconds)
{
    virtualTime = true;
    virtualNow = startSeconds;
}

void Clock::useRealTime()
{
    virtualTime = false;
    realOffset = 0;
}

bool Clock::isVirtual() { return virtualTime; }

void Clock::advance(double seconds)
{
    if (virtualTime)
        virtualNow += seconds;
    else
        realOffset += seconds;
}

double Clock::steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace glimbo
