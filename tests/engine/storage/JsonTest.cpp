// Tolerant reads of outside JSON, parse failures that say where, and the exact compact text we send.
#include "engine/storage/Json.h"

#include "StorageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace glimbo {
namespace {

using test::LogCapture;

// Pins down how the Json helpers read values of unexpected types, report bad text and write
// compact output. The read tests share this sample, parsed afresh for each test, and ask for its
// members through typed getters that return a fallback when the value does not fit. The parse
// tests feed in broken, out-of-range or very deep text and count the log lines. The write tests
// compare exact strings, from a Builder or from a parsed document, and check that what cannot be
// written gives an empty string.
constexpr const char* kSample = R"({
    "int": 5, "fraction": 3.9, "negativeFraction": -3.9, "text": "7", "yes": true, "no": false,
    "null": null, "list": [1, 2], "table": {"a": 1}, "huge": 1e20, "one": 1, "zero": 0, "two": 2,
    "exact64": 9007199254740993, "beyondInt": 3000000000, "unsigned64": 18446744073709551615
})";

class JsonReadTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test reads from a
    // document that did not parse.
    void SetUp() override { ASSERT_TRUE(Json::parse(kSample, doc)); }
    rapidjson::Document doc;
};

struct IntCase {
    const char* key;
    int64_t asInt;   // Json::getInt with fallback -1
    int64_t asInt64; // Json::getInt64 with fallback -1
};

TEST_F(JsonReadTest, IntegersAreExactTruncatedOrTheFallback) {
    // Fractions are cut toward zero, so -3.9 gives -3. 3000000000 is above the int limit of
    // 2147483647 and fits only getInt64. 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so a detour through double would return a number one lower. 1e20 and 2^64 - 1 exceed even
    // int64_t.
    const IntCase cases[] = {
        {"int", 5, 5},
        {"fraction", 3, 3},
        {"negativeFraction", -3, -3},
        {"text", -1, -1},
        {"yes", -1, -1},
        {"null", -1, -1},
        {"list", -1, -1},
        {"table", -1, -1},
        {"missing", -1, -1},
        {"huge", -1, -1},
        {"beyondInt", -1, 3000000000},
        {"exact64", -1, 9007199254740993},
        {"unsigned64", -1, -1},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(Json::getInt(doc, c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(Json::getInt64(doc, c.key, -1), c.asInt64) << c.key;
    }
}

TEST_F(JsonReadTest, OtherTypesReadTolerantly) {
    EXPECT_EQ(Json::getDouble(doc, "fraction", -1), 3.9);
    EXPECT_EQ(Json::getDouble(doc, "int", -1), 5.0);
    EXPECT_EQ(Json::getDouble(doc, "text", -1), -1.0);
    EXPECT_EQ(Json::getFloat(doc, "fraction", -1), 3.9f);
    EXPECT_EQ(Json::getFloat(doc, "null", 0.5f), 0.5f);

    // Reading each key with both fallbacks separates a real value from a fallback: "two" follows
    // the fallback, while 1 and 0 count as true and false.
    const struct {
        const char* key;
        bool withFalse; // fallback false
        bool withTrue;  // fallback true
    } bools[] = {{"yes", true, true},  {"no", false, false},  {"one", true, true},     {"zero", false, false},
                 {"two", false, true}, {"text", false, true}, {"missing", false, true}};
    for (const auto& c : bools) {
        EXPECT_EQ(Json::getBool(doc, c.key, false), c.withFalse) << c.key;
        EXPECT_EQ(Json::getBool(doc, c.key, true), c.withTrue) << c.key;
    }

    EXPECT_EQ(Json::getString(doc, "text", "fb"), "7");
    EXPECT_EQ(Json::getString(doc, "int", "fb"), "fb");
    EXPECT_EQ(Json::getString(doc, "missing"), "");

    // The addresses are compared: the getter returns a pointer into the document, not a copy, so
    // it must not be used after the document is gone.
    EXPECT_EQ(Json::getArray(doc, "list"), &doc["list"]);
    EXPECT_EQ(Json::getArray(doc, "table"), nullptr);
    EXPECT_EQ(Json::getObject(doc, "table"), &doc["table"]);
    EXPECT_EQ(Json::getObject(doc, "list"), nullptr);
    EXPECT_EQ(Json::getObject(doc, "missing"), nullptr);
}

TEST_F(JsonReadTest, ANonObjectOrNullKeyGivesTheFallback) {
    // RapidJSON asserts when a member is looked up on a value that is not an object, so the
    // getters have to check the type first. "0" is not taken as an index into the list either.
    const rapidjson::Value& list = doc["list"];
    EXPECT_EQ(Json::getInt(list, "0", 4), 4);
    EXPECT_EQ(Json::getString(doc["int"], "x", "fb"), "fb");
    EXPECT_EQ(Json::getBool(doc["null"], "x", true), true);
    EXPECT_EQ(Json::getArray(list, "x"), nullptr);
    EXPECT_EQ(Json::getInt(doc, nullptr, 4), 4);
}

TEST(JsonParseTest, AFailureReturnsFalseAndLogsWhereAndWhy) {
    // Offsets count from zero and point at the character that cannot be accepted: in {"a":1,} the
    // closing brace after the comma is character 7, and in "[1] 2" the stray 2 is character 4.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"a":1,})", "offset 7"}, {"", "offset 0"}, {R"({"a": tru})", "offset 9"}, {"[1] 2", "offset 4"}};
    for (const auto& c : cases) {
        LogCapture logs;
        rapidjson::Document doc;
        EXPECT_FALSE(Json::parse(c.text, doc, "shop.json")) << c.text;
        EXPECT_EQ(logs.count(LogLevel::Warning, "shop.json"), 1) << c.text;
        EXPECT_EQ(logs.count(LogLevel::Warning, c.where), 1) << c.text;
    }
}

TEST(JsonParseTest, ANumberBeyondTheDoubleRangeIsRefusedAsItCouldNotBeWrittenBack) {
    // The largest double is about 1.797e308, so both numbers overflow; the second sits deep in the
    // text, and the document must still end up null rather than half filled.
    for (const char* text : {"9e308", R"({"a": [1, {"b": -2e308}]})"}) {
        LogCapture logs;
        rapidjson::Document doc;
        EXPECT_FALSE(Json::parse(text, doc, "save.json")) << text;
        EXPECT_TRUE(doc.IsNull()) << text;
        EXPECT_EQ(logs.count(LogLevel::Warning, "beyond the range of a double"), 1) << text;
    }
    // Values just inside both ends of the range still pass, and come back as the same text.
    rapidjson::Document largest;
    ASSERT_TRUE(Json::parse("[1.7e308, 5e-324]", largest));
    EXPECT_EQ(Json::write(largest), "[1.7e308,5e-324]");
}

TEST(JsonParseTest, DeepNestingIsParsedWithoutRecursion) {
    // 200000 nested arrays would take a stack frame per level in a recursive parser and could
    // exhaust the stack.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    rapidjson::Document doc;
    EXPECT_TRUE(Json::parse(deep, doc));
    EXPECT_TRUE(doc.IsArray());
}

TEST(JsonWriteTest, TheBuilderWritesCompactTextInInsertionOrder) {
    Json::Builder message;
    message.set("functionName", "x").set("params", message.array(1, "a"));
    EXPECT_EQ(message.str(), R"({"functionName":"x","params":[1,"a"]})");

    Json::Builder inner;
    inner.set("ok", true);
    Json::Builder all;
    // The last set("z", 3) drops the -2 but keeps its place, so z still comes first in the text.
    all.set("z", -2)
        .set("a", 1.5)
        .set("s", std::string("q\"b\\s\n"))
        .set("u", 4000000000u)
        .set("inner", inner.value())
        .set("empty", all.array())
        .set("z", 3); // replaces in place
    EXPECT_EQ(all.str(), R"({"z":3,"a":1.5,"s":"q\"b\\s\n","u":4000000000,"inner":{"ok":true},"empty":[]})");
}

TEST(JsonWriteTest, WritingAParsedDocumentKeepsItsOrder) {
    rapidjson::Document doc;
    ASSERT_TRUE(Json::parse(R"( { "b" : [ 1 , 2.0 , null ] , "a" : { } } )", doc));
    // b stays ahead of a, so members are not sorted, and 2.0 keeps its fraction and does not turn
    // into 2.
    EXPECT_EQ(Json::write(doc), R"({"b":[1,2.0,null],"a":{}})");
}

TEST(JsonWriteTest, NestingDeeperThanTheWriterCanRecurseIsRefusedWithALogLine) {
    const struct {
        size_t depth;
        bool written;
    } cases[] = {{4096, true}, {4097, false}, {200000, false}};
    for (const auto& c : cases) {
        std::string text = std::string(c.depth, '[') + std::string(c.depth, ']');
        rapidjson::Document doc;
        // Every depth must parse, because the limit applies to writing alone.
        ASSERT_TRUE(Json::parse(text, doc)) << c.depth;
        // Created after the parse, so only lines logged by the write are counted.
        LogCapture logs;
        EXPECT_EQ(Json::write(doc), c.written ? text : "") << c.depth;
        EXPECT_EQ(logs.count(LogLevel::Warning, "nested deeper"), c.written ? 0 : 1) << c.depth;
    }
}

TEST(JsonWriteTest, NotANumberIsRefusedWithALogLine) {
    LogCapture logs;
    Json::Builder builder;
    // JSON has no form for NaN. The whole result becomes empty, so no cut-off object can be sent,
    // and set and str together log one warning.
    builder.set("bad", std::nan(""));
    EXPECT_EQ(builder.str(), "");
    EXPECT_EQ(logs.count(LogLevel::Warning), 1);
}

} // namespace
} // namespace glimbo
