// Fuzz target: PNG and JPEG bytes through Image::probe and Image::initWithImageData.
//
// A picture that decodes must hold exactly width x height pixels of its channels, and reading its
// corners and a point outside must be safe. A picture the probe accepts and the decoder decodes has
// the size the probe read. The decoders refuse oversized pictures themselves; the fuzzer's memory
// limit catches one that does not.
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

using namespace glimbo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image::detectFormat(data, size);
    int probedWidth = 0, probedHeight = 0;
    bool probed = Image::probe(data, size, probedWidth, probedHeight, "fuzz input");
    fuzz::check(probed == (probedWidth > 0 && probedHeight > 0), "the probe's size and answer disagree");
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageData(data, size, "fuzz input")) {
        fuzz::check(!image->isValid(), "a refused picture has a size");
        return 0;
    }
    fuzz::check(image->isValid(), "an accepted picture has no size");
    fuzz::check(image->getChannels() == 3 || image->getChannels() == 4, "neither RGB nor RGBA");
    fuzz::check(image->getData().size() == static_cast<size_t>(image->getWidth()) *
                                               static_cast<size_t>(image->getHeight()) *
                                               static_cast<size_t>(image->getChannels()),
                "the pixels do not fill the picture");
    fuzz::check(!probed || (probedWidth == image->getWidth() && probedHeight == image->getHeight()),
                "the probe read another size than the decoder");
    image->getPixel(0, 0);
    image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
    image->getPixel(image->getWidth(), -1);
    return 0;
}
