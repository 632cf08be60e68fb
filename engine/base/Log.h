// One line a message, to stderr and to the log file once one is opened (`<data>/glimbo.log`).
// Messages use printf-style formats, as the game's log lines are written.
#pragma once

#include <functional>
#include <string>

namespace glimbo {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
void write(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Also append every line to this file (the folder must exist). An empty path closes the file.
void openFile(const std::string& path);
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
