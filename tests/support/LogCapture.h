// Captures the log lines written while it lives, so a test can check what was reported.
#pragma once

#include "engine/base/Log.h"

#include <string>
#include <utility>
#include <vector>

namespace glimbo::test {

class LogCapture {
public:
    LogCapture() {
        Log::setSink([this](LogLevel level, const std::string& text) { lines_.emplace_back(level, text); });
    }
    ~LogCapture() { Log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines at `level` that contain `part`.
    int count(LogLevel level, const std::string& part = "") const {
        int n = 0;
        for (const auto& [lineLevel, text] : lines_)
            if (lineLevel == level && text.find(part) != std::string::npos) ++n;
        return n;
    }
    // The warning and error lines, in order.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& [level, text] : lines_)
            if (level >= LogLevel::Warning) out.push_back(text);
        return out;
    }
    // Whether a warning or error line contains `part`.
    bool mentions(const std::string& part) const {
        for (const std::string& line : warnings())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void clear() { lines_.clear(); }

private:
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

} // namespace glimbo::test
