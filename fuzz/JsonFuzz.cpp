// Fuzz target: saved JSON, tables and bridge messages through Json::parse and the tolerant getters.
//
// Every member of every object is read back through each getter under its own name and under a
// name that is not there; a getter must give the fallback for anything it cannot represent. A
// document that parsed must write out (unless nested too deep to write) as text that parses again.
#include "engine/storage/Json.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace glimbo;

namespace {
void readEveryWay(const rapidjson::Value& object, const char* key) {
    const int sentinel = 424242;
    int asInt = Json::getInt(object, key, sentinel);
    int64_t asInt64 = Json::getInt64(object, key, sentinel);
    double asDouble = Json::getDouble(object, key, sentinel);
    Json::getFloat(object, key, sentinel);
    Json::getBool(object, key, false);
    Json::getString(object, key, "fallback");
    const rapidjson::Value* array = Json::getArray(object, key);
    const rapidjson::Value* inner = Json::getObject(object, key);
    fuzz::check(!array || array->IsArray(), "getArray gave a non-array");
    fuzz::check(!inner || inner->IsObject(), "getObject gave a non-object");
    // An integer read is the number truncated toward zero, or the fallback when out of range.
    if (asInt != sentinel)
        fuzz::check(asInt == static_cast<int64_t>(std::trunc(asDouble)), "getInt is not the truncation");
    if (asInt64 != sentinel && std::fabs(asDouble) < 9e15)
        fuzz::check(asInt64 == static_cast<int64_t>(std::trunc(asDouble)), "getInt64 is not the truncation");
}

// Walks the tree with an explicit stack (the parser accepts nesting deeper than our own stack);
// returns the depth of the deepest value, the root being at 0.
size_t readTree(const rapidjson::Value& root) {
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 0}};
    size_t deepest = 0;
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        readEveryWay(*value, "absent member");
        readEveryWay(*value, nullptr);
        if (value->IsObject()) {
            for (const auto& member : value->GetObject()) {
                readEveryWay(*value, member.name.GetString());
                pending.emplace_back(&member.value, depth + 1);
            }
        } else if (value->IsArray()) {
            for (const auto& element : value->GetArray())
                pending.emplace_back(&element, depth + 1);
        }
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document document;
    if (!Json::parse(fuzz::asText(data, size), document, "fuzz input")) return 0;
    size_t depth = readTree(document);

    std::string written = Json::write(document);
    if (depth >= 4096) { // deeper than the writer recurses
        fuzz::check(written.empty(), "a document too deep to write was written");
        return 0;
    }
    fuzz::check(!written.empty(), "a parsed document did not write");
    rapidjson::Document again;
    fuzz::check(Json::parse(written, again, "written again"), "written text does not parse");
    // Not checked: that `again` writes the same text. RapidJSON's fast number reading may miss the
    // nearest double of a long decimal by a unit, so "2626262262260260260260" can come back one unit off.
    return 0;
}
