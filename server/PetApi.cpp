/*
 * Answers one query with one JSON document. PetApi::handle parses the request and turns away
 * unknown commands before it borrows storage; registration then branches off, and every other
 * command must pass the token check, which yields the caller's uid. The function for the command
 * reads its part of the body, asks storage, and maps the status to a reply. Reply builds the JSON,
 * while refuse and fault give the error documents.
 */
#include "server/PetApi.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "server/Protocol.h"
#include "server/Requests.h"
#include "server/Token.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <mutex>

namespace glimbo::server {

namespace {

// Writes one reply document.
class Reply {
public:
    Reply() : writer_(buffer_) { writer_.StartObject(); }

    // Each call hands back the same object, so a chain may run on a temporary Reply as long as
    // str() ends that expression.
    Reply& key(const char* name) {
        writer_.Key(name);
        return *this;
    }
    Reply& text(std::string_view value) {
        writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        return *this;
    }
    Reply& number(int64_t value) {
        writer_.Int64(value);
        return *this;
    }
    // JSON text of our own making, as it is.
    Reply& raw(std::string_view json, rapidjson::Type type) {
        // The writer copies this text unchecked, so it must be one complete JSON value of the
        // given type, or the whole document breaks.
        writer_.RawValue(json.data(), json.size(), type);
        return *this;
    }
    Reply& flag(bool value) {
        writer_.Bool(value);
        return *this;
    }
    Reply& startObject() {
        writer_.StartObject();
        return *this;
    }
    Reply& endObject() {
        writer_.EndObject();
        return *this;
    }
    Reply& startArray() {
        writer_.StartArray();
        return *this;
    }
    Reply& endArray() {
        writer_.EndArray();
        return *this;
    }

    // Writes a complete object, so it fits after a key or as an array element:
    // {"id":3,"name":"Bo","exp":120,"like":7}.
    Reply& pet(const PetRecord& pet) {
        return startObject()
            .key("id")
            .number(pet.id)
            .key("name")
            .text(pet.name)
            .key("exp")
            .number(pet.exp)
            .key("like")
            .number(pet.likes)
            .endObject();
    }

    // Closes the object the constructor opened. Call it once, when all inner objects and arrays
    // are closed.
    std::string str() {
        writer_.EndObject();
        return std::string(buffer_.GetString(), buffer_.GetSize());
    }

private:
    // Must stay above writer_: members are built in this order, and the writer works on this
    // buffer.
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

// The reason goes to the debug log alone; the game sees just the numbers, such as
// {"errorcode":405,"cmdid":999}.
std::string refuse(int command, const Refusal& refusal, const std::string& socialId = "") {
    GLIMBO_DEBUG("petapi: cmdid %d from \"%s\" refused with %d: %s", command, socialId.c_str(),
                 refusal.errorcode, refusal.reason.c_str());
    return Reply().key("errorcode").number(refusal.errorcode).key("cmdid").number(command).str();
}

std::string fault(int command) {
    return Reply().key("errorcode").number(ErrorCode::kServerFault).key("cmdid").number(command).str();
}

// A like that must wait: the code and how many seconds are left.
std::string refuseLike(int errorcode, int64_t remainSeconds) {
    // For example {"errorcode":406,"cmdid":202,"remain":3600}.
    return Reply()
        .key("errorcode")
        .number(errorcode)
        .key("cmdid")
        .number(Command::kLike)
        .key("remain")
        .number(remainSeconds)
        .str();
}

// The challenge commands count as known, so they get 501 from handle and not the 405 of an unknown
// id. A new command needs a case here as well as in handle's switch.
bool isCommand(int command) {
    switch (command) {
    case Command::kRegister:
    case Command::kUploadProfile:
    case Command::kFriendInfo:
    case Command::kFriendProfile:
    case Command::kLike:
    case Command::kChallenge:
    case Command::kChallengeAnswer:
    case Command::kChallengeUpdate:
        return true;
    default:
        return false;
    }
}

std::string registerPlayer(const Request& request, Storage& storage, int64_t now) {
    const RequestHeader& header = request.header();
    std::string token = Token::generate();
    if (token.empty()) {
        GLIMBO_ERROR("petapi: the system gave no random bytes for a token");
        // Returns before storage is touched, so a failed draw registers nobody.
        return fault(Command::kRegister);
    }
    int64_t uid = 0;
    // Storage gets the hash while the reply carries the token itself.
    switch (storage.registerPlayer(header.socialId, header.deviceId, Token::hash(token), now, uid)) {
    case Storage::Status::Ok:
        // The uid travels as text because Request reads it back as a string of digits, and because
        // a JSON reader that uses doubles loses whole numbers above 2^53.
        return Reply().key("uid").text(std::to_string(uid)).key("token").text(token).str();
    case Storage::Status::Taken:
        return refuse(Command::kRegister, {ErrorCode::kSocialIdTaken, "registered by another device"},
                      header.socialId);
    default:
        return fault(Command::kRegister);
    }
}

std::string uploadProfile(const Request& request, Storage& storage, int64_t uid, int64_t now) {
    PlayerProfile profile;
    Refusal refusal;
    // A refusal can leave the profile half filled; returning here keeps that half away from
    // storage.
    if (!request.readProfile(profile, refusal))
        return refuse(Command::kUploadProfile, refusal, request.header().socialId);
    // The uid comes from the token check and not from the body, so an upload replaces the caller's
    // own profile.
    if (storage.saveProfile(uid, profile, now) != Storage::Status::Ok) return fault(Command::kUploadProfile);
    // "hNC": whether challenges wait for the player; this server carries none yet.
    return Reply().key("hNC").flag(false).str();
}

std::string friendInfo(const Request& request, Storage& storage) {
    std::vector<std::string> socialIds;
    Refusal refusal;
    if (!request.readFriendList(socialIds, refusal))
        return refuse(Command::kFriendInfo, refusal, request.header().socialId);
    std::vector<FriendCard> cards;
    if (storage.friendCards(socialIds, cards) != Storage::Status::Ok) return fault(Command::kFriendInfo);

    Reply reply;
    reply.key("friendinfo").startArray();
    // The cards are not matched against the ids asked for, so the game has to pair them by "sid".
    // With no cards the array is empty, not an error.
    for (const FriendCard& card : cards) {
        reply.startObject().key("sid").text(card.socialId).key("uid").text(std::to_string(card.uid));
        reply.key("like").number(card.likes).key("pet").pet(card.pet);
        // The games are JSON text already; text() would turn them into a quoted string.
        reply.key("games").raw(card.games, rapidjson::kArrayType).endObject();
    }
    reply.endArray();
    return reply.str();
}

std::string friendProfile(const Request& request, Storage& storage) {
    int64_t uid = 0;
    Refusal refusal;
    if (!request.readUid(uid, refusal))
        return refuse(Command::kFriendProfile, refusal, request.header().socialId);
    PlayerProfile profile;
    // An unknown uid is the game's mistake and answers 404; any other failure is the server's and
    // answers -1.
    switch (storage.loadProfile(uid, profile)) {
    case Storage::Status::Ok:
        break;
    case Storage::Status::Missing:
        return refuse(Command::kFriendProfile, {ErrorCode::kNoSuchPlayer, "no profile for this uid"},
                      request.header().socialId);
    default:
        return fault(Command::kFriendProfile);
    }

    Reply reply;
    // The shape is {"profile":{"gold":50,"currentPet":2,"items":[4,9],"pets":[...]}}. Both arrays
    // are written even when empty.
    reply.key("profile")
        .startObject()
        .key("gold")
        .number(profile.gold)
        .key("currentPet")
        .number(profile.currentPet);
    reply.key("items").startArray();
    for (int item : profile.items)
        reply.number(item);
    reply.endArray().key("pets").startArray();
    for (const PetRecord& pet : profile.pets)
        reply.pet(pet);
    reply.endArray().endObject();
    return reply.str();
}

std::string like(const Request& request, Storage& storage, int64_t liker, int64_t now) {
    int64_t uid = 0;
    int petId = 0;
    Refusal refusal;
    const std::string& socialId = request.header().socialId;
    if (!request.readLike(uid, petId, refusal)) return refuse(Command::kLike, refusal, socialId);
    // Both are uids, so this compares the players themselves and not the social ids a request
    // claims.
    if (uid == liker) return refuse(Command::kLike, {ErrorCode::kWrongToken, "a player's own pet"}, socialId);

    int64_t remain = 0;
    // Storage judges the waiting times from `now`; `remain` goes out only with TooSoon and
    // TooMany.
    switch (storage.like(liker, uid, petId, now, remain)) {
    case Storage::Status::Ok:
        return Reply().key("uid").text(std::to_string(uid)).key("petid").number(petId).str();
    case Storage::Status::Missing:
        return refuse(Command::kLike, {ErrorCode::kNoSuchPlayer, "no such pet"}, socialId);
    case Storage::Status::TooSoon:
        return refuseLike(ErrorCode::kLikedToday, remain);
    case Storage::Status::TooMany:
        return refuseLike(ErrorCode::kTooManyLikes, remain);
    default:
        return fault(Command::kLike);
    }
}

} // namespace

std::string PetApi::handle(std::string_view cmdid, std::optional<std::string_view> param) {
    Request request;
    Refusal refusal;
    // The header may be half read at this point, so the log gets no social id and the command
    // comes from the query again: a cmdid of "abc" answers 400 with "cmdid":0.
    if (!request.parse(cmdid, param, refusal)) return refuse(parseCommandId(cmdid), refusal);
    const int command = request.command();
    const RequestHeader& header = request.header();
    if (!isCommand(command))
        return refuse(command, {ErrorCode::kUnknownCommand, "no such command"}, header.socialId);

    // One clock reading, cut to whole seconds, serves the whole request.
    const int64_t now = static_cast<int64_t>(Clock::now());
    // The lease lasts until handle returns, so the token check and the command use the same
    // storage.
    StoragePool::Lease storage = storage_.borrow();
    // Must come before the token check, since a new player has no token yet.
    if (command == Command::kRegister) return registerPlayer(request, *storage, now);

    int64_t uid = 0;
    switch (storage->authenticate(header.socialId, Token::hash(header.token), uid)) {
    case Storage::Status::Ok:
        break;
    case Storage::Status::Missing:
        return refuse(command, {ErrorCode::kWrongToken, "the token is not the social id's"}, header.socialId);
    default:
        // Kept apart from the wrong token, so that database trouble does not look like a lost
        // identity.
        return fault(command);
    }

    switch (command) {
    case Command::kUploadProfile:
        return uploadProfile(request, *storage, uid, now);
    case Command::kFriendInfo:
        return friendInfo(request, *storage);
    case Command::kFriendProfile:
        return friendProfile(request, *storage);
    case Command::kLike:
        return like(request, *storage, uid, now);
    // Only the three challenge ids get here: isCommand stopped unknown ones and registration has
    // returned already.
    default: {
        // Logged once per process, whichever thread comes first; each request still gets its own
        // refusal.
        static std::once_flag told;
        std::call_once(told, [] { GLIMBO_LOG("petapi: challenges (cmdid 300 to 302) are not offered yet"); });
        return refuse(command, {ErrorCode::kNotAvailable, "challenges are not offered yet"}, header.socialId);
    }
    }
}

} // namespace glimbo::server
