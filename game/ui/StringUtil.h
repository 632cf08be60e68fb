// The number texts of counters and prices: the full form with a "." between groups of three digits
// (1.234.567) and the short money form with K, M and B (1.2K, 2.5M); and a wait as a clock (01:05:09).
//
// The short form rounds its hundredths up, then shows one decimal only when it is not 0. It never
// shows a figure that belongs to the next unit: 999,999 is "999.9K" and 1,000,000 is "1M".
#pragma once

#include <initializer_list>
#include <string>

namespace glimbo {

class StringUtil {
public:
    // The whole part of `value` in groups of three digits, "-" in front when negative.
    static std::string formatNumber(double value);
    // The short money form of a whole amount; amounts up to 1000 show in full.
    static std::string formatMoneyNumber(long long value);
    // Seconds as hours, minutes and seconds, "HH:MM:SS"; below 0 counts as 0.
    static std::string convertTime(long long seconds);
    // A text of the text table with its "%d" and "%s" marks filled in order from `values` ("%%" is a
    // "%"); marks beyond the values stay as they are. The table's text is never a printf format.
    static std::string formatText(const std::string& format, std::initializer_list<std::string> values);
};

} // namespace glimbo
