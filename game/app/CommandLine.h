// The glimbo program's command line. Every option has a default, so a plain `glimbo` opens the
// window and plays.
#pragma once

#include <optional>
#include <string>

namespace glimbo {

struct GameOptions {
    bool headless = false;
    std::string dataDir;    // saves, logs and writable files; absolute once parsed
    std::string contentDir; // the content root; absolute once parsed
    long frames = -1;       // quit after this many frames; -1 plays on
    std::string script;
    std::string screenshot;
    std::optional<long> seed;
    std::optional<double> now; // seconds since 1970
    bool trace = false;
    std::string audioFile;
    bool storeApproves = false; // the desktop host's test store: approve or decline purchases
    std::string server;
    bool skipWelcome = false; // start past the first-start tutorial, with no daily gift window
    bool help = false;
};

class CommandLine {
public:
    // False with a message naming the option when something cannot be read.
    static bool parse(int argc, const char* const argv[], GameOptions& options, std::string& error);
    static std::string usage();
    // $XDG_DATA_HOME/glimbo, else ~/.local/share/glimbo.
    static std::string defaultDataDir();
    // The built content beside the program.
    static std::string defaultContentDir(const char* argv0);
};

} // namespace glimbo
