/*
 * Turns the program's arguments into a GameOptions. Parsing fills in the default data and content
 * folders, then lets the reader go through the arguments with two tables: switches that point at a
 * flag, and valued options whose lambdas store the text and answer whether it will do. Both
 * folders are made absolute after that, so defaults and given ones are treated alike. When parsing
 * fails the options are already partly changed, so they are for use only after it answers true.
 * The usage text is separate from the tables, and a new option needs an entry in both.
 */
#include "game/app/CommandLine.h"

#include "engine/base/Clock.h"
#include "engine/base/CommandLineReader.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace glimbo {

namespace {
// The whole text has to be the number: "12x" is refused because reading stops at the "x", and so
// are an empty text, a leading "+" and a value too big for a long. A minus sign is accepted, which
// is why --frames tests for negatives itself.
bool readLong(const std::string& text, long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// The file layer takes absolute paths only, so a folder given relative to where the program was
// started is fixed here, once, before anything reads or writes in it.
std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) return folder;
    // A folder written with a slash at its end has no file name: "/tmp/pets/" is cut to
    // "/tmp/pets". The root has no relative part and stays "/".
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path.string();
}
} // namespace

std::string CommandLine::usage() {
    return "usage: glimbo [options]\n"
           "  --headless            no window: offscreen GL, silent audio unless --audio-file\n"
           "  --data-dir DIR        saved state, logs and writable files\n"
           "  --content DIR         the content root (default: the built content beside the program)\n"
           "  --frames N            quit after N frames\n"
           "  --script FILE         play an input script, then quit\n"
           "  --screenshot FILE     write the last frame as PNG when the program ends\n"
           "  --seed N              seed the random generator with N instead of the time\n"
           "  --now TIME            start the wall clock at TIME (e.g. 2027-01-05T10:00:00Z)\n"
           "  --trace               print host commands, host answers, saved values and every log line to "
           "stderr\n"
           "  --audio-file FILE     headless: write the mixed sound to a WAV file\n"
           "  --store approve|decline  headless: how the test store answers purchases (default decline)\n"
           "  --server URL          base address of the game, resource and version servers\n"
           "  --skip-welcome        start past the first-start tutorial and without the daily gift window\n"
           "                        (for scripts that test something else)\n"
           "\n"
           "An input script has one command a line ('#' starts a comment):\n"
           "  wait FRAMES, tap X Y, down X Y, move X Y, up X Y, drag X1 Y1 X2 Y2 FRAMES, back,\n"
           "  background, foreground, tilt AX AY AZ, clock +MINUTES, host COMMAND TEXT,\n"
           "  screenshot FILE, quit\n"
           "X and Y are design pixels of the 720 x 1280 screen with the origin at the bottom left\n"
           "and y going up: tap 360 1200 is near the top middle.\n";
}

std::string CommandLine::defaultDataDir() {
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/glimbo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/glimbo";
}

std::string CommandLine::defaultContentDir(const char* argv0) {
    std::error_code error;
    // On Linux this link names the running program, so /opt/glimbo/glimbo finds
    // /opt/glimbo/content from whatever folder it is started in. If the link cannot be read, argv0
    // is taken relative to the current folder.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) program = std::filesystem::absolute(argv0 ? argv0 : "glimbo", error);
    return (program.parent_path() / "content").string();
}

bool CommandLine::parse(int argc, const char* const argv[], GameOptions& options, std::string& error) {
    options.dataDir = defaultDataDir();
    options.contentDir = defaultContentDir(argc > 0 ? argv[0] : nullptr);

    CommandLineReader reader;
    reader.switches = {{"--headless", &options.headless},
                       {"--trace", &options.trace},
                       {"--skip-welcome", &options.skipWelcome},
                       {"--help", &options.help},
                       {"-h", &options.help}};
    // Most of these store the value first and then answer whether it is acceptable, so a refused
    // one may already be in the options. They hold `options` by reference, which is fine because
    // the reader lives only for this call.
    reader.valued = {
        {"--data-dir", [&](const std::string& v) { return options.dataDir = v, !v.empty(); }},
        {"--content", [&](const std::string& v) { return options.contentDir = v, !v.empty(); }},
        {"--frames",
         [&](const std::string& v) { return readLong(v, options.frames) && options.frames >= 0; }},
        {"--script", [&](const std::string& v) { return options.script = v, !v.empty(); }},
        {"--screenshot", [&](const std::string& v) { return options.screenshot = v, !v.empty(); }},
        {"--seed",
         [&](const std::string& v) {
             // Read into a local first, so a refused text leaves options.seed as it was.
             long seed = 0;
             if (!readLong(v, seed)) return false;
             options.seed = seed;
             return true;
         }},
        {"--now", [&](const std::string& v) { return (options.now = Clock::parseUtcTime(v)).has_value(); }},
        {"--audio-file", [&](const std::string& v) { return options.audioFile = v, !v.empty(); }},
        {"--store",
         [&](const std::string& v) {
             options.storeApproves = v == "approve";
             return v == "approve" || v == "decline";
         }},
        {"--server", [&](const std::string& v) { return options.server = v, !v.empty(); }},
    };

    if (!reader.read(argc, argv, error)) return false;
    options.dataDir = absoluteFolder(options.dataDir);
    options.contentDir = absoluteFolder(options.contentDir);
    return true;
}

} // namespace glimbo
