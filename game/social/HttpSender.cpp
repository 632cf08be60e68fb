// The request header, the documents and one short-lived sender per request.
#include "game/social/HttpSender.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "game/data/ConfigLoader.h"
#include "game/progress/WaitingLayer.h"
#include "game/ui/DialogUtil.h"
#include "game/ui/StringUtil.h"

namespace glimbo {

HttpSender* HttpSender::getInst() {
    // Only the shared instance is given a transport. The carriers made in sendData have none, so
    // commands must be sent through getInst().
    return Singleton<HttpSender>::get(
        [](HttpSender& sender) { sender.transport_ = DefaultInterface::create(); });
}

void HttpSender::purgeInstance() {
    Singleton<HttpSender>::purge();
}

void HttpSender::onPurge() {
    transport_->cancelAll();
}

void HttpSender::setHeader(const std::string& deviceId, int os, int accountType,
                           const std::string& socialId) {
    // Must run before the new id is stored below, or the two would always match and the old token
    // would stay. Going from id "a" to "b" clears the token; setting "a" again with another device
    // keeps it. A new token therefore has to be set after this call.
    if (socialId != header_.socialId) header_.token.clear(); // a token belongs to one social id
    header_.deviceId = deviceId;
    header_.os = os;
    header_.accountType = accountType;
    header_.socialId = socialId;
}

std::string HttpSender::requestDocument(int cmdid, const std::string& body) const {
    // The qualified name reaches the free function; plain requestDocument would find this
    // two-argument member instead.
    return glimbo::requestDocument(header_, cmdid, body);
}

void HttpSender::sendData(int cmdid, const std::string& body, ServerCallback* callback) {
    // Each request has its own carrier, so several can be in flight without overwriting one
    // another's callback.
    RefPtr<HttpSender> carrier(new HttpSender());
    carrier->callback_ = callback;
    // The weak lifeline lets onResponse notice that the receiver has gone, since callback_ itself
    // is a plain pointer. A null callback is allowed: the request is sent and its reply ignored.
    if (callback) carrier->callbackAlive_ = callback->lifeline();
    HttpSender* self = carrier.get();
    // The document is built now, so a later header change does not affect a request already made.
    // The lambda holds only a plain pointer; passing self beside it lets the transport keep the
    // carrier after the local reference ends.
    transport_->makeRequest(
        cmdid, requestDocument(cmdid, body), self,
        [self](int command, const std::string& reply) { self->onResponse(command, reply); });
}

void HttpSender::onResponse(int cmdid, const std::string& body) {
    // The transport holds this instance until the call returns, then lets it go.
    if (!callback_ || callbackAlive_.expired()) return;
    // The text belongs to body, so a receiver must copy whatever it wants to keep after the call.
    callback_->onCallback(cmdid, body.c_str());
}

void HttpSender::sendUserRegister(ServerCallback* callback) {
    // The body is an empty object, as the header already carries the device, account kind and
    // social id.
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
                                     const std::vector<str_ChallengeReward>& awards,
                                     ServerCallback* callback) {
    // The sender's id comes from the header, so setHeader must have been called with the player's
    // social id first.
    sendData(ServerCommand::kChallenge,
             RequestBody::challenge(receiver, header_.socialId, gameId, score, awards), callback);
}

void HttpSender::sendChallengeFeedBack(const std::string& receiver, int gameId, int score, int lastScore,
                                       bool challengeBack, const std::vector<str_ChallengeReward>& awards,
                                       ServerCallback* callback) {
    sendData(ServerCommand::kChallengeFeedBack,
             RequestBody::challengeFeedBack(receiver, header_.socialId, gameId, score, lastScore,
                                            challengeBack, awards),
             callback);
}

void HttpSender::sendChallengeUpdate(ServerCallback* callback) {
    sendData(ServerCommand::kChallengeUpdate, "{}", callback);
}

void HttpSender::showRefusal(int errorcode, int cmdid) {
    std::string format =
        ConfigLoader::getInstance()->CFS("m_75", "The server could not do that (error %d, request %d).");
    // The values fill the message in order, error code first: error 5 on command 12 must be passed
    // as "5", then "12".
    DialogUtil::showDialog(
        StringUtil::formatText(format, {std::to_string(errorcode), std::to_string(cmdid)}),
        [](Node* button) { WaitingControler::getIns()->connectionFail(button); }, nullptr, DialogUtil::kOk);
}

} // namespace glimbo
