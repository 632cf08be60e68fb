/*
 * Starts programs with posix_spawnp, leaving a detached thread to wait for each, and judges from
 * the environment whether a display exists.
 */
#include "host/ProgramLauncher.h"

#include "engine/base/Log.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace glimbo {

bool ProgramLauncher::start(const std::string& program, const std::vector<std::string>& arguments) {
    // These pointers borrow the caller's strings, which outlive the spawn call; the list must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error number is returned, not left in errno.
    int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        GLIMBO_WARN("could not start %s (error %d)", program.c_str(), error);
        return false;
    }
    // Reap it when it ends, so that no zombie is left behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool ProgramLauncher::hasDesktopSession() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as absent.
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace glimbo
