// Fuzz target: stored values read back as typed values.
//
// The save file is outside input too (an old version, a hand-edited file): any text stored under a
// key must read back as a bool, integer, float, double or string without harm, the string exactly as
// stored. Numbers the store writes itself must read back as the same number, and no text reads
// back as a float or double that is not finite.
#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace glimbo;

namespace {
KeyValueStore& store() {
    static KeyValueStore* opened = [] {
        auto* kv = new KeyValueStore(); // lives for the whole run, like the game's own store
        fuzz::check(kv->open(fuzz::scratchFolder() + "/save"), "the store did not open");
        return kv;
    }();
    return *opened;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyValueStore& kv = store();
    const std::string text(fuzz::asText(data, size));
    fuzz::check(kv.setStringForKey("value", text), "a string was not stored");
    kv.getBoolForKey("value", true);
    kv.getIntegerForKey("value", -1);
    fuzz::check(std::isfinite(kv.getFloatForKey("value", -1.0f)), "a text read back as a float not finite");
    fuzz::check(std::isfinite(kv.getDoubleForKey("value", -1.0)), "a text read back as a double not finite");
    fuzz::check(kv.getStringForKey("value") == text, "a string did not read back as stored");

    // The same bytes as a key: any text names its own value.
    fuzz::check(kv.setIntegerForKey(text, 7) && kv.getIntegerForKey(text) == 7,
                "a key did not keep its value");
    fuzz::check(kv.removeKey(text) && !kv.hasKey(text), "a key did not go away");

    if (size >= sizeof(double)) {
        int integer;
        float single;
        double number;
        std::memcpy(&integer, data, sizeof integer);
        std::memcpy(&single, data, sizeof single);
        std::memcpy(&number, data, sizeof number);
        kv.setIntegerForKey("number", integer);
        fuzz::check(kv.getIntegerForKey("number") == integer, "an integer did not read back");
        // A number that is not finite is refused, and a stored one always reads back finite.
        fuzz::check(kv.setFloatForKey("number", single) == std::isfinite(single), "a float was mishandled");
        float singleBack = kv.getFloatForKey("number");
        fuzz::check(std::isfinite(singleBack) && (singleBack == single || !std::isfinite(single)),
                    "a float did not read back");
        fuzz::check(kv.setDoubleForKey("number", number) == std::isfinite(number), "a double was mishandled");
        double numberBack = kv.getDoubleForKey("number");
        fuzz::check(std::isfinite(numberBack) && (numberBack == number || !std::isfinite(number)),
                    "a double did not read back");
    }
    return 0;
}
