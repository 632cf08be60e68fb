// The command line every example shares: --headless, --screenshot FILE, --frames N, --content DIR and
// --size WxH, plus the options of one example through `extra` (which answers whether it took an
// argument, advancing `i` past a value it reads).
#pragma once

#include "engine/platform/Application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace glimbo::examples {

struct ExampleOptions {
    Application::Options app;
    std::string content; // the built content beside the examples folder
};

using ExtraOption = std::function<bool(const std::string& arg, int& i, int argc, char** argv)>;

// False (after printing `usage`) when an argument is not understood. Headless runs default to 60 frames.
inline bool parseExampleOptions(int argc, char** argv, const char* title, const char* usage,
                                ExampleOptions& out, const ExtraOption& extra = nullptr) {
    out.content =
        (std::filesystem::path(argv[0]).parent_path() / ".." / "content").lexically_normal().string();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--headless")
            out.app.headless = true;
        else if (arg == "--screenshot" && hasValue)
            out.app.screenshot = argv[++i];
        else if (arg == "--frames" && hasValue)
            out.app.frames = std::atol(argv[++i]);
        else if (arg == "--content" && hasValue)
            out.content = argv[++i];
        else if (arg == "--size" && hasValue &&
                 std::sscanf(argv[++i], "%dx%d", &out.app.width, &out.app.height) == 2) {
        } else if (!extra || !extra(arg, i, argc, argv)) {
            std::fprintf(
                stderr,
                "usage: %s [--headless] [--screenshot FILE] [--frames N] [--content DIR] [--size WxH]\n",
                usage);
            return false;
        }
    }
    if (out.app.headless && out.app.frames < 0) out.app.frames = 60;
    out.app.title = title;
    return true;
}

} // namespace glimbo::examples
