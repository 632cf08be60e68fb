// The game's application, and the one place where the game is wired together.
//
// applicationDidFinishLaunching() starts the game in its fixed order: the engine, the services (each
// before the ones that use it), the hooks between subsystems (wireGame), the tutorial, then the
// loading screen, which reads the tables and the saved models, writes a new player's defaults,
// pre-loads and opens the house (LoadingScene.h). Reading those two functions shows how the game
// hangs together. The rest of this class is going to the background and back, and the input script
// that plays the game headless.
//
// How a part of the game joins in (docs/wiring.md says more):
// - A service is a singleton reached through its accessor, `Foo::getIns()` being
//   `Singleton<Foo>::get()`; one that others need early is made at its place in the start-up.
// - A hook: the asking side declares it in its links() table with a default, a plain "nothing" or,
//   for a part not built yet, notBuiltYet("what"), which logs once that it was reached. The answer
//   is installed in wireGame() and nowhere else: `world += Asker::links().hook.install(answer)`.
// - An answer that a screen gives only while it is on stage: the screen offers
//   `static Hook<HookTokens(Screen&)>& whileOnStage()`, keeps what it returns from onEnter and
//   releases it in onExit (RoomNavigator); wireGame() installs the connection.
// - Tests call resetGameWorld() to start from a fresh, wired world.
#pragma once

#include "engine/platform/Application.h"
#include "game/app/CommandLine.h"
#include "game/app/InputScript.h"

#include <functional>
#include <string>
#include <vector>

namespace glimbo {

class GameApp : public Application, private InputScript::Target {
public:
    explicit GameApp(const GameOptions& options);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;

    // Plays the game; returns the exit code.
    int play();

    // Installs every hook between the game's subsystems. Idempotent: the previous wiring goes first.
    static void wireGame();
    // A fresh world, as at the start of the process: every singleton dropped (the last made first),
    // every hook at its default, no scene, no save open, the real clock, and the game wired again.
    static void resetGameWorld();

    int getForegroundCount() const { return foregroundCounter_; }
    // Set when the house has been built; before it, background and
    // foreground only do what is always done.
    static void setLoadingFinished(bool finished);
    static bool isLoadingFinished();
    // Something to do once a frame before the game updates (the desktop host's reminders).
    void addFrameTask(std::function<void()> task) { frameTasks_.push_back(std::move(task)); }

private:
    // What a script does to the game.
    void touchDown(Vec2 location) override { Application::touchDown(location); }
    void touchMove(Vec2 location) override { Application::touchMove(location); }
    void touchUp(Vec2 location) override { Application::touchUp(location); }
    void backKey() override;
    void enterBackground() override { Application::enterBackground(); }
    void enterForeground() override { Application::enterForeground(); }
    void tilt(float x, float y, float z) override;
    void advanceClock(double minutes) override;
    void hostAnswer(int command, const std::string& text) override;
    void screenshot(const std::string& path) override;

    void openSoundOutput();

    GameOptions options_;
    InputScript script_;
    std::vector<std::function<void()>> frameTasks_;
    int32_t foregroundCounter_ = 0;
};

} // namespace glimbo
