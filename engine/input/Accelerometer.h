// Tilt readings of the phone, in g along the device axes. On a desktop the arrow keys tilt.
#pragma once

#include <vector>

namespace glimbo {

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& acceleration) = 0;
};

class Accelerometer {
public:
    void addDelegate(AccelerometerDelegate* delegate);
    void removeDelegate(AccelerometerDelegate* delegate);
    void dispatch(const Acceleration& acceleration);
    const Acceleration& last() const { return last_; }

private:
    std::vector<AccelerometerDelegate*> delegates_;
    Acceleration last_;
};

} // namespace glimbo
