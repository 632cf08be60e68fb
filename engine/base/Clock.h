// The one seam through which the engine and the game read time.
//
// The wall clock is seconds since 1970. In a window it is the real time (plus any offset a script
// adds with `clock +MINUTES`); headless and in tests it is virtual: it starts where it is told and
// moves only when the run loop advances it by exactly one frame, so a seeded headless run repeats.
#pragma once

#include <optional>
#include <string>

namespace glimbo {

class Clock {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Seconds since 1970.
    static double now();

    // Virtual time from `startSeconds` on; it moves only through advance().
    static void useVirtualTime(double startSeconds);
    // Real time again (the default), without offset.
    static void useRealTime();
    static bool isVirtual();

    // Moves the wall clock on: one frame headless, or minutes from a script in either mode.
    static void advance(double seconds);

    // A steady clock for measuring frame lengths in a window; not affected by advance().
    static double steadySeconds();

    // "2027-01-05T10:00:00Z" (seconds optional) to seconds since 1970.
    static std::optional<double> parseUtcTime(const std::string& text);
};

} // namespace glimbo
