// How a reply of the game server reaches the object that asked for it.
#pragma once

#include <memory>

namespace glimbo {

class ServerCallback {
public:
    ServerCallback() = default;
    // A copy is another receiver: replies meant for the original never reach it.
    ServerCallback(const ServerCallback&) {}
    ServerCallback& operator=(const ServerCallback&) { return *this; }
    virtual ~ServerCallback() = default;

    // Called once per request: the reply's JSON text, or "" when the request failed (no answer in
    // time, no connection, an HTTP error). A receiver that is gone by then is not called.
    virtual void onCallback(int cmdid, const char* body) = 0;

    // Expires when the receiver is destroyed.
    std::weak_ptr<const char> lifeline() const { return alive_; }

private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

} // namespace glimbo
