// The road to the host application. On a phone this is the host's Java object; on a desktop it is
// the desktop host. The game hands it one compact JSON message per command and it answers later
// (or inside the call) through the call-in entry points of NativeEntry.h.
#pragma once

#include <string>

namespace glimbo {

// What the game calls on its host. The social calls carry the id that the answer will come back with.
class HostObject {
public:
    virtual ~HostObject() = default;
    // Every command message; the returned text is only logged.
    virtual std::string callOut(const std::string& message) = 0;
    virtual std::string getDeviceId() = 0;
    virtual void socialLogin(int callbackId) = 0;
    virtual void socialGetFriendList(int callbackId) = 0;
    virtual void socialGetMyProfile(int callbackId) = 0;
    // The login state as text: "OPENED", "OPENED_TOKEN_UPDATED", "CLOSED_LOGIN_FAILED", ...
    virtual std::string socialGetStatus() = 0;
};

class InterfaceJNI {
public:
    static void setJavaActiveObj(HostObject* host);
    static HostObject* getJavaActiveObj();
    // Hands a message to the host; without one the message is dropped with a log line.
    static void callOut(const std::string& message);
};

} // namespace glimbo
