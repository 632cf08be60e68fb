// The game's application: start-up in its fixed order, going to the background and coming back,
// and the input script that plays the game headless.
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

    void loadTables();
    void openSoundOutput();

    GameOptions options_;
    InputScript script_;
    std::vector<std::function<void()>> frameTasks_;
    int32_t foregroundCounter_ = 0;
};

} // namespace glimbo
