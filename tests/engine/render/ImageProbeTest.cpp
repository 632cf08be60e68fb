// Image::probe: the size of a whole picture without decoding it, and a refusal of anything cut short,
// damaged or not a picture at all (a texture is made from what the probe accepts and decoded later).
#include "engine/render/Image.h"

#include <gtest/gtest.h>

namespace glimbo {
namespace {

TEST(ImageProbeTest, AcceptsWholePicturesOnly) {
    RefPtr<Image> picture = Image::create(3, 5, {10, 20, 30, 255});
    std::vector<uint8_t> png = picture->encodePng(), jpeg = picture->encodeJpeg();
    ASSERT_GT(png.size(), 40u);
    ASSERT_GT(jpeg.size(), 40u);
    auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    std::vector<uint8_t> damaged = png;
    damaged[damaged.size() / 2] ^= 0x55; // inside the pixel data: its checksum no longer matches
    std::vector<uint8_t> padded = jpeg;
    padded.insert(padded.end(), {0, 0, 0, 0}); // some writers leave bytes after the end marker
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool whole;
    };
    const Case cases[] = {
        {"a PNG", png, true},
        {"a JPEG", jpeg, true},
        {"a JPEG with bytes after its end", padded, true},
        {"a PNG without its end chunk", cut(png, png.size() - 12), false},
        {"a PNG cut in its pixels", cut(png, png.size() / 2), false},
        {"a PNG with damaged pixels", damaged, false},
        {"a JPEG cut short", cut(jpeg, jpeg.size() - 10), false},
        {"a PNG signature alone", cut(png, 8), false},
        {"no picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        int width = -1, height = -1;
        bool whole = Image::probe(c.bytes.data(), c.bytes.size(), width, height, c.what);
        EXPECT_EQ(whole, c.whole) << c.what;
        EXPECT_EQ(width, c.whole ? 3 : 0) << c.what;
        EXPECT_EQ(height, c.whole ? 5 : 0) << c.what;
    }
}

} // namespace
} // namespace glimbo
