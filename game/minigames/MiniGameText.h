// The texts, fonts and text colour the mini-game screens share.
#pragma once

#include "engine/base/Math.h"

#include <string>

namespace glimbo::MiniGameText {

inline constexpr const char* kCaptionFont = "fonts/font.fnt";
inline constexpr const char* kMessageFont = "fonts/font_fotuna.fnt";
inline constexpr Color3B kTextColor{247, 255, 215};

// The text table's entry for `key`, or the built-in English when the table lacks it.
std::string text(const char* key, const char* fallback);
// The entry with `value` in place of its first "%d". The table is data, so it is never handed to
// printf: any other % sign stays as it is, and an entry without "%d" gets the number at its end.
std::string format(const char* key, const char* fallback, int value);

} // namespace glimbo::MiniGameText
