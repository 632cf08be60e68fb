/*
 * Formats a message, flattens it to one line, then hands it to stderr, the file and the sink in
 * that order under one mutex. Formatting is done before the lock is taken, so threads wait for
 * each other only while writing out. The file's size is counted in memory, and opening or rotating
 * the file starts that count again.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace glimbo {

namespace {
struct LogState {
    std::mutex mutex; // the loading worker and the HTTP worker log too
    FILE* file = nullptr;
    std::string path;
    size_t fileBytes = 0;
    size_t limitBytes = Log::kFileLimitBytes;
    int keptFiles = Log::kKeptFiles;
    LogLevel consoleLevel = LogLevel::Info;
    std::function<void(LogLevel, const std::string&)> sink;
};

LogState& state() {
    // Built on first use, so code that logs during static initialisation finds it ready.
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

bool isControl(char ch) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // count as control characters.
    return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f;
}

void openAppending(LogState& s) {
    s.file = std::fopen(s.path.c_str(), "a");
    s.fileBytes = 0;
    // Seeks first because the position of a file opened for appending need not be its end until
    // something is written.
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0) {
        long size = std::ftell(s.file);
        s.fileBytes = size > 0 ? static_cast<size_t>(size) : 0;
    }
}

// glimbo.log.(n-1) -> glimbo.log.n, ..., glimbo.log -> glimbo.log.1, and a fresh glimbo.log.
void rotate(LogState& s) {
    std::fclose(s.file);
    if (s.keptFiles <= 0) {
        std::remove(s.path.c_str());
    } else {
        std::remove((s.path + "." + std::to_string(s.keptFiles)).c_str());
        // Highest number first, so each rename lands on a name just freed: with 3 kept, .3 is
        // removed, .2 becomes .3, .1 becomes .2.
        for (int n = s.keptFiles - 1; n >= 1; --n)
            std::rename((s.path + "." + std::to_string(n)).c_str(),
                        (s.path + "." + std::to_string(n + 1)).c_str());
        std::rename(s.path.c_str(), (s.path + ".1").c_str());
    }
    openAppending(s);
}
} // namespace

std::string Log::printable(std::string_view text, size_t limit) {
    std::string result(text.substr(0, limit));
    for (char& ch : result)
        if (isControl(ch)) ch = '?';
    if (text.size() > limit) result += "...";
    return result;
}

void Log::write(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list can be walked only once, and the text is formatted twice: to measure it, then to
    // fill it.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    // One message is one line: a stray newline from outside input must not forge a second entry.
    for (char& ch : text)
        if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    text = printable(text, kMaxMessageBytes);

    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level >= s.consoleLevel) std::fprintf(stderr, "[glimbo %s] %s\n", levelName(level), text.c_str());
    if (s.file) {
        std::string line = "[" + std::string(levelName(level)) + "] " + text + "\n";
        // An empty file is never rotated, so a line longer than the limit is still written. With a
        // limit of 100, 90 bytes and a line of 20 rotate first.
        if (s.fileBytes > 0 && s.fileBytes + line.size() > s.limitBytes) rotate(s);
        // Checked again because rotate() leaves no file when reopening fails.
        if (s.file && std::fputs(line.c_str(), s.file) >= 0) s.fileBytes += line.size();
        if (s.file) std::fflush(s.file);
    }
    // Runs with the mutex held, which is not recursive, so a sink must not log or call setSink()
    // itself.
    if (s.sink) s.sink(level, text);
}

void Log::openFile(const std::string& path, size_t limitBytes, int keptFiles) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.limitBytes = limitBytes;
    s.keptFiles = keptFiles;
    if (path.empty()) return;
    openAppending(s);
    if (s.file && s.fileBytes >= s.limitBytes) rotate(s);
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
