/*
 * Looks texts up through ConfigLoader and puts a number into them by plain search and replace.
 */
#include "game/minigames/MiniGameText.h"

#include "game/data/ConfigLoader.h"

namespace glimbo::MiniGameText {

std::string text(const char* key, const char* fallback) {
    return ConfigLoader::getInstance()->CFS(key, fallback);
}

std::string format(const char* key, const char* fallback, int value) {
    std::string pattern = text(key, fallback);
    std::string number = std::to_string(value);
    size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern + " " + number;
    // Only the first marker goes: "%d of %d" with 3 gives "3 of %d".
    return pattern.replace(at, 2, number);
}

} // namespace glimbo::MiniGameText
