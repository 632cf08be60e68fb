// Starts a desktop helper program (the URL opener, the notifier) with an argument list, never
// through a shell, and does not wait for it.
#pragma once

#include <string>
#include <vector>

namespace glimbo {

class ProgramLauncher {
public:
    // False (logged) when the program could not be started.
    static bool start(const std::string& program, const std::vector<std::string>& arguments);
    // Whether a desktop session is there to show windows and notifications.
    static bool hasDesktopSession();
};

} // namespace glimbo
