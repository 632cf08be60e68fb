// The game server's commands as the game sends them. The one instance (getInst()) keeps the request
// header (device, system, account kind, social id and the token registration handed out) and the
// DefaultInterface that carries every request; each request gets a short-lived HttpSender of its own
// that holds the ServerCallback to tell and goes once the reply is delivered.
//
// The request document is {"h": header, "b": body}, compact JSON written with the JSON writer. The
// sender knows nothing of what the commands mean: its callers build the bodies and read the replies.
#pragma once

#include "engine/base/Singleton.h"
#include "game/social/DefaultInterface.h"
#include "game/social/ServerCallback.h"
#include "game/social/ServerDocuments.h"

#include <memory>
#include <string>
#include <vector>

namespace glimbo {

class HttpSender : public DefaultInterface {
public:
    using Header = RequestHeader;

    static HttpSender* getInst();
    // Drops the instance and everything in flight (tests; a fresh world).
    static void purgeInstance();

    void setHeader(const std::string& deviceId, int os, int accountType, const std::string& socialId);
    void setToken(const std::string& token) { header_.token = token; }
    const Header& getHeader() const { return header_; }
    // Where the commands go (the --server setting).
    void setServer(const std::string& base) { transport_->setServerAddress(base); }
    bool hasServer() const { return !transport_->getServerAddress().empty(); }
    DefaultInterface* getTransport() const { return transport_.get(); }

    // The document of one command, exactly as it travels (before percent-encoding).
    std::string requestDocument(int cmdid, const std::string& body) const;
    // Sends `body` (JSON text) as command `cmdid`; `callback` hears of the reply once.
    void sendData(int cmdid, const std::string& body, ServerCallback* callback);

    void sendUserRegister(ServerCallback* callback);
    void sendUpdateProfile(const ProfileUpload& profile, ServerCallback* callback);
    void sendGetList(const std::vector<std::string>& socialIds, ServerCallback* callback);
    void sendGetProfile(const std::string& uid, ServerCallback* callback);
    void sendFriendLike(const std::string& uid, int petId, ServerCallback* callback);
    void sendFriendChallenge(const std::string& receiver, int gameId, int score,
                             const std::vector<str_ChallengeReward>& awards, ServerCallback* callback);
    void sendChallengeFeedBack(const std::string& receiver, int gameId, int score, int lastScore,
                               bool challengeBack, const std::vector<str_ChallengeReward>& awards,
                               ServerCallback* callback);
    void sendChallengeUpdate(ServerCallback* callback);

    // How a caller tells the player that the server refused a command: the "m_75" message with the
    // code and the command; its button ends any wait.
    static void showRefusal(int errorcode, int cmdid);

private:
    friend class Singleton<HttpSender>;
    HttpSender() = default;
    void onPurge();
    // A per-request instance: tells its callback, then is let go.
    void onResponse(int cmdid, const std::string& body);

    Header header_;
    RefPtr<DefaultInterface> transport_;
    ServerCallback* callback_ = nullptr;
    std::weak_ptr<const char> callbackAlive_;
};

} // namespace glimbo
