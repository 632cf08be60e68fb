// The game's random numbers: the C library's 48-bit generator, seeded once at start-up.
// Everything random goes through here so that a run with `--seed N` repeats exactly.
#pragma once

namespace glimbo {

namespace Random {
void seed(long value);
// A non-negative number below 2^31, as lrand48() gives.
long next();
// 0 <= result < range, taken modulo as the game's rules are written; 0 when range <= 0.
long below(long range);
// low <= result <= high.
long between(long low, long high);
// 0 <= result < 1.
double unit();
// -1 <= result <= 1, for the variances of particles.
double minusOneToOne();
} // namespace Random

} // namespace glimbo
