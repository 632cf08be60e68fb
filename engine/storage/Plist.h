// Property lists (the XML plists that sheet packers and particle editors write) read into RapidJSON
// values, so the game handles a plist's dictionary like any other parsed document.
//
// <dict> becomes an object (keys in file order), <array> an array, <string>, <data> and <date> text
// (data stays base64, as written), <integer> a 64-bit integer, <real> a finite double, <true/> and <false/>
// booleans. The text is outside input: a dictionary key without a value, a number that does not read
// whole, an element that is none of the above or a nesting deeper than kMaxDepth fails the whole text,
// with a log line. Safe on any thread.
#pragma once

#include <rapidjson/document.h>

#include <string_view>

namespace glimbo {

namespace Plist {

inline constexpr int kMaxDepth = 256;

// The plist's root value (the element inside <plist>, or a bare <dict> or <array>) into `out`; on
// failure logs `what` (a file name, say) with the reason, and leaves `out` null.
bool parse(std::string_view xml, rapidjson::Document& out, const char* what = "plist");

} // namespace Plist

} // namespace glimbo
