// Game 11 of the list, the jump game: the pet bounces up an endless column of platforms, steered by
// tilt, for as high as it can climb; the coins it picks up on the way are the run's pay. Upright.
#pragma once

#include "game/minigames/BaseEndGame.h"
#include "game/minigames/BaseMiniGameController.h"
#include "game/minigames/BasePreGame.h"

namespace glimbo {

// The start screen shows what can be found on the way up under the best score.
class G11_PreGameLayer : public BasePreGame {
public:
    static RefPtr<G11_PreGameLayer> create();
    void initGameData() override;
    const std::vector<ItemInGame>& getItems() const { return items_; }

private:
    G11_PreGameLayer() = default;
};

class G11_EndGameLayer : public BaseEndGame {
public:
    static RefPtr<G11_EndGameLayer> create();
    void initGameData() override {}

private:
    G11_EndGameLayer() = default;
};

class G11_MiniGameController : public BaseMiniGameController {
public:
    static constexpr int kGameId = 11;

    static RefPtr<G11_MiniGameController> create();

    void initGameData() override;
    // The game's sounds, and its pictures, let go after the visit.
    void pushResources() override;
    // The pet goes back at its own size.
    void onExitGame() override;

private:
    G11_MiniGameController() = default;
};

} // namespace glimbo
