// The full and short number forms of counters and prices.
#include "game/ui/StringUtil.h"

#include <cmath>
#include <cstdio>

namespace glimbo {

// Works on the magnitude and adds the sign afterwards, so the grouping never counts the "-". A
// value such as -0.5 has no whole part and gives "0", not "-0".
std::string StringUtil::formatNumber(double value) {
    const double whole = std::trunc(std::fabs(value));
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    std::string text = (value < 0 && whole > 0) ? "-" : "";
    const std::string raw = digits;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A dot goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 (six left) and one before the 5 (three left).
        if (i > 0 && (raw.size() - i) % 3 == 0) text += '.';
        text += raw[i];
    }
    return text;
}

// Picks the largest unit reached, then rounds twice: 1241 is 1.241K, its 124.1 hundredths go up to
// 125, and 12.5 tenths round to 13, giving "1.3K".
std::string StringUtil::formatMoneyNumber(long long value) {
    struct Unit {
        double size;
        const char* suffix;
        bool hasNext; // a larger unit follows, so this one stops below 1000
    };
    static constexpr Unit kUnits[] = {{1e9, "B", false}, {1e6, "M", true}, {1e3, "K", true}};

    const bool negative = value < 0;
    const double amount = std::fabs(static_cast<double>(value));
    double scaled = amount;
    const Unit* unit = nullptr;
    for (const Unit& candidate : kUnits) {
        // 1000 itself stays in full; a round million or billion already takes its unit.
        bool reached = candidate.size == 1e3 ? amount > candidate.size : amount >= candidate.size;
        if (reached) {
            unit = &candidate;
            scaled = amount / candidate.size;
            break;
        }
    }
    // Hundredths rounded up in single precision, as the counters have always shown them.
    const double hundredths = std::ceil(static_cast<float>(scaled * 100.0));
    long long tenths = static_cast<long long>(hundredths / 10.0 + 0.5);
    // 999,999 rounds up to 10000 tenths, which would read "1000K", so it is held at 999.9.
    // Billions have no larger unit and run on past 1000.
    if (unit && unit->hasNext && tenths >= 10000) tenths = 9999;

    char text[48];
    const char* sign = negative ? "-" : "";
    const char* suffix = unit ? unit->suffix : "";
    if (tenths % 10 != 0)
        std::snprintf(text, sizeof text, "%s%lld.%lld%s", sign, tenths / 10, tenths % 10, suffix);
    else
        std::snprintf(text, sizeof text, "%s%lld%s", sign, tenths / 10, suffix);
    return text;
}

// Values are copied to the output without being scanned, so a "%d" inside a value stays as text. A
// lone "%" at the end or before another letter is copied as it is.
std::string StringUtil::formatText(const std::string& format, std::initializer_list<std::string> values) {
    std::string out;
    const std::string* next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char mark = i + 1 < format.size() && format[i] == '%' ? format[i + 1] : '\0';
        if (mark == '%') {
            out += '%';
            ++i;
        } else if ((mark == 'd' || mark == 's') && next != values.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Hours are not wrapped into days: 360000 seconds gives "100:00:00".
std::string StringUtil::convertTime(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

} // namespace glimbo
