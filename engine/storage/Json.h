// Small helpers over RapidJSON for the game's tables, saved JSON and bridge messages.
//
// Reads are tolerant, because the text comes from outside (servers, hand-written tables, old saves):
// a missing member, a member of the wrong type or a non-object gives the fallback, quietly; a number
// with a fraction asked for as an integer is truncated toward zero. Writing is compact, with members
// in insertion order, exactly as RapidJSON's Writer prints them.
//
//     Json::Builder message;
//     message.set("functionName", "buy").set("params", message.array(1, "coins"));
//     host.send(message.str()); // {"functionName":"buy","params":[1,"coins"]}
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace glimbo {

namespace Json {

// Parses text into `out`; on failure logs what (e.g. a file name), the error offset and the message.
// Any depth of nesting parses; a number beyond the range of a double (9e308) fails the whole text.
bool parse(std::string_view text, rapidjson::Document& out, const char* what = "JSON text");

int getInt(const rapidjson::Value& object, const char* key, int fallback = 0);
int64_t getInt64(const rapidjson::Value& object, const char* key, int64_t fallback = 0);
float getFloat(const rapidjson::Value& object, const char* key, float fallback = 0.0f);
double getDouble(const rapidjson::Value& object, const char* key, double fallback = 0.0);
// true / false, or the number 1 / 0.
bool getBool(const rapidjson::Value& object, const char* key, bool fallback = false);
std::string getString(const rapidjson::Value& object, const char* key, const std::string& fallback = "");
// The member when it exists and is an array (an object), else nullptr.
const rapidjson::Value* getArray(const rapidjson::Value& object, const char* key);
const rapidjson::Value* getObject(const rapidjson::Value& object, const char* key);

// Compact JSON text; "" (logged) for a value JSON cannot hold, such as NaN, and for one nested more
// than 4096 levels deep (writing recurses; parsing does not).
std::string write(const rapidjson::Value& value);

// Builds one object and owns its memory. Values may be bools, numbers, text, or rapidjson values
// (copied); set() on a key that is already there replaces its value in place.
class Builder {
public:
    Builder() : document_(rapidjson::kObjectType) {}

    template <typename T> Builder& set(std::string_view key, T&& value) {
        rapidjson::Value item = make(std::forward<T>(value));
        rapidjson::Value name(rapidjson::StringRef(key.data(), key.size()));
        auto found = document_.FindMember(name);
        if (found != document_.MemberEnd()) {
            found->value = std::move(item);
        } else {
            name.SetString(key.data(), static_cast<rapidjson::SizeType>(key.size()), allocator());
            document_.AddMember(name, item, allocator());
        }
        return *this;
    }

    // An array of the given items, for set(): message.array(1, "a", true).
    template <typename... Items> rapidjson::Value array(Items&&... items) {
        rapidjson::Value result(rapidjson::kArrayType);
        (result.PushBack(make(std::forward<Items>(items)), allocator()), ...);
        return result;
    }

    const rapidjson::Value& value() const { return document_; }
    std::string str() const { return write(document_); }

private:
    rapidjson::Document::AllocatorType& allocator() { return document_.GetAllocator(); }

    template <typename T> rapidjson::Value make(T&& value) {
        using Plain = std::remove_cvref_t<T>;
        if constexpr (std::is_base_of_v<rapidjson::Value, Plain>)
            return rapidjson::Value(value,
                                    allocator()); // a deep copy: its memory may belong to another document
        else if constexpr (std::is_same_v<Plain, bool>)
            return rapidjson::Value(value);
        else if constexpr (std::is_integral_v<Plain> && std::is_signed_v<Plain>)
            return rapidjson::Value(static_cast<int64_t>(value));
        else if constexpr (std::is_integral_v<Plain>)
            return rapidjson::Value(static_cast<uint64_t>(value));
        else if constexpr (std::is_floating_point_v<Plain>)
            return rapidjson::Value(static_cast<double>(value));
        else {
            std::string_view text(value);
            return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator());
        }
    }

    rapidjson::Document document_;
};

} // namespace Json

} // namespace glimbo
