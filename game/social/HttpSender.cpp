// The request header, the documents and one short-lived sender per request.
#include "game/social/HttpSender.h"

#include "engine/base/Log.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace glimbo {

namespace {
RefPtr<HttpSender>& slot() {
    static RefPtr<HttpSender> instance;
    return instance;
}
} // namespace

HttpSender* HttpSender::getInst() {
    if (!slot()) {
        slot() = RefPtr<HttpSender>(new HttpSender());
        slot()->transport_ = DefaultInterface::create();
    }
    return slot().get();
}

void HttpSender::purgeInstance() {
    if (!slot()) return;
    slot()->transport_->cancelAll();
    slot().reset();
}

void HttpSender::setHeader(const std::string& deviceId, int os, int accountType,
                           const std::string& socialId) {
    if (socialId != header_.socialId) header_.token.clear(); // a token belongs to one social id
    header_.deviceId = deviceId;
    header_.os = os;
    header_.accountType = accountType;
    header_.socialId = socialId;
}

std::string HttpSender::requestDocument(int cmdid, const std::string& body) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> out(buffer);
    out.StartObject();
    out.Key("h");
    out.StartObject();
    out.Key("deviceid");
    out.String(header_.deviceId.c_str(), static_cast<rapidjson::SizeType>(header_.deviceId.size()));
    out.Key("os");
    out.Int(header_.os);
    out.Key("acctype");
    out.Int(header_.accountType);
    out.Key("sid");
    out.String(header_.socialId.c_str(), static_cast<rapidjson::SizeType>(header_.socialId.size()));
    out.Key("cmdid");
    out.Int(cmdid);
    if (!header_.token.empty()) {
        out.Key("token");
        out.String(header_.token.c_str(), static_cast<rapidjson::SizeType>(header_.token.size()));
    }
    out.EndObject();
    out.Key("b");
    // The body is the caller's JSON text, joined in as it is.
    out.RawValue(body.c_str(), body.size(), rapidjson::kObjectType);
    out.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

void HttpSender::sendData(int cmdid, const std::string& body, ServerCallback* callback) {
    RefPtr<HttpSender> carrier(new HttpSender());
    carrier->callback_ = callback;
    if (callback) carrier->callbackAlive_ = callback->lifeline();
    HttpSender* self = carrier.get();
    transport_->makeRequest(
        cmdid, requestDocument(cmdid, body), self,
        [self](int command, const std::string& reply) { self->onResponse(command, reply); });
}

void HttpSender::onResponse(int cmdid, const std::string& body) {
    // The transport holds this instance until the call returns, then lets it go.
    if (!callback_ || callbackAlive_.expired()) return;
    callback_->onCallback(cmdid, body.c_str());
}

void HttpSender::sendUserRegister(ServerCallback* callback) {
    sendData(ServerCommand::kRegister, "{}", callback);
}

void HttpSender::sendUpdateProfile(const ProfileUpload& profile, ServerCallback* callback) {
    sendData(ServerCommand::kUpdateProfile, RequestBody::profile(profile), callback);
}

void HttpSender::sendGetList(const std::vector<std::string>& socialIds, ServerCallback* callback) {
    sendData(ServerCommand::kFriendList, RequestBody::friendList(socialIds), callback);
}

void HttpSender::sendGetProfile(const std::string& uid, ServerCallback* callback) {
    sendData(ServerCommand::kFriendProfile, RequestBody::uid(uid), callback);
}

void HttpSender::sendFriendLike(const std::string& uid, int petId, ServerCallback* callback) {
    sendData(ServerCommand::kFriendLike, RequestBody::like(uid, petId), callback);
}

void HttpSender::sendFriendChallenge(const std::string& receiver, int gameId, int score,
                                     const std::vector<ChallengeAward>& awards, ServerCallback* callback) {
    sendData(ServerCommand::kChallenge,
             RequestBody::challenge(receiver, header_.socialId, gameId, score, awards), callback);
}

void HttpSender::sendChallengeFeedBack(const std::string& receiver, int gameId, int score, int lastScore,
                                       bool challengeBack, const std::vector<ChallengeAward>& awards,
                                       ServerCallback* callback) {
    sendData(ServerCommand::kChallengeFeedBack,
             RequestBody::challengeFeedBack(receiver, header_.socialId, gameId, score, lastScore,
                                            challengeBack, awards),
             callback);
}

void HttpSender::sendChallengeUpdate(ServerCallback* callback) {
    sendData(ServerCommand::kChallengeUpdate, "{}", callback);
}

} // namespace glimbo
