// The entry points through which the host talks to the game: its answers to commands, its social
// answers, and the host object itself. They must be called on the game's main thread.
#pragma once

#include <string>

namespace glimbo {

class HostObject;

void nativeCallIn(int command, const std::string& text);
void nativeInitActiveObject(HostObject* host);
void nativeCallback(int callbackId, const char* text);

} // namespace glimbo
