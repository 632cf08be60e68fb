/*
 * Keeps one process-wide pointer to the current host and passes outgoing messages to it, logging
 * the text that comes back.
 */
#include "game/app/InterfaceJNI.h"

#include "engine/base/Log.h"

namespace glimbo {

namespace {
// Not owned: nothing here deletes it, so it must be replaced or nulled before the host dies.
HostObject* activeHost = nullptr;
} // namespace

void InterfaceJNI::setJavaActiveObj(HostObject* host) {
    activeHost = host;
}

HostObject* InterfaceJNI::getJavaActiveObj() {
    return activeHost;
}

void InterfaceJNI::callOut(const std::string& message) {
    if (!activeHost) {
        GLIMBO_ERROR("no host to take %s; dropped", message.c_str());
        return;
    }
    GLIMBO_DEBUG("host <- %s", message.c_str());
    std::string value = activeHost->callOut(message);
    GLIMBO_DEBUG("callOut value: %s", value.c_str());
}

} // namespace glimbo
