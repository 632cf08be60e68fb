// The house screen's root: the room view inside a scene tagged 10, built once and kept for the run.
// Building it opens the room the pet was in when the game closed (the bedroom if it had gone to
// sleep), starts the house music and keeps the screen awake; when it is built, start-up counts the
// game as loaded. Then the house greets the player: a new player's tutorial, or the day's gift.
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Layer.h"

namespace glimbo {

class RoomView;
class Scene;

class MainView : public Layer {
public:
    static constexpr int kSceneTag = 10;

    struct Links {
        // Whoever greets the player as the house opens: the tutorial's guide, or the day's gift.
        Hook<void(MainView& house)> welcome{[](MainView&) {}};
    };
    static Links& links();

    static MainView* getInstance();
    // Drops the instance (tests start each case from a fresh house).
    static void purgeInstance();
    // A new scene with tag 10 holding the main view.
    static RefPtr<Scene> scene();
    // The room the house opens on: the bedroom when the pet had gone to sleep, else the hall.
    static int openingRoom();

    RoomView* getRoomView() const { return roomView_.get(); }
    bool isLoadingFinished() const { return loadingFinish_; }

    void onEnter() override;
    bool onTouchBegan(Touch*) override { return false; }

private:
    friend class Singleton<MainView>;
    MainView() = default;
    bool init();
    void onPurge();

    RefPtr<RoomView> roomView_;
    bool loadingFinish_ = false;
};

} // namespace glimbo
