// Writing the request bodies and reading the replies of the game server.
#include "game/social/ServerDocuments.h"

#include "engine/base/Log.h"
#include "engine/storage/Json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cmath>

namespace glimbo {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void member(Writer& out, const char* name, int value) {
    out.Key(name);
    out.Int(value);
}

void member(Writer& out, const char* name, std::string_view value) {
    out.Key(name);
    // The length is passed along because a string_view need not end in a zero byte.
    out.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

// {"<first>": a, "<second>": b}
void numbers(Writer& out, const char* first, int a, const char* second, int b) {
    out.StartObject();
    member(out, first, a);
    member(out, second, b);
    out.EndObject();
}

// An empty list still writes the member, as "award": [].
void awards(Writer& out, const std::vector<str_ChallengeReward>& list) {
    out.Key("award");
    out.StartArray();
    for (const str_ChallengeReward& award : list)
        numbers(out, "id", award.type, "num", award.amount);
    out.EndArray();
}

// The sender's part of a challenge or of its answer, up to its last score.
void challengeHead(Writer& out, const std::string& sender, int gameId, int score) {
    member(out, "sender", sender);
    out.Key("minigame");
    numbers(out, "id", gameId, "point", score);
    member(out, "message", "");
}

// Wraps what the given function writes in one pair of braces and returns the text. The function
// must write complete key and value pairs and close each object or array it opens.
template <typename Write> std::string document(Write&& write) {
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    out.StartObject();
    write(out);
    out.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

// A whole number the int holds, or nothing: 1e300 or 2.5 from a server is not a pet id.
std::optional<int> wholeNumber(const rapidjson::Value& object, const char* name) {
    // FindMember may only be used on an object, so this test lets the readers pass in array
    // entries of whatever type the server sent.
    if (!object.IsObject()) return std::nullopt;
    auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsNumber()) return std::nullopt;
    double value = found->value.GetDouble();
    // The range is tested before the cast because converting a double the int cannot hold is
    // undefined behaviour. A value written as 3.0 passes and becomes 3.
    if (value != std::floor(value) || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// Only the id is required, and pet is left untouched when it is missing, negative or not whole.
// Unreadable exp and like become 0, so a damaged count does not cost the friend the pet.
bool readPet(const rapidjson::Value& entry, FriendInfoReply::Pet& pet) {
    std::optional<int> id = wholeNumber(entry, "id");
    if (!id || *id < 0) return false;
    pet.id = *id;
    pet.name = Json::getString(entry, "name");
    pet.exp = wholeNumber(entry, "exp").value_or(0);
    pet.like = wholeNumber(entry, "like").value_or(0);
    return true;
}

} // namespace

// ---- Requests ---------------------------------------------------------------------------------------

std::string requestDocument(const RequestHeader& header, int cmdid, const std::string& body) {
    return document([&](Writer& out) {
        out.Key("h");
        out.StartObject();
        member(out, "deviceid", header.deviceId);
        member(out, "os", header.os);
        member(out, "acctype", header.accountType);
        member(out, "sid", header.socialId);
        member(out, "cmdid", cmdid);
        // Registration itself goes out before there is a token, so the member is left out instead
        // of being sent empty.
        if (!header.token.empty()) member(out, "token", header.token);
        out.EndObject();
        out.Key("b");
        // The body is copied in without being parsed or escaped, so it must already be one
        // complete JSON object, as the RequestBody functions return. Going through String instead
        // would send it as a quoted text.
        out.RawValue(body.c_str(), body.size(), rapidjson::kObjectType);
    });
}

// All three lists are written even when empty, as [], so the profile has the same members for
// every player.
std::string RequestBody::profile(const ProfileUpload& upload) {
    return document([&upload](Writer& out) {
        out.Key("profile");
        out.StartObject();
        member(out, "gold", upload.gold);
        member(out, "currentPet", upload.currentPet);
        out.Key("pets");
        out.StartArray();
        for (const ProfileUpload::Pet& pet : upload.pets) {
            out.StartObject();
            member(out, "id", pet.id);
            member(out, "name", pet.name);
            member(out, "exp", pet.exp);
            member(out, "like", pet.like);
            out.EndObject();
        }
        out.EndArray();
        out.Key("items");
        out.StartArray();
        for (int item : upload.items)
            out.Int(item);
        out.EndArray();
        out.Key("minigames");
        out.StartArray();
        for (const ProfileUpload::Score& score : upload.minigames)
            numbers(out, "id", score.id, "point", score.point);
        out.EndArray();
        out.EndObject();
    });
}

std::string RequestBody::friendList(const std::vector<std::string>& socialIds) {
    return document([&socialIds](Writer& out) {
        out.Key("friendlist");
        out.StartArray();
        for (const std::string& sid : socialIds)
            out.String(sid.data(), static_cast<rapidjson::SizeType>(sid.size()));
        out.EndArray();
    });
}

std::string RequestBody::uid(const std::string& uid) {
    return document([&uid](Writer& out) { member(out, "uid", uid); });
}

std::string RequestBody::like(const std::string& uid, int petId) {
    return document([&uid, petId](Writer& out) {
        member(out, "uid", uid);
        member(out, "petid", petId);
    });
}

std::string RequestBody::challenge(const std::string& receiver, const std::string& sender, int gameId,
                                   int score, const std::vector<str_ChallengeReward>& list) {
    // The receiver stands outside the "challenge" object, while the sender, the game with its
    // score and the awards go inside it.
    return document([&](Writer& out) {
        member(out, "receiver", receiver);
        out.Key("challenge");
        out.StartObject();
        challengeHead(out, sender, gameId, score);
        awards(out, list);
        out.EndObject();
    });
}

std::string RequestBody::challengeFeedBack(const std::string& receiver, const std::string& sender, int gameId,
                                           int score, int lastScore, bool challengeBack,
                                           const std::vector<str_ChallengeReward>& list) {
    return document([&](Writer& out) {
        member(out, "receiver", receiver);
        out.Key("response");
        out.StartObject();
        challengeHead(out, sender, gameId, score);
        // The last score goes between the shared head and the awards, which is why challengeHead
        // stops short of the awards.
        member(out, "lastscore", lastScore);
        awards(out, list);
        out.EndObject();
        // Written after "response" is closed, so the flag is a neighbour of that object and not a
        // member of it.
        out.Key("ischallengeback");
        out.Bool(challengeBack);
    });
}

// ---- Replies ----------------------------------------------------------------------------------------

ServerReply::ServerReply(std::string_view body) {
    // parsed_ stays false here and in the next branch, which is what failed() reports. A JSON
    // array or a bare number counts as failed as well.
    if (body.empty()) return;
    if (!Json::parse(body, document_, "game server reply") || !document_.IsObject()) {
        GLIMBO_WARN("the game server's reply is not a JSON object");
        return;
    }
    parsed_ = true;
    // The member's presence alone makes the reply a refusal. An unreadable code such as
    // "errorcode": "x" is stored as 0, and since the optional then holds a value, isAnswer() is
    // still false.
    if (document_.HasMember("errorcode")) errorcode_ = wholeNumber(document_, "errorcode").value_or(0);
}

// Returns text in either case: "77" and 77 both give "77". A missing member, a fraction, or a
// number beyond 64 signed bits gives an empty string, which friendInfo takes as no id.
std::string ReplyReader::uidOf(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return "";
    auto found = object.FindMember(name);
    if (found == object.MemberEnd()) return "";
    if (found->value.IsString()) return found->value.GetString();
    if (found->value.IsInt64()) return std::to_string(found->value.GetInt64());
    return "";
}

std::vector<FriendInfoReply> ReplyReader::friendInfo(const rapidjson::Value& answer) {
    std::vector<FriendInfoReply> friends;
    // A reply without the array gives the same empty result as a player without friends; only the
    // log tells them apart.
    const rapidjson::Value* list = Json::getArray(answer, "friendinfo");
    if (!list) {
        GLIMBO_WARN("the friend list reply has no \"friendinfo\"");
        return friends;
    }
    for (const rapidjson::Value& entry : list->GetArray()) {
        FriendInfoReply info;
        info.sid = Json::getString(entry, "sid");
        info.uid = uidOf(entry, "uid");
        // Both ids are required, so this test comes before the rest of the entry is read.
        if (info.sid.empty() || info.uid.empty()) {
            GLIMBO_WARN("a friend without a social id or user id in the friend list; skipped");
            continue;
        }
        info.like = wholeNumber(entry, "like").value_or(0);
        // A missing pet and an unreadable one both end in the warning. The friend stays on the
        // list with the default pet, id 0 and no name.
        if (const rapidjson::Value* pet = Json::getObject(entry, "pet"); !pet || !readPet(*pet, info.pet))
            GLIMBO_WARN("friend %s shows no readable pet", info.sid.c_str());
        if (const rapidjson::Value* games = Json::getArray(entry, "games")) {
            for (const rapidjson::Value& game : games->GetArray()) {
                std::optional<int> id = wholeNumber(game, "id");
                // If a game is listed twice the later entry wins, and a game without a readable
                // point is kept with 0.
                if (id) info.games[*id] = wholeNumber(game, "point").value_or(0);
            }
        }
        friends.push_back(std::move(info));
    }
    return friends;
}

// When this returns false, out keeps what it held before, because it is reset only once the
// profile object is found.
bool ReplyReader::friendProfile(const rapidjson::Value& answer, FriendProfileReply& out) {
    const rapidjson::Value* profile = Json::getObject(answer, "profile");
    if (!profile) {
        GLIMBO_WARN("the friend's profile reply has no \"profile\"");
        return false;
    }
    // Clears what an earlier reply left, since the items and pets below are appended.
    out = FriendProfileReply();
    out.gold = wholeNumber(*profile, "gold").value_or(0);
    out.currentPet = wholeNumber(*profile, "currentPet").value_or(0);
    if (const rapidjson::Value* items = Json::getArray(*profile, "items")) {
        for (const rapidjson::Value& item : items->GetArray()) {
            // Stricter than wholeNumber: an item written as 3.0 is skipped here, while gold
            // written as 3.0 is taken as 3.
            if (item.IsInt())
                out.items.push_back(item.GetInt());
            else
                GLIMBO_WARN("a friend's room item that is not a whole number; skipped");
        }
    }
    if (const rapidjson::Value* pets = Json::getArray(*profile, "pets")) {
        for (const rapidjson::Value& entry : pets->GetArray()) {
            // A fresh record for each entry, as the previous one may have been moved into the
            // list.
            FriendInfoReply::Pet pet;
            if (readPet(entry, pet))
                out.pets.push_back(std::move(pet));
            else
                GLIMBO_WARN("a friend's pet without a readable id; skipped");
        }
    }
    return true;
}

} // namespace glimbo
