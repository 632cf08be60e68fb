/*
 * Supplies the shared mini-game frame with this game's id, play layer, start and end screens and
 * pause view, and restores the pet's scale on leaving. Each factory returns null when its set-up
 * fails.
 */
#include "game/minigames/g22/G22_Controller.h"

#include "game/minigames/PauseView.h"
#include "game/minigames/g22/G22_GameLayer.h"
#include "game/pet/Kuvo.h"

namespace glimbo {

RefPtr<G22_PreGame> G22_PreGame::create() {
    RefPtr<G22_PreGame> screen(new G22_PreGame());
    if (!screen->initPreGame()) return nullptr;
    return screen;
}

RefPtr<G22_EndGame> G22_EndGame::create() {
    RefPtr<G22_EndGame> screen(new G22_EndGame());
    if (!screen->initEndGame()) return nullptr;
    return screen;
}

RefPtr<G22_Controller> G22_Controller::create() {
    RefPtr<G22_Controller> controller(new G22_Controller());
    if (!controller->initController()) return nullptr;
    return controller;
}

void G22_Controller::initGameData() {
    setGameId(kGameId);
    setGameLayer(G22_GameLayer::create());
    setPreGame(G22_PreGame::create());
    setEndGame(G22_EndGame::create());
    setPauseView(PauseView::create());
}

// Checks for the pet first, so leaving with no pet around does nothing.
void G22_Controller::onExitGame() {
    if (Kuvo::hasInstance()) Kuvo::getInst()->setKuvoScale(1.0f);
}

} // namespace glimbo
