// The documents the game and its server exchange (docs/protocol.md): the bodies of the requests, written
// with the JSON writer so that any name or id reaches the server as the text it is, and the replies,
// read into plain records.
//
// A reply counts as an answer only when it parses as a JSON object without an "errorcode"; a reader
// takes what it can use from an answer and skips malformed entries with a log line, so a server that
// sends one bad friend still shows the others.
#pragma once

#include "game/social/ChallengeInfo.h"

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo {

namespace ServerCommand {
constexpr int kRegister = 101;
constexpr int kUpdateProfile = 102;
constexpr int kFriendList = 200;
constexpr int kFriendProfile = 201;
constexpr int kFriendLike = 202;
constexpr int kChallenge = 300;
constexpr int kChallengeFeedBack = 301;
constexpr int kChallengeUpdate = 302;
} // namespace ServerCommand

namespace ServerError {
constexpr int kServerTrouble = -1;
constexpr int kLikedToday = 406;
} // namespace ServerError

// What the player shows of themselves on the server (command 102).
struct ProfileUpload {
    struct Pet {
        int id = 0;
        std::string name;
        int exp = 0;
        int like = 0;
    };
    struct Score {
        int id = 0;
        int point = 0;
    };
    int gold = 0;
    int currentPet = 0;
    std::vector<Pet> pets;
    std::vector<int> items;
    std::vector<Score> minigames;
};

// What every request carries besides its body.
struct RequestHeader {
    std::string deviceId;
    int os = 0;
    int accountType = 0;
    std::string socialId;
    std::string token; // from registration; not sent while empty
};

// The whole request: {"h": the header with the command, "b": the body (JSON text, joined in as it is)}.
std::string requestDocument(const RequestHeader& header, int cmdid, const std::string& body);

// The request bodies, compact JSON with the members in the protocol's order.
namespace RequestBody {
std::string profile(const ProfileUpload& upload);
std::string friendList(const std::vector<std::string>& socialIds);
std::string uid(const std::string& uid);
std::string like(const std::string& uid, int petId);
std::string challenge(const std::string& receiver, const std::string& sender, int gameId, int score,
                      const std::vector<str_ChallengeReward>& awards);
std::string challengeFeedBack(const std::string& receiver, const std::string& sender, int gameId, int score,
                              int lastScore, bool challengeBack,
                              const std::vector<str_ChallengeReward>& awards);
} // namespace RequestBody

// A reply as the callers see it.
class ServerReply {
public:
    // An empty or unreadable body is neither an answer nor a refusal: the request failed.
    explicit ServerReply(std::string_view body);

    // Parsed, an object, and no "errorcode": the only kind of reply that counts as success.
    bool isAnswer() const { return parsed_ && !errorcode_; }
    // The server refused: the "errorcode" it gave.
    std::optional<int> errorcode() const { return errorcode_; }
    bool failed() const { return !parsed_; }
    const rapidjson::Value& document() const { return document_; }

private:
    rapidjson::Document document_;
    bool parsed_ = false;
    std::optional<int> errorcode_;
};

// A friend as the friend list (200) tells of them.
struct FriendInfoReply {
    struct Pet {
        int id = 0;
        std::string name;
        int exp = 0;
        int like = 0;
    };
    std::string sid;
    std::string uid;
    int like = 0;
    Pet pet;
    std::map<int, int> games; // game id -> best score
};

// A friend's house (201).
struct FriendProfileReply {
    int gold = 0;
    int currentPet = 0;
    std::vector<int> items;
    std::vector<FriendInfoReply::Pet> pets;
};

namespace ReplyReader {
// Every entry of "friendinfo" with a social id and a server user id.
std::vector<FriendInfoReply> friendInfo(const rapidjson::Value& answer);
// False when there is no "profile" object.
bool friendProfile(const rapidjson::Value& answer, FriendProfileReply& out);
// The uid of a server user id member, which the protocol writes as text; a number is taken too.
std::string uidOf(const rapidjson::Value& object, const char* key);
} // namespace ReplyReader

} // namespace glimbo
