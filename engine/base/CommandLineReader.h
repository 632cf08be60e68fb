// Reads a program's command line: switches that stand alone and options that take the next word as
// their value. The game and the game server both read theirs with it.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace glimbo {

struct CommandLineReader {
    // A switch sets its flag.
    std::map<std::string, bool*> switches;
    // An option reads its value and answers whether it could.
    std::map<std::string, std::function<bool(const std::string&)>> valued;

    // False with a message naming the option when one is unknown, lacks its value or cannot be read.
    bool read(int argc, const char* const argv[], std::string& error) const;
};

} // namespace glimbo
