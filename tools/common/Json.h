// Reading the small JSON recipes the content tools take (font recipes, sheet lists) with RapidJSON.
#pragma once

#include <rapidjson/document.h>
#include <string>

namespace glimbo::tools {

// Parses the whole file; logs and returns false when it cannot be read or is not a JSON object.
bool readJsonObject(const std::string& path, rapidjson::Document& out);

std::string jsonString(const rapidjson::Value& object, const char* key, const std::string& fallback = "");
double jsonNumber(const rapidjson::Value& object, const char* key, double fallback);

// Whole file as text; false when it cannot be read.
bool readTextFile(const std::string& path, std::string& out);
// Writes the text, creating the folders on the way; false (and a log line) on failure.
bool writeTextFile(const std::string& path, const std::string& text);

} // namespace glimbo::tools
