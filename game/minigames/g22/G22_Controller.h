// Game 22 of the list, the drum kit: ten pads to play freely, in landscape. It counts nothing, never
// ends a run and pays nothing; the frame's start and pause screens are all it needs.
#pragma once

#include "game/minigames/BaseEndGame.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/BasePreGame.h"

namespace glimbo {

class G22_PreGame : public BasePreGame {
public:
    static RefPtr<G22_PreGame> create();
    void initGameData() override {}

private:
    G22_PreGame() = default;
};

class G22_EndGame : public BaseEndGame {
public:
    static RefPtr<G22_EndGame> create();
    void initGameData() override {}

private:
    G22_EndGame() = default;
};

class G22_Controller : public BaseMiniGameController {
public:
    static constexpr int kGameId = 22;

    static RefPtr<G22_Controller> create();

    void initGameData() override;
    void pushResources() override {}
    // The games borrow the pet; it goes back at its own size.
    void onExitGame() override;

private:
    G22_Controller() = default;
};

} // namespace glimbo
