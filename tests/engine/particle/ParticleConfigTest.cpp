// Reading particle plists: the shipped sample, defaults and warnings for missing or wrong-typed
// keys, clamping, and pictures embedded as base64 of gzip data.
#include "engine/particle/ParticleConfig.h"

#include "ParticleTestSupport.h"
#include "engine/particle/EmbeddedImage.h"
#include "engine/render/Image.h"
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace glimbo {
namespace {

// Wraps key and value pairs in a minimal plist envelope. The entries go in unescaped, so they must
// already be well-formed XML.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

TEST(ParticleConfigTest, ReadsEveryKeyOfAFullPlist) {
    ParticleConfig config;
    test::LogCapture log;
    // Climbs out of the fixtures to the shipped particle, so editing exp.plist means updating the
    // numbers below.
    ASSERT_TRUE(ParticleConfig::fromPlistFile(
        std::string(GLIMBO_TEST_FIXTURES) + "/../../content/particles/particle/exp.plist", config));
    EXPECT_TRUE(log.warnings().empty()) << (log.warnings().empty() ? "" : log.warnings().front());
    EXPECT_EQ(config.maxParticles, 40);
    EXPECT_FLOAT_EQ(config.duration, 1);
    EXPECT_EQ(config.mode, ParticleConfig::EmitterMode::Gravity);
    EXPECT_FLOAT_EQ(config.life, 0.9f);
    EXPECT_FLOAT_EQ(config.gravity.y, -60);
    EXPECT_FLOAT_EQ(config.startColor.g, 0.97f);
    EXPECT_FLOAT_EQ(config.endSpinVar, 90);
    EXPECT_FLOAT_EQ(config.sourcePositionVar.x, 12);
    EXPECT_EQ(config.blend, (BlendFunc{770, 1}));
    EXPECT_EQ(config.textureFileName, "exp_star.png");
    // The rate is derived, not read: 40 particles over a life of 0.9 s is about 44.4 a second.
    EXPECT_FLOAT_EQ(config.emissionRate(), 40 / 0.9f);
}

TEST(ParticleConfigTest, MissingAndWrongTypedKeysKeepTheirDefaultsAndAreNamed) {
    ParticleConfig config;
    test::LogCapture log;
    ASSERT_TRUE(ParticleConfig::fromPlistFile(
        std::string(GLIMBO_TEST_FIXTURES) + "/particle/missing_keys.plist", config));
    // Expected values come from a fresh config instead of literals, so this test keeps working
    // when a default changes.
    const ParticleConfig defaults;
    EXPECT_EQ(config.maxParticles, defaults.maxParticles);
    EXPECT_FLOAT_EQ(config.speed, defaults.speed);
    EXPECT_EQ(config.startColor, defaults.startColor);
    EXPECT_FLOAT_EQ(config.life, 0.5f);
    EXPECT_FLOAT_EQ(config.angle, 45);
    EXPECT_FLOAT_EQ(config.gravity.y, -10);
    EXPECT_TRUE(log.mentions("speed"));
    EXPECT_TRUE(log.mentions("startColorRed"));
    EXPECT_TRUE(log.mentions("wrong type for maxParticles"));
    EXPECT_FALSE(log.mentions("maxRadius")) << "radius keys are not needed by a gravity emitter";
}

// Each value is pulled to the nearest allowed one and the text is still accepted: 99999999 becomes
// the cap, a life of -3 and a size of -1 become 0, and a duration of -7 becomes -1, the value that
// means endless emission.
TEST(ParticleConfigTest, OutOfRangeValuesAreClamped) {
    ParticleConfig config;
    test::LogCapture log;
    ASSERT_TRUE(ParticleConfig::fromPlistText(
        plist("<key>maxParticles</key><integer>99999999</integer><key>particleLifespan</key><real>-3</real>"
              "<key>startParticleSize</key><real>-1</real><key>duration</key><real>-7</real>"),
        "clamp", config));
    EXPECT_EQ(config.maxParticles, ParticleConfig::kMaxParticlesCap);
    EXPECT_FLOAT_EQ(config.life, 0);
    EXPECT_FLOAT_EQ(config.emissionRate(), 0) << "no division by a zero life";
    EXPECT_FLOAT_EQ(config.startSize, 0);
    EXPECT_FLOAT_EQ(config.duration, -1);
    EXPECT_TRUE(log.mentions("clamped"));
}

TEST(ParticleConfigTest, TextThatIsNotAPlistIsRefused) {
    ParticleConfig config;
    test::LogCapture log;
    EXPECT_FALSE(ParticleConfig::fromPlistText("<html><body>404</body></html>", "page", config));
    EXPECT_FALSE(ParticleConfig::fromPlistText("<plist><dict><key>angle", "torn", config));
    // One log spans both calls, so this expects one warning for each refusal.
    EXPECT_EQ(log.warnings().size(), 2u);
}

// ---- embedded pictures

std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    // Zero-initialising leaves the allocator fields null, which makes zlib use its own allocator.
    z_stream stream{};
    // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer instead of the
    // zlib wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings given to deflateInit2, so it has to be asked for
    // afterwards. The buffer must hold the whole result, because deflate is called only once.
    std::vector<uint8_t> out(deflateBound(&stream, data.size()) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Trims the buffer to the bytes written; total_out is read before deflateEnd releases the
    // stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Packs three bytes into 24 bits and writes them as four 6-bit letters. Bytes past the end count
// as zero and their letters become '='. A lone 0x4D gives 0x4D0000, whose first two groups are 19
// and 16, so the text is "TQ==".
std::string base64(const std::vector<uint8_t>& data) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = data[i] << 16 | (i + 1 < data.size() ? data[i + 1] << 8 : 0) |
                     (i + 2 < data.size() ? data[i + 2] : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? alphabet[n & 63] : '=';
        // A line is 60 letters plus its newline, hence the 61. As 60 is a multiple of four, the
        // size lands on it exactly; longer texts therefore contain newlines that the decoder has
        // to skip.
        if (out.size() % 61 == 60) out += '\n'; // editors wrap the text
    }
    return out;
}

TEST(EmbeddedImageTest, DecodesBase64OfGzippedPng) {
    RefPtr<Image> source = Image::create(5, 3, {10, 200, 30, 255});
    // The odd pixel sits in the far corner, so a flipped or shifted picture shows up. Its half
    // alpha also reveals premultiplying, which would turn the red of 255 into 128.
    source->setPixel(4, 2, {255, 0, 0, 128});
    RefPtr<Image> image = EmbeddedImage::decode(base64(gzip(source->encodePng())), "test");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->getPixel(0, 0), Color4B(10, 200, 30, 255));
    EXPECT_EQ(image->getPixel(4, 2), Color4B(255, 0, 0, 128));
}

TEST(EmbeddedImageTest, RefusesBrokenDataAndTiffWithALogLine) {
    RefPtr<Image> source = Image::create(2, 2, {1, 2, 3, 255});
    std::string good = base64(gzip(source->encodePng()));
    // Only a header, gzipped below like a real picture, so that unpacking succeeds and the refusal
    // concerns the picture format.
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const std::pair<const char*, std::string> cases[] = {
        {"not base64", "@@@@"},
        {"truncated gzip", good.substr(0, good.size() / 2 / 4 * 4)},
        {"plain PNG, not gzipped", base64(source->encodePng())},
        {"TIFF", base64(gzip(tiff))},
    };
    for (const auto& [what, text] : cases) {
        // A new capture for each case keeps warnings of earlier cases out of the count.
        test::LogCapture log;
        EXPECT_FALSE(EmbeddedImage::decode(text, "bad")) << what;
        EXPECT_EQ(log.warnings().size(), 1u) << what;
    }
}

} // namespace
} // namespace glimbo
