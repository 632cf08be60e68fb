// Reading the text atlas line by line; page textures come from the texture cache when first drawn.
#include "engine/skeleton/Atlas.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>

namespace glimbo {

namespace {

// Removing "\r" as well lets files with Windows line endings parse, and turns a line of nothing
// but blanks into the empty line that ends a page.
std::string trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// atoi's reading, but a number beyond an int is clamped (atoi's overflow is undefined).
int readInt(const std::string& text) {
    // strtoll skips leading blanks and stops at the first character that is not a digit, so " 4,6"
    // reads as 4 and text without a number reads as 0.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// "a, b" to up to two integers; missing ones stay as they were.
void readPair(const std::string& value, int& first, int& second) {
    // "128" sets first and leaves second alone; "2, 4, 6" gives 2 and 4, and the rest is ignored.
    size_t comma = value.find(',');
    first = readInt(value.substr(0, comma));
    if (comma != std::string::npos) second = readInt(value.substr(comma + 1));
}

// Atlases by the exact path they were asked for. The map holds a reference to each, so they stay
// alive until purgeCache even when no skeleton uses them.
std::map<std::string, RefPtr<Atlas>>& cache() {
    static std::map<std::string, RefPtr<Atlas>> atlases;
    return atlases;
}

} // namespace

Texture2D* AtlasPage::texture() {
    // Loading, the wrap mode and the size check happen once a page, since texture_ is set from
    // then on.
    if (!texture_) {
        texture_ = TextureCache::getInstance()->addImage(filePath);
        if (TextureCache::getInstance()->isPlaceholder(texture_.get())) return texture_.get();
        if (repeat) {
            // The current parameters are copied and put back with the wrap modes changed, which
            // keeps the texture's other settings.
            TexParams params = texture_->getTexParameters();
            params.wrapS = params.wrapT = TexParams::kRepeat;
            texture_->setTexParameters(params);
        }
        // The regions were placed by the size the atlas states: another picture puts every part in
        // the wrong place, or outside the picture where nothing is drawn.
        if (texture_->getPixelsWide() != width || texture_->getPixelsHigh() != height)
            GLIMBO_WARN("Atlas page %s is %d x %d pixels, but its atlas says %d x %d: its parts are drawn "
                        "from the wrong places",
                        Log::printable(filePath, 200).c_str(), texture_->getPixelsWide(),
                        texture_->getPixelsHigh(), width, height);
    }
    return texture_.get();
}

// The result is cached under the path as given, so two spellings of one path are read as two
// atlases. A failure is not cached, and the next call reads the file again.
RefPtr<Atlas> Atlas::createFromFile(const std::string& path) {
    auto found = cache().find(path);
    if (found != cache().end()) return found->second;
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    if (text.empty()) {
        GLIMBO_ERROR("Atlas %s: missing or empty", path.c_str());
        return nullptr;
    }
    // Pages lie beside the atlas: "ui/hero.atlas" gives the folder "ui", and a path without a
    // slash gives "".
    size_t slash = path.find_last_of('/');
    RefPtr<Atlas> atlas = createFromText(text, slash == std::string::npos ? "" : path.substr(0, slash), path);
    if (atlas) cache()[path] = atlas;
    return atlas;
}

// Does not use the cache: each call parses a new atlas. When parsing fails, the half-filled one is
// released with the local reference.
RefPtr<Atlas> Atlas::createFromText(const std::string& text, const std::string& folder,
                                    const std::string& what) {
    RefPtr<Atlas> atlas(new Atlas());
    if (!atlas->parse(text, folder, what)) return nullptr;
    return atlas;
}

// Drops the cache's references. An atlas still referenced elsewhere lives on, while the next
// createFromFile for its path reads the file again.
void Atlas::purgeCache() {
    cache().clear();
}

// A line's meaning depends on what is open. With no page open it names a page; with a page but no
// region, "key: value" lines describe the page; once a region is open they describe that region. A
// blank line closes both.
bool Atlas::parse(const std::string& text, const std::string& folder, const std::string& what) {
    std::istringstream lines(text);
    std::string raw;
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        std::string line = trim(raw);
        if (line.empty()) {
            page = nullptr;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (!page) {
            // Pages are allocated one by one because regions keep pointers to them, which must
            // hold while pages_ grows.
            pages_.push_back(std::make_unique<AtlasPage>());
            page = pages_.back().get();
            page->name = line;
            // A page named from outside the atlas's folder ("../", "/etc/...") is refused: it draws the
            // placeholder.
            bool inside = !FileUtils::joinInside(".", line).empty();
            page->filePath = !inside ? "" : folder.empty() ? line : folder + "/" + line;
            continue;
        }
        // A line without a colon starts a region. `region` is taken anew after each push_back,
        // since growth may move the earlier regions; this is also why no pointer to a region is
        // kept during parsing.
        if (colon == std::string::npos) {
            regions_.push_back(AtlasRegion{});
            region = &regions_.back();
            region->name = line;
            region->page = page;
            continue;
        }
        // Splits at the first colon, so a value may contain others.
        std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (!region) {
            if (key == "size")
                readPair(value, page->width, page->height);
            else if (key == "filter")
                page->linearFilter = value.find("Nearest") != 0;
            else if (key == "repeat")
                page->repeat = value != "none";
            continue; // format and anything newer: the GL upload decides those
        }
        // Both spellings mean a quarter turn, which swaps the region's width and height on the
        // page further down.
        if (key == "rotate")
            region->rotate = value == "true" || value == "90";
        else if (key == "xy")
            readPair(value, region->x, region->y);
        else if (key == "size")
            readPair(value, region->width, region->height);
        else if (key == "orig")
            readPair(value, region->originalWidth, region->originalHeight);
        else if (key == "offset")
            readPair(value, region->offsetX, region->offsetY);
        else if (key == "index")
            region->index = readInt(value);
        else
            GLIMBO_WARN("%s:%d: unknown region line \"%s\"", what.c_str(), lineNumber,
                        Log::printable(key).c_str());
    }
    if (pages_.empty()) {
        GLIMBO_ERROR("%s: no page", what.c_str());
        return false;
    }
    // Runs once all lines are read, when the page sizes and region rectangles are final. It warns
    // without rejecting the atlas.
    warnAboutMisplacedRegions(what);
    for (AtlasRegion& r : regions_) {
        // Without an "orig" line the picture counts as untrimmed, so its original size is the
        // packed one.
        if (r.originalWidth == 0) r.originalWidth = r.width;
        if (r.originalHeight == 0) r.originalHeight = r.height;
        // A page without a size divides by 1, which avoids a division by zero.
        float pw = r.page->width > 0 ? static_cast<float>(r.page->width) : 1.0f;
        float ph = r.page->height > 0 ? static_cast<float>(r.page->height) : 1.0f;
        // Sizes are given upright, so a turned region covers height by width. One of 30 x 50 at x
        // = 100 on a page 200 wide spans 50 across: u = 0.5 and u2 = 0.75.
        int spanX = r.rotate ? r.height : r.width, spanY = r.rotate ? r.width : r.height;
        r.u = static_cast<float>(r.x) / pw;
        r.v = static_cast<float>(r.y) / ph;
        // In float: a corner near INT_MAX plus a span would overflow as int.
        r.u2 = (static_cast<float>(r.x) + static_cast<float>(spanX)) / pw;
        r.v2 = (static_cast<float>(r.y) + static_cast<float>(spanY)) / ph;
    }
    return true;
}

// A page without a size, or regions beyond its edges (a size typed wrong), would leave the
// skeleton's parts invisible without a word: one line a page says so.
void Atlas::warnAboutMisplacedRegions(const std::string& what) const {
    for (const auto& page : pages_) {
        if (page->width <= 0 || page->height <= 0) {
            GLIMBO_WARN("%s: page %s has no size (%d x %d), so none of its parts can be placed", what.c_str(),
                        Log::printable(page->name).c_str(), page->width, page->height);
            // Without a size each region would fail the edge test too, so the page gets this one
            // message.
            continue;
        }
        int outside = 0, inPage = 0;
        const AtlasRegion* first = nullptr;
        for (const AtlasRegion& r : regions_) {
            // Compares the page objects, so two pages of the same name are counted apart.
            if (r.page != page.get()) continue;
            ++inPage;
            // Added as long long, as x plus the span could overflow an int. A region may touch the
            // edge: on a page 128 wide, x = 96 with span 32 fits and x = 97 does not.
            long long spanX = r.rotate ? r.height : r.width, spanY = r.rotate ? r.width : r.height;
            if (r.x < 0 || r.y < 0 || r.x + spanX > page->width || r.y + spanY > page->height) {
                if (!first) first = &r;
                ++outside;
            }
        }
        if (first)
            GLIMBO_WARN("%s: %d of the %d parts on page %s lie beyond its %d x %d (the first: %s); they draw "
                        "as nothing or as the wrong picture",
                        what.c_str(), outside, inPage, Log::printable(page->name).c_str(), page->width,
                        page->height, Log::printable(first->name).c_str());
    }
}

// A linear search by exact name. When several regions share a name, the first in the file is
// returned; the pointer is good for as long as the atlas lives.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : regions_)
        if (region.name == name) return &region;
    return nullptr;
}

} // namespace glimbo
