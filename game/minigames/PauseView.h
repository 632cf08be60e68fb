// The pause screen: the sound and music switches and the Quit, Restart and Resume buttons.
//
// A switch only records the player's choice while the screen is up (its tag is the value the next
// press selects, its picture the current one); the choices reach the sound manager as the screen is
// left by any of the three buttons or by the back key, which resumes.
#pragma once

#include "engine/scene/Menu.h"
#include "game/minigames/MiniGameScreen.h"

namespace glimbo {

class PauseView : public MiniGameScreen {
public:
    static constexpr int kTouchPriority = -1600;
    static constexpr int kMenuPriority = -1601;
    static constexpr Size kPanelSize{604, 313};
    static constexpr const char* kTitle = "all_gui/minigame/title_pause.png";
    static constexpr const char* kPanelTile = "all_gui/texture.png";
    static constexpr const char* kQuitIcon = "all_gui/minigame/icon_back.png";
    static constexpr const char* kRestartIcon = "all_gui/minigame/icon_replay.png";
    static constexpr const char* kResumeIcon = "all_gui/minigame/icon_play.png";

    static RefPtr<PauseView> create();

    // Some games add to the screen as it opens.
    virtual void show() {}
    virtual void onResume();
    virtual void onQuit();
    virtual void onRestart();
    void onBtnResume(MenuItem*) { onResume(); }
    void onBtnQuit(MenuItem*) { onQuit(); }
    void onBtnRestart(MenuItem*) { onRestart(); }
    void onBackButtonPressed() override;

    void onEnter() override;

    bool isSoundOn() const { return soundOn_; }
    bool isMusicOn() const { return musicOn_; }
    MenuItemSprite* getSoundSwitch() const { return soundSwitch_.get(); }
    MenuItemSprite* getMusicSwitch() const { return musicSwitch_.get(); }
    MenuItem* getQuitButton() const { return quit_.get(); }
    MenuItem* getRestartButton() const { return restart_.get(); }
    MenuItem* getResumeButton() const { return resume_.get(); }

protected:
    PauseView();
    bool init();

private:
    RefPtr<MenuItemSprite> addSwitch(Node* panel, Vec2 panelOrigin, const char* key, const char* fallback,
                                     float y, bool on);
    RefPtr<MenuItem> addButton(const char* icon, Vec2 at, void (PauseView::*pressed)(MenuItem*));
    void onSwitch(MenuItem* item);
    void applyChoices();

    bool soundOn_ = true;
    bool musicOn_ = true;
    RefPtr<Menu> menu_;
    RefPtr<MenuItemSprite> soundSwitch_;
    RefPtr<MenuItemSprite> musicSwitch_;
    RefPtr<MenuItem> quit_;
    RefPtr<MenuItem> restart_;
    RefPtr<MenuItem> resume_;
};

} // namespace glimbo
