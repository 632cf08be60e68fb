// Pictures carried inside a particle plist: base64 text of a gzip-compressed image file.
//
// PNG and JPEG decode through Image; TIFF (which some particle editors embed) is not supported and
// is refused with a log line. Inflated data is capped, so a hostile plist cannot make us allocate
// without bound.
#pragma once

#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo {

namespace EmbeddedImage {
constexpr size_t kMaxInflatedBytes = 16 * 1024 * 1024;

// Whitespace is skipped; false on any other character outside the alphabet or a bad length.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);
// gzip or zlib streams (told apart by their header); false on corrupt or oversized data.
bool inflate(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out);
// Null (logged with `name`) when the text is not a picture we can read.
RefPtr<Image> decode(const std::string& base64, const std::string& name);
} // namespace EmbeddedImage

} // namespace glimbo
