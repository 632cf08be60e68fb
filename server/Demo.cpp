/*
 * Seeds one ready-made player by building request documents and passing them straight to PetApi,
 * with no network between. Registration yields a token, which the profile upload must then carry.
 */
#include "server/Demo.h"

#include "engine/storage/Json.h"
#include "server/Protocol.h"

namespace glimbo::server {

extern const char* const kDemoNeighbourProfile;

namespace {
std::string request(int command, const std::string& token, const rapidjson::Value& body) {
    Json::Builder header;
    header.set("deviceid", "demo-neighbour").set("os", 1).set("acctype", 1);
    header.set("sid", kDemoNeighbourSocialId).set("cmdid", command);
    // Left out for registration, which is sent before any token exists.
    if (!token.empty()) header.set("token", token);
    Json::Builder document;
    document.set("h", header.value()).set("b", body);
    return document.str();
}
} // namespace

bool seedDemoNeighbour(PetApi& api, std::string& error) {
    rapidjson::Document profile, registered, uploaded;
    // Parsed first, so a broken profile fails before anything is registered.
    if (!Json::parse(kDemoNeighbourProfile, profile, "the demo neighbour")) {
        error = "the demo neighbour's profile does not parse";
        return false;
    }
    std::string registration = request(Command::kRegister, "", rapidjson::Value(rapidjson::kObjectType));
    Json::parse(api.handle(std::to_string(Command::kRegister), registration), registered, "a registration");
    std::string token = Json::getString(registered, "token");
    // The parse result above is not checked, because a reply without a token is treated as a
    // failure whatever its cause.
    if (token.empty()) {
        error = "the demo neighbour cannot register: " + Json::write(registered);
        return false;
    }
    std::string upload = request(Command::kUploadProfile, token, profile);
    Json::parse(api.handle(std::to_string(Command::kUploadProfile), upload), uploaded, "an upload");
    // IsObject has to come before HasMember, which may only be called on an object.
    if (uploaded.HasParseError() || !uploaded.IsObject() || uploaded.HasMember("errorcode")) {
        error = "the demo neighbour's profile is refused: " + Json::write(uploaded);
        return false;
    }
    return true;
}

} // namespace glimbo::server
