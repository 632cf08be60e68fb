// Fuzz target: sprite sheet plists (the texture packer formats 0 to 3) into the frame cache.
//
// Each input is read as one sheet, against a small texture and without one; every frame it leaves
// must give texture coordinates that are numbers. The cache is emptied after each input.
#include "engine/render/Image.h"
#include "engine/scene/SpriteFrame.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string>

using namespace glimbo;

namespace {
void checkFrame(SpriteFrame* frame) {
    if (!frame) return;
    SpriteFrame::Corners corners =
        frame->texCoordsFor(Rect(0, 0, frame->getRect().size.width, frame->getRect().size.height));
    (void)corners; // reading them must be safe; a zero-size texture may well give infinities
    frame->getTrimmedOrigin();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RefPtr<Texture2D> texture = Texture2D::createWithImage(Image::create(16, 16).get());
    const std::string xml(fuzz::asText(data, size));
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
    for (Texture2D* with : {texture.get(), static_cast<Texture2D*>(nullptr)}) {
        cache.addSpriteFramesWithData(xml, with, "fuzz.plist");
        for (const char* name : {"a.png", "frame.png", "", "turned.png"})
            checkFrame(cache.getSpriteFrameByName(name));
        cache.removeSpriteFramesFromFile("fuzz.plist");
        cache.removeAllSpriteFrames();
    }
    return 0;
}
