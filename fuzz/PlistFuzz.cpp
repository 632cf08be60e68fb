// Fuzz target: plists (a loaded sheet's or a particle's, a fetched one) through Plist::parse.
//
// A text either reads whole, as a value that writes out as JSON and parses again, or is refused
// with a null document; nothing in between.
#include "engine/storage/Json.h"
#include "engine/storage/Plist.h"
#include "fuzz/FuzzSupport.h"

#include <string>

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rapidjson::Document document;
    if (!Plist::parse(fuzz::asText(data, size), document, "fuzz input")) {
        fuzz::check(document.IsNull(), "a refused plist left a value behind");
        return 0;
    }
    std::string written = Json::write(document);
    fuzz::check(!written.empty(), "a parsed plist did not write as JSON");
    rapidjson::Document again;
    fuzz::check(Json::parse(written, again, "written again"),
                "a parsed plist wrote JSON that does not parse");
    return 0;
}
