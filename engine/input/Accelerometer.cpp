/*
 * Keeps a duplicate-free list of raw delegate pointers and passes each reading on in registration
 * order, while handlers may add or remove delegates.
 */
#include "engine/input/Accelerometer.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace glimbo {

void Accelerometer::addDelegate(AccelerometerDelegate* delegate) {
    if (delegate && std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

void Accelerometer::removeDelegate(AccelerometerDelegate* delegate) {
    std::erase(delegates_, delegate);
}

void Accelerometer::dispatch(const Acceleration& acceleration) {
    last_ = acceleration;
    auto snapshot = delegates_;
    std::vector<RefPtr<Ref>> holds; // handlers that leave during the reading are deleted after it
    for (AccelerometerDelegate* d : snapshot)
        holds.push_back(holdIfCounted(d));
    // Membership is checked by pointer value, so a delegate removed by an earlier one is skipped
    // untouched; one added meanwhile waits for the next reading.
    for (AccelerometerDelegate* d : snapshot)
        if (std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end())
            d->didAccelerate(acceleration);
}

} // namespace glimbo
