// Tolerant member reads, parsing with a useful log line, and the compact writer.
#include "engine/storage/Json.h"

#include "engine/base/Log.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace glimbo {

namespace {
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key) {
    if (!key || !object.IsObject()) return nullptr;
    auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// Integers come through exactly; a fraction is truncated toward zero; a number out of range is refused.
template <typename Integer> bool readInteger(const rapidjson::Value* member, Integer& out) {
    if (!member || !member->IsNumber()) return false;
    if constexpr (sizeof(Integer) <= sizeof(int)) {
        if (member->IsInt()) {
            out = member->GetInt();
            return true;
        }
    } else if (member->IsInt64()) {
        out = member->GetInt64();
        return true;
    }
    if (!member->IsDouble()) return false; // an integer too large for the type
    double truncated = std::trunc(member->GetDouble());
    // Both limits are powers of two, so the comparison itself is exact.
    constexpr double lowest = static_cast<double>(std::numeric_limits<Integer>::min());
    if (!(truncated >= lowest && truncated < -lowest)) return false;
    out = static_cast<Integer>(truncated);
    return true;
}

// Visits every value below `root` (at depth 0) with a stack of our own, since a parsed document may be
// nested deeper than recursion can follow; stops, returning false, once `visit` returns false.
template <typename Visit> bool visitAll(const rapidjson::Value& root, Visit visit) {
    std::vector<std::pair<const rapidjson::Value*, size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [value, depth] = pending.back();
        pending.pop_back();
        if (!visit(*value, depth)) return false;
        if (value->IsObject())
            for (const auto& member : value->GetObject())
                pending.emplace_back(&member.value, depth + 1);
        else if (value->IsArray())
            for (const auto& element : value->GetArray())
                pending.emplace_back(&element, depth + 1);
    }
    return true;
}

// The writer recurses once a level, the parser does not: deeper than this is left unwritten rather
// than overflowing the stack. Nothing the game writes comes near it.
constexpr size_t kMaxWriteDepth = 4096;
} // namespace

bool Json::parse(std::string_view text, rapidjson::Document& out, const char* what) {
    // Iterative: deeply nested outside input must not exhaust the stack.
    out.Parse<rapidjson::kParseIterativeFlag>(text.empty() ? "" : text.data(), text.size());
    if (out.HasParseError()) {
        GLIMBO_WARN("json: %s does not parse at offset %zu: %s", what, out.GetErrorOffset(),
                    rapidjson::GetParseError_En(out.GetParseError()));
        return false;
    }
    // RapidJSON reads a number beyond the double range (9e308) as infinity, which JSON cannot hold.
    bool finite = visitAll(out, [](const rapidjson::Value& value, size_t) {
        return !value.IsDouble() || std::isfinite(value.GetDouble());
    });
    if (!finite) {
        GLIMBO_WARN("json: %s holds a number beyond the range of a double", what);
        out.SetNull();
        return false;
    }
    return true;
}

int Json::getInt(const rapidjson::Value& object, const char* key, int fallback) {
    int value;
    return readInteger(findMember(object, key), value) ? value : fallback;
}

int64_t Json::getInt64(const rapidjson::Value& object, const char* key, int64_t fallback) {
    int64_t value;
    return readInteger(findMember(object, key), value) ? value : fallback;
}

float Json::getFloat(const rapidjson::Value& object, const char* key, float fallback) {
    return static_cast<float>(getDouble(object, key, fallback));
}

double Json::getDouble(const rapidjson::Value& object, const char* key, double fallback) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsNumber() ? member->GetDouble() : fallback;
}

bool Json::getBool(const rapidjson::Value& object, const char* key, bool fallback) {
    const rapidjson::Value* member = findMember(object, key);
    if (!member) return fallback;
    if (member->IsBool()) return member->GetBool();
    if (member->IsNumber()) {
        double number = member->GetDouble();
        if (number == 0.0 || number == 1.0) return number == 1.0;
    }
    return fallback;
}

std::string Json::getString(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsString() ? std::string(member->GetString(), member->GetStringLength())
                                        : fallback;
}

const rapidjson::Value* Json::getArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsArray() ? member : nullptr;
}

const rapidjson::Value* Json::getObject(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* member = findMember(object, key);
    return member && member->IsObject() ? member : nullptr;
}

std::string Json::write(const rapidjson::Value& value) {
    if (!visitAll(value, [](const rapidjson::Value&, size_t depth) { return depth < kMaxWriteDepth; })) {
        GLIMBO_WARN("json: a value nested deeper than %zu levels is not written", kMaxWriteDepth);
        return "";
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    if (!value.Accept(writer)) {
        GLIMBO_WARN("json: a value cannot be written as JSON (NaN or infinity?)");
        return "";
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace glimbo
