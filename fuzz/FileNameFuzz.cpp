// Fuzz target: names from outside (a server's file name, a friend's id) joined to a folder.
//
// The input is the name. Whatever it is, the joined path must lie inside the folder: it starts with
// the folder and a slash, and no component after that is empty, ".", ".." or holds a backslash or a
// control character. A plain name of letters must never be refused.
#include "engine/storage/FileUtils.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>

using namespace glimbo;

namespace {
bool componentsAreSafe(std::string_view rest) {
    if (rest.empty()) return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t slash = rest.find('/', start);
        if (slash == std::string_view::npos) slash = rest.size();
        std::string_view part = rest.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char ch : part)
            if (ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
        start = slash + 1;
    }
    return true;
}

bool isPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(fuzz::asText(data, size));
    const struct {
        const char* folder;
        const char* prefix; // what every accepted path starts with
    } folders[] = {
        {"/data/writable", "/data/writable/"},
        {"/data/writable//", "/data/writable/"},
        {"/", "/"},
        {"relative/folder", "relative/folder/"},
    };
    for (const auto& f : folders) {
        std::string joined = FileUtils::joinInside(f.folder, name);
        if (joined.empty()) {
            fuzz::check(!isPlainName(name), "a plain name was refused");
            continue;
        }
        std::string_view prefix(f.prefix);
        fuzz::check(std::string_view(joined).substr(0, prefix.size()) == prefix, "the path left its folder");
        fuzz::check(componentsAreSafe(std::string_view(joined).substr(prefix.size())),
                    "the path holds an unsafe component");
    }
    fuzz::check(FileUtils::joinInside("", name).empty(), "a name was joined to no folder");
    return 0;
}
