// Strict UTF-8 decoding by hand: the ranges below are those of well-formed sequences.
#include "engine/ui/Utf8.h"

namespace glimbo {

namespace {
// Tells characters apart by their lead bytes: validation walks from one whole sequence to the
// next, while counting and cutting just skip continuation bytes and so rely on text that is
// already valid.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed sequence at text[i], or 0.
size_t sequenceAt(std::string_view text, size_t i) {
    // The cast matters where char is signed, as bytes from 0x80 up would compare as negative. The
    // caller must pass i below the size.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t left = text.size() - i;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only encode values that fit in one byte. The
    // length is tested before the next byte is read.
    if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && isContinuation(byte(i + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(byte(i + 1)) || !isContinuation(byte(i + 2))) return 0;
        if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0; // overlong
        if (lead == 0xED && byte(i + 1) > 0x9F) return 0; // surrogate
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (left < 4 || !isContinuation(byte(i + 1)) || !isContinuation(byte(i + 2)) ||
            !isContinuation(byte(i + 3)))
            return 0;
        if (lead == 0xF0 && byte(i + 1) < 0x90) return 0; // overlong
        if (lead == 0xF4 && byte(i + 1) > 0x8F) return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}
} // namespace

bool Utf8::isValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

size_t Utf8::length(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    return count;
}

size_t Utf8::bytesOfFirst(std::string_view text, size_t characters) {
    size_t i = 0;
    for (size_t seen = 0; i < text.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            // Stops at the lead byte after the wanted characters: for bytes 61 C3 A9 62 and two
            // characters, it returns 3.
            if (seen == characters) return i;
            ++seen;
        }
    }
    return text.size();
}

bool Utf8::popBack(std::string& text) {
    if (text.empty()) return false;
    size_t end = text.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end])))
        --end;
    text.erase(end);
    return true;
}

} // namespace glimbo
