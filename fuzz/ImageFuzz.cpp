// Fuzz target: PNG and JPEG bytes through Image::initWithImageData.
//
// A picture that decodes must hold exactly width x height RGBA pixels, and reading its corners and
// a point outside must be safe. The decoders refuse oversized pictures themselves; the fuzzer's
// memory limit catches one that does not.
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image::detectFormat(data, size);
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageData(data, size, "fuzz input")) {
        fuzz::check(!image->isValid(), "a refused picture has a size");
        return 0;
    }
    fuzz::check(image->isValid(), "an accepted picture has no size");
    fuzz::check(image->getData().size() ==
                    static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight()) * 4,
                "the pixels do not fill the picture");
    image->getPixel(0, 0);
    image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    image->getPixel(image->getWidth(), -1);
    return 0;
}
