/*
 * Builds the jump game's start screen, play layer, end screen and pause view and hands them to the
 * shared mini-game controller, together with the lists of sounds and textures the game uses. The
 * start screen also lays out its own row of item icons. On the way out the pet is put back to full
 * scale.
 */
#include "game/minigames/g11/G11_MiniGameController.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/PauseView.h"
#include "game/minigames/g11/G11_Art.h"
#include "game/minigames/g11/G11_GameLayer.h"
#include "game/pet/Kuvo.h"

namespace glimbo {

namespace {
// The start screen's row of what is found on the way up: under the score plate, centred.
constexpr float kItemsBelowTop = 330, kItemsApart = 96;
} // namespace

// The RefPtr holds the new screen from the start, so when its init fails it is let go and the
// caller gets null. The other create methods here work the same way.
RefPtr<G11_PreGameLayer> G11_PreGameLayer::create() {
    RefPtr<G11_PreGameLayer> screen(new G11_PreGameLayer());
    if (!screen->initPreGame()) return nullptr;
    return screen;
}

void G11_PreGameLayer::initGameData() {
    items_ = {{2, true, "game/g11/item_shield.png"},
              {0, true, "game/g11/item_fly.png"},
              {3, true, "game/g11/item_magnet.png"},
              {1, true, "all_gui/icon_coin_1.png"}};
    Size visible = Director::getInstance()->getVisibleSize();
    // Half the row's span is taken off the middle, which centres it for any number of icons: four
    // on a screen 640 wide stand at 176, 272, 368 and 464. The list must not be empty, as size() -
    // 1 is unsigned.
    float x = visible.width / 2 - kItemsApart * static_cast<float>(items_.size() - 1) / 2;
    for (const ItemInGame& item : items_) {
        RefPtr<Sprite> icon = Sprite::create(item.icon);
        icon->setPosition(x, visible.height - kItemsBelowTop);
        addChild(icon);
        x += kItemsApart;
    }
}

RefPtr<G11_EndGameLayer> G11_EndGameLayer::create() {
    RefPtr<G11_EndGameLayer> screen(new G11_EndGameLayer());
    if (!screen->initEndGame()) return nullptr;
    return screen;
}

RefPtr<G11_MiniGameController> G11_MiniGameController::create() {
    RefPtr<G11_MiniGameController> controller(new G11_MiniGameController());
    if (!controller->initController()) return nullptr;
    return controller;
}

void G11_MiniGameController::initGameData() {
    setGameId(kGameId);
    setGameLayer(G11_GameLayer::create());
    setPreGame(G11_PreGameLayer::create());
    setEndGame(G11_EndGameLayer::create());
    setPauseView(PauseView::create());
}

void G11_MiniGameController::pushResources() {
    sounds_ = {"sounds/coin_collect.mp3",
               "sounds/Minigame/minigame_end.mp3",
               "sounds/Minigame/minigamejump_bird_impact.mp3",
               "sounds/Minigame/minigamejump_fall.mp3",
               "sounds/Minigame/minigamejump_item_impact.mp3",
               "sounds/Minigame/minigamejump_jetpack.mp3",
               "sounds/Minigame/minigamejump_loxo.mp3",
               "sounds/Minigame/minigamejump_magnet.mp3",
               "sounds/Minigame/minigamejump_jump.mp3"};
    textures_.assign(G11_Art::kTextures.begin(), G11_Art::kTextures.end());
}

// The pet is shared and outlives the game, so the half size it plays at has to be undone here.
// Without an instance there is nothing to restore.
void G11_MiniGameController::onExitGame() {
    if (Kuvo::hasInstance()) Kuvo::getInst()->setKuvoScale(1.0f);
}

} // namespace glimbo
