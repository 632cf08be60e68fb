// The number texts of counters and prices: the full form with a "." between groups of three digits
// (1.234.567) and the short money form with K, M and B (1.2K, 2.5M).
//
// The short form rounds its hundredths up, then shows one decimal only when it is not 0. It never
// shows a figure that belongs to the next unit: 999,999 is "999.9K" and 1,000,000 is "1M".
#pragma once

#include <string>

namespace glimbo {

class StringUtil {
public:
    // The whole part of `value` in groups of three digits, "-" in front when negative.
    static std::string formatNumber(double value);
    // The short money form of a whole amount; amounts up to 1000 show in full.
    static std::string formatMoneyNumber(long long value);
};

} // namespace glimbo
