#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace glimbo {

namespace {
struct LogState {
    std::mutex mutex; // the loading worker and the HTTP worker log too
    FILE* file = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    std::function<void(LogLevel, const std::string&)> sink;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "";
}
} // namespace

void Log::write(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    // One message is one line: a stray newline from outside input must not forge a second entry.
    for (char& ch : text)
        if (ch == '\n' || ch == '\r') ch = ' ';

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleLevel) std::fprintf(stderr, "[glimbo %s] %s\n", levelName(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", levelName(level), text.c_str());
        std::fflush(s.file);
    }
    if (s.sink) s.sink(level, text);
}

void Log::openFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::setConsoleLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::setSink(std::function<void(LogLevel, const std::string&)> sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

} // namespace glimbo
