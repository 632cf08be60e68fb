// The parsed plists of the game by name, kept for the run: the dictionary of each (as a RapidJSON
// document, see engine/storage/Plist.h) and the folder its file lies in, for the files it names
// beside it.
//
// The cache is the main thread's. The loading worker reads and parses plists with read(), which
// touches no cache, and hands them over; the main thread adds them (add).
#pragma once

#include "engine/base/Singleton.h"

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <string>

namespace glimbo {

struct PlistEntry {
    rapidjson::Document dictionary;
    std::string folder; // of the file's full path, up to and with its last "/"
};

class PlistCacheUtil {
public:
    static PlistCacheUtil* getInstance();

    // The cached entry, else the file read, parsed and kept; null (logged) when it cannot be had.
    const PlistEntry* addPlist(const std::string& name);
    // An entry read elsewhere joins the cache; one cached under the name already stays. Null for none.
    const PlistEntry* add(const std::string& name, std::unique_ptr<PlistEntry> entry);
    const PlistEntry* getPlist(const std::string& name) const;

    // Reads and parses the plist a name resolves to through the search paths; null (logged) when it
    // is missing or no plist. Any thread.
    static std::unique_ptr<PlistEntry> read(const std::string& name);

private:
    friend class Singleton<PlistCacheUtil>;
    PlistCacheUtil() = default;
    std::map<std::string, std::unique_ptr<PlistEntry>> entries_;
};

} // namespace glimbo
