// Plists read into JSON values: every value kind, keys in order, and outside text that is refused
// whole with a reason instead of half read.
#include "engine/storage/Plist.h"

#include "StorageTestSupport.h"
#include "engine/storage/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace glimbo {
namespace {

using test::LogCapture;

TEST(PlistTest, ReadsEveryKindOfValueInFileOrder) {
    // Some values test more than their kind: the spaces around 12 are ignored, and -9000000000
    // does not fit in 32 bits.
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>bubble</string>
    <key>count</key><integer> 12 </integer>
    <key>big</key><integer>-9000000000</integer>
    <key>speed</key><real>1.5e2</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>texture</key><data>H4sIAAAA</data>
    <key>made</key><date>2027-01-05T10:00:00Z</date>
    <key>frames</key><array><dict><key>x</key><integer>1</integer></dict><string>two</string><array/></array>
    <key>empty</key><dict/>
</dict>
</plist>)";
    rapidjson::Document doc;
    ASSERT_TRUE(Plist::parse(xml, doc));
    // Comparing the written text checks the order of the keys too, which looking up members one by
    // one would not. Data and dates arrive as plain strings with their text unchanged, and 1.5e2
    // is written as 150.0.
    EXPECT_EQ(Json::write(doc), R"({"name":"bubble","count":12,"big":-9000000000,"speed":150.0,"on":true,)"
                                R"("off":false,"texture":"H4sIAAAA","made":"2027-01-05T10:00:00Z",)"
                                R"("frames":[{"x":1},"two",[]],"empty":{}})");
}

TEST(PlistTest, ABareDictionaryOrArrayIsARootToo) {
    rapidjson::Document doc;
    ASSERT_TRUE(Plist::parse("<array><integer>3</integer></array>", doc));
    EXPECT_EQ(Json::write(doc), "[3]");
}

TEST(PlistTest, OutsideTextThatIsNoPlistIsRefusedWholeWithItsReason) {
    std::string deep;
    // Counting from 0 up to and including kMaxDepth + 1 opens kMaxDepth + 2 arrays. The second
    // loop closes them all, so the text is valid XML and can be refused only for its depth.
    for (int i = 0; i <= Plist::kMaxDepth + 1; ++i)
        deep += "<array>";
    for (int i = 0; i <= Plist::kMaxDepth + 1; ++i)
        deep += "</array>";
    // Each reason is a fragment to look for in the log. The twenty-digit integer is all digits but
    // too large for 64 bits, so it is refused and not wrapped or clamped.
    const struct {
        std::string xml;
        const char* reason;
    } cases[] = {
        {"<dict><key>a</key>", "not XML"},
        {"<plist version=\"1.0\"></plist>", "no value"},
        {"<dict><key>a</key></dict>", "key 'a' has no value"},
        {"<dict><key>a</key><key>b</key><true/></dict>", "key 'a' has no value"},
        {"<dict><string>a</string><true/></dict>", "element 'string' where a key belongs"},
        {"<dict><key>n</key><integer>12abc</integer></dict>", "bad integer '12abc'"},
        {"<dict><key>n</key><integer>99999999999999999999</integer></dict>", "bad integer"},
        {"<dict><key>n</key><integer></integer></dict>", "bad integer ''"},
        {"<dict><key>r</key><real>1e999</real></dict>", "bad real '1e999'"},
        {"<dict><key>r</key><real>nan</real></dict>", "bad real 'nan'"},
        {"<dict><key>x</key><colour>red</colour></dict>", "unknown element 'colour'"},
        {deep, "nested too deep"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a reason logged by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        rapidjson::Document doc;
        EXPECT_FALSE(Plist::parse(c.xml, doc, "bad.plist")) << c.xml;
        // Values read before the fault must not remain: the document has to be null, not a partly
        // filled object.
        EXPECT_TRUE(doc.IsNull()) << c.xml;
        EXPECT_TRUE(log.mentions("plist bad.plist: ") && log.mentions(c.reason)) << c.xml;
    }
}

} // namespace
} // namespace glimbo
