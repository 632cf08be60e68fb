// The glimbo program: reads the command line and plays the game on the desktop (DesktopGame.h).
#include "game/app/CommandLine.h"
#include "program/DesktopGame.h"

#include <cstdio>

using namespace glimbo;

int main(int argc, char** argv) {
    GameOptions options;
    std::string error;
    if (!CommandLine::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "glimbo: %s\n\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    return playOnDesktop(options);
}
