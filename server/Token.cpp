/*
 * Makes random tokens and SHA-256 hashes, both written as lowercase hexadecimal text by hex. An
 * empty string from generate or hash means failure, and sameHash never matches empty strings, so
 * two failed hashes do not count as equal.
 */
#include "server/Token.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <sys/random.h>

#include <array>
#include <cstdint>

namespace glimbo::server {

namespace {
template <size_t N> std::string hex(const std::array<uint8_t, N>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * N);
    for (uint8_t byte : bytes) {
        // High half first, always two digits: 0x0A becomes "0a".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}
} // namespace

std::string Token::generate() {
    std::array<uint8_t, 32> bytes{};
    // A short read counts as failure, since the remaining bytes would still be zero.
    if (getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return "";
    return hex(bytes);
}

std::string Token::hash(std::string_view token) {
    std::array<uint8_t, 32> digest{};
    if (gnutls_hash_fast(GNUTLS_DIG_SHA256, token.data(), token.size(), digest.data()) != 0) return "";
    return hex(digest);
}

bool Token::sameHash(std::string_view a, std::string_view b) {
    if (a.size() != b.size() || a.empty()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace glimbo::server
