// Base64, inflate and format sniffing for pictures embedded in particle plists.
#include "engine/particle/EmbeddedImage.h"

#include "engine/base/Log.h"

#include <zlib.h>

namespace glimbo {

namespace {
// Gives the 6-bit value of one alphabet character, 0 to 63, or -1 for anything else. '=' and
// whitespace also give -1, so decodeBase64 has to deal with both before calling this.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Looks only at the four-byte signature: "II" then 42, 0 for little-endian files, "MM" then 0, 42
// for big-endian ones. The size test comes first so that short data is never indexed.
bool isTiff(const std::vector<uint8_t>& data) {
    return data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                                (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}
} // namespace

bool EmbeddedImage::decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    uint32_t bits = 0;
    int bitCount = 0, padding = 0, symbols = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        int value = base64Value(c);
        if (value < 0 || padding > 0) return false; // nothing but padding may follow padding
        // Each symbol adds six bits and a byte leaves as soon as eight are waiting. "TWFu" gives
        // 19, 22, 5, 46, which come out as 77, 97, 110. Bits already emitted stay in the upper
        // part and are masked off or shifted out.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        bitCount += 6;
        ++symbols;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>((bits >> bitCount) & 0xFF));
        }
    }
    // Padding counts as symbols, so "TQ==" passes with one byte and "TQ" fails. On failure `out`
    // may hold a partial result. Empty text succeeds with no bytes.
    return padding <= 2 && symbols % 4 == 0;
}

bool EmbeddedImage::inflate(const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out) {
    out.clear();
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false; // +32: detect gzip or zlib headers
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    uint8_t chunk[16384];
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = ::inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // Checked after every chunk, the last one included, so output overshoots the cap by at
        // most one 16384-byte chunk before it is refused. Exactly kMaxInflatedBytes is accepted.
        if (out.size() > kMaxInflatedBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        // Input used up with room left in the chunk means zlib has nothing more to give. A full
        // chunk may still have output pending, so that case goes round again.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_DATA_ERROR; // the stream ended early
        }
    }
    inflateEnd(&stream);
    // Only a stream that reached its end mark counts; a partial picture is thrown away, so `out`
    // is empty on every failure.
    if (status != Z_STREAM_END) out.clear();
    return status == Z_STREAM_END;
}

RefPtr<Image> EmbeddedImage::decode(const std::string& base64, const std::string& name) {
    std::vector<uint8_t> compressed, data;
    if (!decodeBase64(base64, compressed)) {
        GLIMBO_WARN("EmbeddedImage: %s: textureImageData is not base64", name.c_str());
        return nullptr;
    }
    if (!inflate(compressed, data)) {
        GLIMBO_WARN("EmbeddedImage: %s: textureImageData does not inflate (corrupt or over %zu bytes)",
                    name.c_str(), kMaxInflatedBytes);
        return nullptr;
    }
    if (isTiff(data)) {
        GLIMBO_WARN("EmbeddedImage: %s: embedded TIFF pictures are not supported; skipping", name.c_str());
        return nullptr;
    }
    RefPtr<Image> image = Image::create();
    if (!image->initWithImageData(data.data(), data.size(), name)) return nullptr;
    return image;
}

} // namespace glimbo
