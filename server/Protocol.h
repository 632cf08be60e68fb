// The words of the game server's protocol: the command ids the game sends, the error codes the server
// answers with, and the limits on what a request may hold. docs/protocol.md describes the documents.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glimbo::server {

namespace Command {
constexpr int kRegister = 101;
constexpr int kUploadProfile = 102;
constexpr int kFriendInfo = 200;
constexpr int kFriendProfile = 201;
constexpr int kLike = 202;
constexpr int kChallenge = 300;
constexpr int kChallengeAnswer = 301;
constexpr int kChallengeUpdate = 302;
} // namespace Command

// The "errorcode" of a refused command. 401 and 402 belong to the challenges and 406 to a like too
// soon, as the game reads them; -1 makes the game show its "server trouble" message.
namespace ErrorCode {
constexpr int kServerFault = -1;     // the database could not be read or written
constexpr int kBadRequest = 400;     // the query or its document is malformed
constexpr int kWrongToken = 403;     // the token is missing or is not the social id's, or a self-like
constexpr int kNoSuchPlayer = 404;   // the uid (or that player's pet) is unknown
constexpr int kUnknownCommand = 405; // no command has this id
constexpr int kLikedToday = 406;     // this pet was liked by this player less than a day ago; "remain"
constexpr int kSocialIdTaken = 409;  // the social id is registered by another device
constexpr int kTooLarge = 413;       // the request, a list or a name is longer than its limit
constexpr int kTooManyLikes = 429;   // too many likes in the last minute; "remain"
constexpr int kNotAvailable = 501;   // a command this server does not offer yet
} // namespace ErrorCode

namespace Limit {
constexpr size_t kRequestBytes = 64 * 1024; // the "param" document, decoded
constexpr size_t kSocialIdBytes = 64;
constexpr size_t kDeviceIdBytes = 128;
constexpr size_t kTokenBytes = 128;
constexpr size_t kFriends = 1000;
constexpr size_t kPets = 64;
constexpr size_t kItems = 256;
constexpr size_t kGames = 64;
constexpr size_t kPetNameCharacters = 32; // the game's name box takes 16
constexpr int64_t kLikeIntervalSeconds = 24 * 60 * 60;
constexpr int kLikesPerMinute = 30;
} // namespace Limit

} // namespace glimbo::server
