// File and JSON helpers shared by the content tools.
#include "tools/common/Json.h"

#include "engine/base/Log.h"

#include <filesystem>
#include <fstream>
#include <rapidjson/error/en.h>
#include <sstream>

namespace glimbo::tools {

// Reads and writes whole files and pulls typed values out of JSON objects. readJsonObject() builds
// on readTextFile() and accepts only an object at the top level, which suits jsonString() and
// jsonNumber(), because FindMember needs an object. Those two return the fallback for a missing
// key or a value of another type, without logging.
bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder. The error code is not looked at, because
    // a folder that could not be made shows up as a failed open below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        GLIMBO_ERROR("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

bool readJsonObject(const std::string& path, rapidjson::Document& out) {
    std::string text;
    if (!readTextFile(path, text)) {
        GLIMBO_ERROR("cannot read %s", path.c_str());
        return false;
    }
    out.Parse(text.c_str(), text.size());
    if (out.HasParseError()) {
        GLIMBO_ERROR("%s: JSON error at offset %zu: %s", path.c_str(), out.GetErrorOffset(),
                     rapidjson::GetParseError_En(out.GetParseError()));
        return false;
    }
    if (!out.IsObject()) {
        GLIMBO_ERROR("%s: expected a JSON object", path.c_str());
        return false;
    }
    return true;
}

// The number 12 under the key gives the fallback, not "12".
std::string jsonString(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : fallback;
}

double jsonNumber(const rapidjson::Value& object, const char* key, double fallback) {
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

} // namespace glimbo::tools
