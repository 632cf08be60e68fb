// Fuzz target: stored values read back as typed values.
//
// The save file is outside input too (an old version, a hand-edited file): any text stored under a
// key must read back as a bool, integer, float, double or string without harm, the string exactly as
// stored. Numbers the store writes itself must read back as the same number.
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
    kv.getFloatForKey("value", -1.0f);
    kv.getDoubleForKey("value", -1.0);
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
        kv.setFloatForKey("number", single);
        float singleBack = kv.getFloatForKey("number");
        fuzz::check(singleBack == single || (std::isnan(single) && std::isnan(singleBack)),
                    "a float did not read back");
        kv.setDoubleForKey("number", number);
        double numberBack = kv.getDoubleForKey("number");
        fuzz::check(numberBack == number || (std::isnan(number) && std::isnan(numberBack)),
                    "a double did not read back");
    }
    return 0;
}
