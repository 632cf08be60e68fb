// Label measurement and wrapping: a small hand-made bitmap font whose glyphs are plain boxes, and
// the TrueType label against its own line metrics.
#include "tests/engine/render/GLTestFixture.h"
#include "tests/support/TempDir.h"

#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

#include <filesystem>
#include <fstream>

namespace glimbo::testing {
namespace {

// Letters 'a' and 'b' 10 px wide (advance 12), space advance 6, line height 20; "ab" kerns by -2.
// 'a' is red and 'b' blue in the page.
std::string writeFont(const std::string& folder) {
    // The boxes lie where the char lines below say: 'a' at x 0 and 'b' at x 16, each 10 by 14,
    // with six transparent columns between them. Change a box and its char line together.
    RefPtr<Image> page = Image::create(32, 16, {0, 0, 0, 0});
    page->fillRect(0, 0, 10, 14, {255, 0, 0, 255});
    page->fillRect(16, 0, 10, 14, {0, 0, 255, 255});
    page->saveToFile(folder + "/boxes.png");
    // The stream is a local, so it is flushed and closed on return; a caller that loads the path
    // finds the whole file.
    std::ofstream fnt(folder + "/boxes.fnt");
    fnt << "info face=\"Boxes\" size=16\ncommon lineHeight=20 base=16 scaleW=32 scaleH=16 pages=1\n"
           "page id=0 file=\"boxes.png\"\nchars count=3\n"
           "char id=97 x=0 y=0 width=10 height=14 xoffset=1 yoffset=2 xadvance=12 page=0\n"
           "char id=98 x=16 y=0 width=10 height=14 xoffset=1 yoffset=2 xadvance=12 page=0\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n"
           "kernings count=1\nkerning first=97 second=98 amount=-2\n";
    return folder + "/boxes.fnt";
}

class LabelTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Emptied before the font is written, so that no configuration kept from an earlier test
        // stands in for this one's file.
        BMFontConfiguration::purgeCache();
        font_ = writeFont(folder_.path());
    }
    test::TempDir folder_;
    std::string font_;
};

// A line is as wide as its advances plus kerning, so "ab" is 12 + 12 - 2 = 22, and the height is
// 20 per line. A wrap width of 0 means no wrapping; with one set, the label takes that width
// rather than its longest line's: "aa aa" needs 54 but the label is 60 wide.
TEST_F(LabelTest, BitmapLabelMeasuresItsLinesAndWraps) {
    struct Case {
        const char* text;
        float width;
        Size size;
        size_t lines;
    };
    // At 40 px three letters fit (36) and a fourth does not (48), so six letters make two lines.
    // Empty text still counts as one line, 20 high and 0 wide.
    const Case cases[] = {
        {"a", 0, {12, 20}, 1},       {"ab", 0, {22, 20}, 1},        // kerning -2
        {"aa aa", 0, {54, 20}, 1},                                  // 12 + 12 + 6 + 12 + 12
        {"aa\naaa", 0, {36, 40}, 2}, {"aa aa aa", 60, {60, 40}, 2}, // "aa aa" fits in 60, the last word wraps
        {"aaaaaa", 40, {40, 40}, 2}, // a word wider than the line breaks between letters
        {"", 0, {0, 20}, 1},
    };
    for (const Case& c : cases) {
        RefPtr<LabelBMFont> label = LabelBMFont::create(c.text, font_, c.width);
        EXPECT_EQ(label->getContentSize(), c.size) << '"' << c.text << '"';
        EXPECT_EQ(label->getLineCount(), c.lines) << '"' << c.text << '"';
    }
}

// A bad number costs its own entry or field, not the whole font. Converting an out-of-range float
// to an integer is undefined in C++, so such values must be caught first: ids 1e30 and -3 go, as
// do the kernings with -5 or nan, while 67.9 is in range and becomes 67.
TEST_F(LabelTest, FontNumbersOutsideTheirRangeAreRefusedNotConverted) {
    RefPtr<BMFontConfiguration> config = BMFontConfiguration::parse(
        "common lineHeight=nan base=1\n"
        "char id=1e30 x=0 y=0 width=4 height=4 xadvance=5\n"
        "char id=-3 x=0 y=0 width=4 height=4 xadvance=5\n"
        "char id=66 x=0 y=0 width=4 height=4 xadvance=5 page=1e20\n"
        "char id=67.9 x=0 y=0 width=4 height=4 xadvance=5 page=2\n"
        "kerning first=-5 second=66 amount=3\nkerning first=66 second=nan amount=4\n"
        "kerning first=66 second=67 amount=-1\n",
        folder_ / "broken.fnt");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->lineHeight, 16);
    std::vector<uint32_t> ids;
    for (const auto& glyph : config->glyphs)
        ids.push_back(glyph.first);
    EXPECT_EQ(ids, (std::vector<uint32_t>{66, 67}));
    EXPECT_EQ(config->glyphs.at(66).page, -1); // drawn with the placeholder
    EXPECT_EQ(config->glyphs.at(67).page, 2);
    EXPECT_EQ(config->kernings.size(), 1u);
    EXPECT_EQ(config->kerning(66, 67), -1);
}

TEST_F(LabelTest, APageNamedOutsideTheFontsFolderIsNotRead) {
    // A real picture beside the folder: only a page that climbs out of it could reach it.
    ASSERT_TRUE(Image::create(4, 4, {1, 2, 3, 255})->saveToFile(folder_.path() + "/outside.png"));
    // The folder has to exist for "../outside.png" to resolve from inside it; without it the
    // picture could not be opened and the test would prove nothing.
    std::filesystem::create_directories(folder_.path() + "/fonts");
    for (const char* page : {"../outside.png", "/etc/passwd"}) {
        RefPtr<BMFontConfiguration> config =
            BMFontConfiguration::parse(std::string("common lineHeight=20 base=16\npage id=0 file=\"") + page +
                                           "\"\nchar id=97 x=0 y=0 width=4 height=4 xadvance=5 page=0\n",
                                       folder_.path() + "/fonts/climb.fnt");
        ASSERT_TRUE(config);
        // The refused page keeps its slot, filled with the placeholder, so page numbers in the
        // char lines still index the list.
        ASSERT_EQ(config->pages.size(), 1u) << page;
        EXPECT_EQ(config->pages[0].get(), TextureCache::getInstance()->getPlaceholder()) << page;
    }
}

TEST_F(LabelTest, MissingCharactersAreSkippedWithOneLogLine) {
    logLines_.clear();
    // The escape \xA9 ends at z because z is no hex digit; a letter from a to f there would be
    // read as part of it.
    RefPtr<LabelBMFont> label =
        LabelBMFont::create("a\xC3\xA9z a\xC3\xA9z", font_); // é and z are not in the font
    EXPECT_EQ(label->getContentSize().width, 12 + 6 + 12);
    int reportsOfE = 0;
    for (const std::string& line : logLines_)
        if (line.find("U+00E9") != std::string::npos) ++reportsOfE;
    EXPECT_EQ(reportsOfE, 1);
}

TEST_F(LabelTest, BitmapGlyphsAreDrawnWhereTheAlignmentPutsThem) {
    for (TextAlignment alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        RefPtr<LabelBMFont> label = LabelBMFont::create("b", font_, 100, alignment);
        label->setAnchorPoint({0, 0});
        label->setPosition(100, 600);
        label->setScale(2);
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(label);
        RefPtr<Image> frame = drawFrame(scene);
        // The line is 12 wide in a label of 100, which leaves 88 to spare: all of it goes on the
        // left for Right, half of it for Center.
        float left = alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Center ? 44 : 88;
        // The glyph box: x from left + 1 (xoffset) for 10 px; y from the line top - 2 down 14 px.
        Vec2 glyphCentre(100 + (left + 1 + 5) * 2, 600 + (20 - 2 - 7) * 2);
        EXPECT_TRUE(near(designPixel(*frame, glyphCentre), {0, 0, 255, 255})) << static_cast<int>(alignment);
        // 30 design px is 15 font px from the centre, well past the glyph's half width of 5, so
        // the background shows.
        EXPECT_TRUE(near(designPixel(*frame, glyphCentre + Vec2(30, 0)), {0, 0, 0, 255}))
            << static_cast<int>(alignment);
    }
}

TEST_F(LabelTest, MissingFontShowsPlaceholderBoxesAndALogLine) {
    logLines_.clear();
    RefPtr<LabelBMFont> label = LabelBMFont::create("abc", "/no/font.fnt");
    EXPECT_TRUE(logged("/no/font.fnt"));
    EXPECT_GT(label->getContentSize().width, 0);
    label->setPosition(360, 640);
    label->setScale(4);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(label);
    RefPtr<Image> frame = drawFrame(scene);
    Vec2 firstBox = label->convertToWorldSpace({6, 8});
    EXPECT_TRUE(near(designPixel(*frame, firstBox), {255, 0, 255, 255}));
}

TEST_F(LabelTest, TrueTypeLabelIsAsTallAsItsLinesAndWrapsAtTheWidth) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    RefPtr<LabelTTF> one = LabelTTF::create("Nibby", font, 32);
    RefPtr<LabelTTF> two = LabelTTF::create("Nibby\nNibby", font, 32);
    Size single = one->getContentSize();
    EXPECT_GT(single.width, 32 * 2);
    EXPECT_NEAR(single.height, 37, 3); // DejaVu's line height at 32 px
    EXPECT_NEAR(two->getContentSize().height, 2 * single.height, 1);
    EXPECT_NEAR(two->getContentSize().width, single.width, 1);

    // One and a half words of width hold one word but not two with a space, so three words make
    // three lines.
    RefPtr<LabelTTF> wrapped = LabelTTF::create("Nibby Nibby Nibby", font, 32, single.width * 1.5f);
    EXPECT_EQ(wrapped->getContentSize().width, std::ceil(single.width * 1.5f));
    EXPECT_NEAR(wrapped->getContentSize().height, 3 * single.height, 1);

    // The text is drawn in its colour inside its box, and nothing is drawn outside it.
    one->setColor({0, 255, 0});
    one->setPosition(360, 640);
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(one);
    RefPtr<Image> frame = drawFrame(scene);
    int green = 0, outside = 0;
    for (int y = 0; y < frame->getHeight(); ++y)
        for (int x = 0; x < frame->getWidth(); ++x) {
            Color4B p = frame->getPixel(x, y);
            if (p.g < 60) continue;
            // Takes the pixel's centre, doubles it to design units and flips y, since image rows
            // count down from the top: in a frame H high, pixel (0, 0) becomes (1, 2H - 1).
            Vec2 design((x + 0.5f) * 2, (frame->getHeight() - y - 0.5f) * 2);
            if (one->getBoundingBox().containsPoint(design))
                ++green;
            else
                ++outside;
        }
    // Without this lower bound a label that drew nothing would also pass the check for pixels
    // outside.
    EXPECT_GT(green, 50);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace glimbo::testing
