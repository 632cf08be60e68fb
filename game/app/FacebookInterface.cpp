/*
 * Passes each social call to the host object that InterfaceJNI holds at that moment; without one,
 * the call is logged as an error and dropped.
 */
#include "game/app/FacebookInterface.h"

#include "engine/base/Log.h"
#include "game/app/InterfaceJNI.h"

namespace glimbo {

namespace {
// The name serves only the error line; null tells the caller to skip its call.
HostObject* host(const char* call) {
    HostObject* object = InterfaceJNI::getJavaActiveObj();
    if (!object) GLIMBO_ERROR("no host for the social call %s", call);
    return object;
}
} // namespace

void FacebookInterface::login(int callbackId) {
    if (HostObject* h = host("login")) h->socialLogin(callbackId);
}

void FacebookInterface::getFriendsList(int callbackId) {
    if (HostObject* h = host("getFriendList")) h->socialGetFriendList(callbackId);
}

void FacebookInterface::getMyProfile(int callbackId) {
    if (HostObject* h = host("getMyProfile")) h->socialGetMyProfile(callbackId);
}

std::string FacebookInterface::getStatus() {
    HostObject* h = host("getStatus");
    return h ? h->socialGetStatus() : std::string();
}

} // namespace glimbo
