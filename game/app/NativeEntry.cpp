/*
 * Passes the host's calls on to PlatformInterface and InterfaceJNI without keeping any state here.
 */
#include "game/app/NativeEntry.h"

#include "engine/base/Log.h"
#include "game/app/InterfaceJNI.h"
#include "game/app/PlatformInterface.h"

namespace glimbo {

void nativeCallIn(int command, const std::string& text) {
    GLIMBO_DEBUG("host -> %d %s", command, text.c_str());
    PlatformInterface::getIns()->callIn(command, text);
}

void nativeInitActiveObject(HostObject* host) {
    InterfaceJNI::setJavaActiveObj(host);
}

void nativeCallback(int callbackId, const char* text) {
    // A null text is replaced by an empty one, since building a std::string from a null pointer is
    // undefined.
    GLIMBO_DEBUG("host -> social %d %s", callbackId, text ? text : "");
    PlatformInterface::getIns()->CallFunctionName(callbackId, text ? text : "");
}

} // namespace glimbo
