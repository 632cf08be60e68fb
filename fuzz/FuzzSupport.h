// What every fuzz target shares: quiet logs, a scratch folder for the process, and a check that
// stops the run loudly when a parser breaks one of its promises. FuzzSupport.cpp also holds the one
// LLVMFuzzerInitialize of all targets: quiet logs, and FileUtils pointed at the scratch folder.
//
// The targets are built twice: linked with libFuzzer (clang, `make fuzz`), and linked with
// ReplayMain.cpp, which feeds them their seed corpus as an ordinary test. Nothing here depends on
// which of the two drives them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace glimbo::fuzz {

// Lines below Error stay off the console (thousands of inputs a second each warn about something);
// GLIMBO_FUZZ_VERBOSE=1 in the environment keeps them, for reading what one input did.
void quietLogs();

// A fresh folder under /tmp, made on the first call and removed when the process ends.
const std::string& scratchFolder();

// Points FileUtils at `<scratch>/content` (created, empty unless a target writes tables into it) and
// `<scratch>/data`; returns the content folder.
std::string useScratchFiles();
// Writes `text` to `<content>/<name>`, creating folders.
void writeContent(const std::string& name, std::string_view text);

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Aborts with `what` when `holds` is false, so the fuzzer keeps the input and the replay test fails.
void check(bool holds, const char* what);

} // namespace glimbo::fuzz
