// A text atlas: the pages (pictures) a skeleton's part images are packed into, and the named regions.
//
// The text lists each page by its file name followed by "key: value" lines (size, format, filter,
// repeat), then its regions: a name line, then indented lines (rotate, xy, size, orig, offset, index).
// A blank line starts the next page. A region stored with "rotate: true" sits in the page turned 90
// degrees clockwise; its size is still given upright. Page textures are loaded on first use, so an atlas
// can be read (and a skeleton posed and measured) without a GL context.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace glimbo {

struct AtlasPage {
    std::string name;     // as written in the atlas
    std::string filePath; // the name joined to the atlas's folder, for the texture cache
    int width = 0, height = 0;
    bool linearFilter = true;
    bool repeat = false;

    // The page's texture, loaded through the texture cache on the first call (the placeholder if missing).
    Texture2D* texture();

private:
    RefPtr<Texture2D> texture_;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int x = 0, y = 0;          // top-left corner in the page, pixels
    int width = 0, height = 0; // the packed (possibly trimmed) picture, upright
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0; // of the packed picture inside the original, from its bottom left
    bool rotate = false;
    int index = -1;
    float u = 0, v = 0, u2 = 0, v2 = 0; // the page rectangle it covers, 0..1, v down
};

class Atlas : public Ref {
public:
    // Read through FileUtils; null (logged) when the file is missing or holds no page. Shared: the same
    // path answers the same atlas until purgeCache.
    static RefPtr<Atlas> createFromFile(const std::string& path);
    // `folder` is joined to each page's name ("" for none).
    static RefPtr<Atlas> createFromText(const std::string& text, const std::string& folder,
                                        const std::string& what = "atlas");
    static void purgeCache();

    const AtlasRegion* findRegion(const std::string& name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }

private:
    Atlas() = default;
    bool parse(const std::string& text, const std::string& folder, const std::string& what);
    void warnAboutMisplacedRegions(const std::string& what) const;

    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::vector<AtlasRegion> regions_;
};

} // namespace glimbo
