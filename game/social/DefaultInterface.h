// The road to the game server: every command is one GET of "<server>petapi?cmdid=N&param=DOCUMENT"
// with the document percent-encoded, and its reply goes back to the object that sent it. Several
// requests may be in flight; each reply reaches its own sender, in whatever order they come.
//
// Every request ends exactly once for its sender: with the server's reply, or with an empty body when
// it failed (no connection, an HTTP status other than 200, or no answer within kTimeout of the game's
// time or of the transfer's real time, after which the transfer is dropped). A failure of a command the
// player asked for shows the "m_71" message with the command and the status; the profile commands (101, 102)
// fail quietly, and so does the friend list while the house asks for it on its own. A reply whose "errorcode"
// is -1 also shows "m_80" (server trouble), after the sender has read it.
#pragma once

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class DefaultInterface : public Node, public HttpListener {
public:
    static constexpr const char* kPathAndQuery = "petapi?cmdid=%d&param=%s";
    static constexpr double kConnectTimeout = 10;
    // The whole exchange: in the game's time (a headless run's frames), and in real time for the
    // transfer itself; whichever runs out first ends the request.
    static constexpr double kTimeout = 15;

    // What the sender is given: the command and the reply's body ("" for a failure).
    using ReplyCallback = std::function<void(int cmdid, const std::string& body)>;

    static RefPtr<DefaultInterface> create();
    ~DefaultInterface() override;

    // The server's base address (scheme, host, port and an optional path); "" for none, which makes
    // every request fail. A missing final "/" is added.
    void setServerAddress(const std::string& base);
    const std::string& getServerAddress() const { return base_; }
    // The address of one command carrying `document`.
    std::string requestUrl(int cmdid, const std::string& document) const;

    // Sends `document` as command `cmdid`; `target` is held until `callback` has been called with
    // the reply (or the failure).
    void makeRequest(int cmdid, const std::string& document, Ref* target, ReplyCallback callback);
    size_t getPendingCount() const { return pending_.size(); }

    // Drops every request in flight; nothing is called for them.
    void cancelAll();

protected:
    DefaultInterface() = default;

private:
    enum class State { InFlight, Failed, Answered };
    struct Pending {
        uint64_t serial = 0;
        HttpClient::RequestId request = 0;
        int cmdid = 0;
        RefPtr<Ref> target;
        ReplyCallback callback;
        State state = State::InFlight;
        std::string body;
    };

    void onResponse(uint64_t serial, HttpResponse& response);
    void onTimeout(uint64_t serial);
    // Takes the entry out of the list (later ones keep their order).
    bool take(uint64_t serial, Pending& out);
    void deliver(Pending& entry);
    void tellPlayerOfFailure(int cmdid, long status);
    static std::string timerKey(uint64_t serial);

    std::string base_;
    std::vector<Pending> pending_;
    uint64_t nextSerial_ = 1;
};

} // namespace glimbo
