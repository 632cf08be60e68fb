// The social login of the host: each call carries the callback id its answer will come back with
// (through nativeCallback, to the PlatformDelegates waiting for that id).
#pragma once

#include <string>

namespace glimbo {

class FacebookInterface {
public:
    static void login(int callbackId);
    static void getFriendsList(int callbackId);
    static void getMyProfile(int callbackId);
    // The login state as the host words it ("OPENED", "CLOSED_LOGIN_FAILED", ...); "" without a host.
    static std::string getStatus();
};

} // namespace glimbo
