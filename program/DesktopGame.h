// The game as the desktop program plays it: the clock, the content and data folders, the log and the
// save set up from the options, the desktop host in the place of the phone's host application, and
// the game played to its end. The glimbo program is its command line around this (main.cpp); the
// house benchmark plays the same game through it.
#pragma once

#include "game/app/CommandLine.h"

#include <functional>

namespace glimbo {

class GameApp;

// Returns the exit code. `beforePlay` sees the game once everything is set up, before the first frame.
int playOnDesktop(const GameOptions& options, const std::function<void(GameApp&)>& beforePlay = nullptr);

} // namespace glimbo
