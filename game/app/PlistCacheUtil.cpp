// The plist cache.
#include "game/app/PlistCacheUtil.h"

#include "engine/storage/FileUtils.h"
#include "engine/storage/Plist.h"

namespace glimbo {

PlistCacheUtil* PlistCacheUtil::getInstance() {
    return Singleton<PlistCacheUtil>::get();
}

std::unique_ptr<PlistEntry> PlistCacheUtil::read(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(name);
    if (path.empty()) return nullptr;
    auto entry = std::make_unique<PlistEntry>();
    if (!Plist::parse(files->getStringFromFile(path), entry->dictionary, name.c_str())) return nullptr;
    // "/res/ui/a.plist" gives "/res/ui/"; a path without a slash gives an empty folder, since npos
    // + 1 wraps to 0.
    entry->folder = path.substr(0, path.rfind('/') + 1);
    return entry;
}

// The cache is checked first, so even a null entry returns what is cached under the name. A
// duplicate is freed on return, and pointers handed out earlier stay valid.
const PlistEntry* PlistCacheUtil::add(const std::string& name, std::unique_ptr<PlistEntry> entry) {
    if (const PlistEntry* cached = getPlist(name)) return cached;
    if (!entry) return nullptr;
    return entries_.emplace(name, std::move(entry)).first->second.get();
}

const PlistEntry* PlistCacheUtil::addPlist(const std::string& name) {
    // A failed read is not remembered, so the next call tries the file again.
    if (const PlistEntry* cached = getPlist(name)) return cached;
    return add(name, read(name));
}

const PlistEntry* PlistCacheUtil::getPlist(const std::string& name) const {
    auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : found->second.get();
}

} // namespace glimbo
