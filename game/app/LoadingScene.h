// The game's loading screen, the first scene the game runs: the morning sky with the logo that
// springs in and bobs, and the percentage at the bottom, while it reads the tables, writes a new
// player's defaults and pre-loads what the house needs first (BaseLoading does the loading).
//
// What it loads:
// - pictures: the furniture in use in the room the house opens on, the pet's shadow and the busy
//   spinner. The other rooms' pictures are only checked (as other files: found, or fetched again),
//   so each room is decoded when the player first goes there;
// - sounds: the pet's and the rooms' effects when effects are on, and the intro's music on the first
//   start;
// - the skeleton of the pet in use, parsed ahead.
// When everything is counted it shows 100 % for a frame, stops its music and opens the intro on the
// very first start (the intro is not built yet: the house then), or the house.
#pragma once

#include "game/app/BaseLoading.h"

namespace glimbo {

class LabelBMFont;
class Scene;
class Sprite;

struct LoadingSceneLinks {
    // Replaces the loading scene with the intro story and starts it; false when there is none.
    Hook<bool()> playIntro{notBuiltYet("the intro story", false)};
    // The daily quests of the day, ready before the house opens.
    Hook<void()> prepareQuests{notBuiltYet("the daily quests")};
    // A new player's tutorial and the day's gift, once the saved models and the defaults are in.
    Hook<void()> prepareWelcome{[] {}};
};

class LoadingScene : public BaseLoading {
public:
    static constexpr const char* kBackground = "all_gui/loading/loading_bg.png";
    static constexpr const char* kLogo = "all_gui/loading/logo.png";
    static constexpr const char* kKeyFirstTimeLogin = "isFirstTimeLogin";
    static constexpr Vec2 kLabelPlace{0, 100}; // above the bottom, centred

    static LoadingSceneLinks& links();

    // A new scene holding a new loading screen; start-up runs it first.
    static RefPtr<Scene> scene();
    static RefPtr<LoadingScene> create();

    LabelBMFont* getProgressLabel() const { return label_.get(); }
    Sprite* getLogo() const { return logo_.get(); }

    void onExit() override;

protected:
    // "Loading 42%".
    void showProgress(int percent) override;
    // "Init data"; the music stops and the intro or the house takes over.
    void onLoadingFinish() override;

private:
    LoadingScene() = default;
    bool init();
    void initLoadingLayer();
    void cacheData();
    void loadTables();
    void resetDataDefault();
    void cacheItemUsing();
    void cacheSound();
    void addFile() {} // what a later version adds to the lists; nothing yet

    RefPtr<Sprite> background_;
    RefPtr<Sprite> logo_;
    RefPtr<LabelBMFont> label_;
    bool finished_ = false;
};

} // namespace glimbo
