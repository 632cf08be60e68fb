// The request documents, read strictly: {"h": header, "b": body}, where every member the command needs
// must be there with its type and within its limit. A request that is not exactly right is refused with
// the error code it earns and a reason for the log; nothing is guessed or filled in, since what is read
// here overwrites a player's saved profile.
#pragma once

#include "server/Profile.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glimbo::server {

struct Refusal {
    int errorcode = 0; // 0 while nothing is refused
    std::string reason;
};

struct RequestHeader {
    std::string deviceId;
    int os = 0;
    int accountType = 0;
    std::string socialId;
    int command = 0;
    std::string token; // empty on the first registration
};

// A parsed request: the header and the command's body, both already checked.
class Request {
public:
    // Reads the query's cmdid and param. False with `refusal` set when the request is refused.
    bool parse(std::string_view cmdid, std::optional<std::string_view> param, Refusal& refusal);

    int command() const { return command_; }
    const RequestHeader& header() const { return header_; }

    // The command's body, each false with `refusal` set when the body does not hold what it must.
    bool readProfile(PlayerProfile& out, Refusal& refusal) const;
    bool readFriendList(std::vector<std::string>& socialIds, Refusal& refusal) const;
    bool readUid(int64_t& uid, Refusal& refusal) const;
    bool readLike(int64_t& uid, int& petId, Refusal& refusal) const;

private:
    int command_ = 0;
    RequestHeader header_;
    rapidjson::Document document_;
    const rapidjson::Value* body_ = nullptr;
};

// The cmdid of a query, or 0 when it is not a number.
int parseCommandId(std::string_view cmdid);

} // namespace glimbo::server
