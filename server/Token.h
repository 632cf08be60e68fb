// The identity token: registration hands a device a secret for its social id, and every later command
// must carry it. Only a hash of the token is stored, so a copy of the database does not let anyone act
// as a player.
#pragma once

#include <string>
#include <string_view>

namespace glimbo::server {

namespace Token {
// 32 bytes from the system's secure random source, as 64 hexadecimal digits; "" when none can be had.
std::string generate();
// SHA-256 of the token, as 64 hexadecimal digits.
std::string hash(std::string_view token);
// Whether two hashes are the same, in a time that does not depend on where they differ.
bool sameHash(std::string_view a, std::string_view b);
} // namespace Token

} // namespace glimbo::server
