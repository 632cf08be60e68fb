#include "engine/input/Accelerometer.h"

#include <algorithm>

namespace glimbo {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate)
{
    if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) { std::erase(delegates_, delegate); }

void Accelerometer::dispatch(const Acceleration& acceleration)
{
    last_ = acceleration;
    auto snapshot = delegates_;
    for (AccelerometerDelegate* d : snapshot)
        if (std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end()) d->didAccelerate(acceleration);
}

} // namespace glimbo
