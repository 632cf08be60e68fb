/*
 * Wraps the C library's drand48 family; the draws advance one shared state, so an added draw
 * shifts later results.
 */
#include "engine/base/Random.h"

#include <cstdlib>

namespace glimbo {

void Random::seed(long value) {
    srand48(value);
}

long Random::next() {
    return lrand48();
}

long Random::below(long range) {
    // An empty range consumes no draw.
    return range > 0 ? lrand48() % range : 0;
}

long Random::between(long low, long high) {
    return high < low ? low : low + below(high - low + 1);
}

double Random::unit() {
    return drand48();
}

double Random::minusOneToOne() {
    return drand48() * 2.0 - 1.0;
}

} // namespace glimbo
