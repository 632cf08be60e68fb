// The plist reader: pugixml for the XML, a recursive walk with a depth limit for the values.
#include "engine/storage/Plist.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string>

namespace glimbo {

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// Outside text in a log line: short.
std::string quoted(const char* text) {
    // strnlen stops at 40 bytes, so a huge text node is never scanned to its end. The byte after
    // the kept part then tells whether anything was cut: 40 bytes or fewer end in the terminator
    // and get a plain closing quote, longer text gets dots.
    std::string shown(text, strnlen(text, 40));
    return "'" + shown + (text[shown.size()] ? "...'" : "'");
}

// strtoll and strtod stop at the first character they cannot use. Only XML whitespace may follow,
// so "12\n" reads as 12 while "12abc" is refused.
bool readsWhole(const char* end) {
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    return *end == '\0';
}

struct Reader {
    Allocator& allocator;
    std::string error;

    // Keeps the first reason given and returns false, so a caller can fail and report in one
    // statement.
    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    bool readInteger(const char* text, rapidjson::Value& out) {
        char* end = nullptr;
        // The conversion sets errno on overflow but does not clear it on success, so a value left
        // from earlier work would refuse a good number.
        errno = 0;
        long long value = std::strtoll(text, &end, 10);
        if (end == text || errno == ERANGE || !readsWhole(end)) return fail("bad integer " + quoted(text));
        out.SetInt64(value);
        return true;
    }

    bool readReal(const char* text, rapidjson::Value& out) {
        char* end = nullptr;
        errno = 0;
        double value = std::strtod(text, &end);
        // strtod accepts "inf" and "nan" as numbers without a range error, hence the separate
        // finite check. Empty text is caught by end == text.
        if (end == text || errno == ERANGE || !readsWhole(end) || !std::isfinite(value))
            return fail("bad real " + quoted(text));
        out.SetDouble(value);
        return true;
    }

    // Fills `out` from one element and calls itself for the children of dicts and arrays. The root
    // is depth 0, so an element at depth 256 still reads and one at 257 fails; the limit bounds
    // the use of the call stack.
    bool read(pugi::xml_node node, rapidjson::Value& out, int depth) {
        if (depth > Plist::kMaxDepth) return fail("nested too deep");
        const char* name = node.name();
        if (std::strcmp(name, "dict") == 0) {
            out.SetObject();
            for (pugi::xml_node key = node.first_child(); key; key = key.next_sibling()) {
                if (key.type() != pugi::node_element) continue;
                if (std::strcmp(key.name(), "key") != 0)
                    return fail("element " + quoted(key.name()) + " where a key belongs");
                pugi::xml_node value = key.next_sibling();
                while (value && value.type() != pugi::node_element)
                    value = value.next_sibling();
                // Two keys in a row mean the first has no value; without this test the second key
                // would be taken for it.
                if (!value || std::strcmp(value.name(), "key") == 0)
                    return fail("key " + quoted(key.child_value()) + " has no value");
                rapidjson::Value item;
                if (!read(value, item, depth + 1)) return false;
                // The key is copied into the document's allocator because the XML tree dies when
                // parse returns. AddMember does not look for duplicates, so a repeated key is
                // stored twice.
                out.AddMember(rapidjson::Value(key.child_value(), allocator), item, allocator);
                // The loop's own step then moves on from the value to the next key.
                key = value;
            }
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            out.SetArray();
            for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
                if (child.type() != pugi::node_element) continue;
                rapidjson::Value item;
                if (!read(child, item, depth + 1)) return false;
                out.PushBack(item, allocator);
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "data") == 0 ||
            std::strcmp(name, "date") == 0) {
            out.SetString(node.child_value(), allocator);
            return true;
        }
        if (std::strcmp(name, "integer") == 0) return readInteger(node.child_value(), out);
        if (std::strcmp(name, "real") == 0) return readReal(node.child_value(), out);
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out.SetBool(name[0] == 't');
            return true;
        }
        return fail("unknown element " + quoted(name));
    }
};

// Gives an empty node when the text has no root element or <plist> holds no element; parse reports
// both as "no value".
pugi::xml_node rootValue(const pugi::xml_document& xml) {
    pugi::xml_node top = xml.document_element();
    if (std::strcmp(top.name(), "plist") != 0) return top;
    for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    return {};
}

} // namespace

bool Plist::parse(std::string_view text, rapidjson::Document& out, const char* what) {
    out.SetNull();
    pugi::xml_document xml;
    pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
    if (!parsed) {
        GLIMBO_WARN("plist %s: not XML (%s at %td)", what, parsed.description(), parsed.offset);
        return false;
    }
    pugi::xml_node root = rootValue(xml);
    if (!root) {
        GLIMBO_WARN("plist %s: no value", what);
        return false;
    }
    // The values are built in the allocator of `out`, so they can be handed to it at the end
    // without a deep copy.
    Reader reader{out.GetAllocator(), {}};
    rapidjson::Value value;
    if (!reader.read(root, value, 0)) {
        GLIMBO_WARN("plist %s: %s", what, reader.error.c_str());
        out.SetNull();
        return false;
    }
    // The cast picks the swap of plain values, which leaves the document's allocator in place; the
    // strings and members just read live there.
    static_cast<rapidjson::Value&>(out).Swap(value);
    return true;
}

} // namespace glimbo
