/*
 * Acts on each word as it comes, so flags already set and values already read stay changed when a
 * later word makes read() return false.
 */
#include "engine/base/CommandLineReader.h"

namespace glimbo {

bool CommandLineReader::read(int argc, const char* const argv[], std::string& error) const {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (auto flag = switches.find(option); flag != switches.end()) {
            *flag->second = true;
        } else if (auto reader = valued.find(option); reader != valued.end()) {
            if (i + 1 >= argc) {
                error = option + " needs a value";
                return false;
            }
            // Takes the next word whatever it looks like, so a value may begin with a dash.
            std::string value = argv[++i];
            if (!reader->second(value)) {
                error = "cannot read " + option + " '" + value + "'";
                return false;
            }
        } else {
            error = "unknown option '" + option + "'";
            return false;
        }
    }
    return true;
}

} // namespace glimbo
