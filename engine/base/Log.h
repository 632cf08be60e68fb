// One line a message, to stderr and to the log file once one is opened (`<data>/glimbo.log`).
// Messages use printf-style formats, as the game's log lines are written.
//
// A message is one line of plain text whatever it carries: newlines become spaces, other control
// characters (a terminal's escape codes) '?', and it is cut at kMaxMessageBytes. The file is rotated
// when it passes its size limit (glimbo.log -> glimbo.log.1 -> ... up to the kept count, the oldest
// dropped), so hours of play never fill the disk.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace glimbo {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
constexpr size_t kMaxMessageBytes = 2000;
constexpr size_t kFileLimitBytes = 1 << 20;
constexpr int kKeptFiles = 3;

void write(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Outside text (a name from a server, a line of a content file, a word of a script) enters a log
// line through this: control characters as '?', at most `limit` bytes, "..." when it was cut.
std::string printable(std::string_view text, size_t limit = 80);

// Also append every line to this file (the folder must exist). An empty path closes the file.
void openFile(const std::string& path, size_t limitBytes = kFileLimitBytes, int keptFiles = kKeptFiles);
// Lines below this level go to the file only, not to stderr (default: Info).
void setConsoleLevel(LogLevel level);
// Tests capture lines with a sink; it sees every line, whatever the level. Pass nullptr to remove it.
void setSink(std::function<void(LogLevel, const std::string&)> sink);
} // namespace Log

} // namespace glimbo

#define GLIMBO_LOG(...) ::glimbo::Log::write(::glimbo::LogLevel::Info, __VA_ARGS__)
#define GLIMBO_WARN(...) ::glimbo::Log::write(::glimbo::LogLevel::Warning, __VA_ARGS__)
#define GLIMBO_ERROR(...) ::glimbo::Log::write(::glimbo::LogLevel::Error, __VA_ARGS__)
#define GLIMBO_DEBUG(...) ::glimbo::Log::write(::glimbo::LogLevel::Debug, __VA_ARGS__)
