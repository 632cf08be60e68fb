// UTF-8 text as the edit box needs it: strict validation, lengths in characters, and cutting on
// character boundaries.
//
// Validation is strict (no overlong forms, no UTF-16 surrogates, nothing above U+10FFFF), because
// text typed into a field ends up in saved games and server requests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glimbo {

namespace Utf8 {
bool isValid(std::string_view text);
// Characters in valid text (for invalid text: the number of lead bytes).
size_t length(std::string_view text);
// The bytes taken by the first `characters` characters (all of them when there are fewer).
size_t bytesOfFirst(std::string_view text, size_t characters);
// Removes the last character of valid text; false when the text is empty.
bool popBack(std::string& text);
} // namespace Utf8

} // namespace glimbo
