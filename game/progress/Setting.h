// The settings window the house's settings button opens: switches for the sound effects, the music
// and the reminders, on a framed panel over a darkened screen.
//
// A switch's tag is its state: 0 on, 1 off. Sound and music go through the sound manager, which
// keeps them. The reminder switch is kept here, under "notificationOn", and is honoured where
// reminders leave the game: honourNotificationSwitch wraps the sender, so with the switch off no
// reminder reaches the host at all.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/LayerBackStack.h"
#include "game/data/NotificationManager.h"
#include "game/progress/ModalWindow.h"

namespace glimbo {

class Setting : public ModalWindow, public LayerBackStackDelegate {
public:
    static constexpr const char* kKeyNotification = "notificationOn";
    static constexpr const char* kSwitchOn = "static/all_gui/Something/button_on.png";
    static constexpr const char* kSwitchOff = "static/all_gui/Something/button_off.png";
    static constexpr const char* kTitle = "static/all_gui/Something/Title 1.png";
    static constexpr Size kPanelSize{600, 650};
    static constexpr int kTouchPriority = -1100;
    static constexpr int kZOrderInHouse = 10000;
    static constexpr int kCloseTag = 10;
    enum SwitchKind { kSound = 0, kMusic = 1, kNotification = 2 };

    static RefPtr<Setting> create();
    ~Setting() override;

    static bool isNotificationEnabled();
    static void setNotificationEnabled(bool enabled);
    // A sender that passes reminders on only while the player wants them.
    static NotificationManager::Sender honourNotificationSwitch(NotificationManager::Sender send);
    // A switch's picture (the pause screen's switches look the same); pressed is a step darker.
    static RefPtr<Sprite> switchPicture(bool on, bool pressed);

    void onSettingClicked(MenuItem* item);
    void onCloseClicked(MenuItem* item);
    void onBackButtonPressed() override;

    MenuItemSprite* getSwitch(SwitchKind kind) const { return switches_[kind].get(); }
    MenuItem* getCloseButton() const { return close_.get(); }

private:
    Setting() = default;
    bool init();
    void addRow(SwitchKind kind, const char* key, const char* fallback, float y, float scale, bool on);
    void close();

    RefPtr<Menu> menu_;
    RefPtr<MenuItemSprite> switches_[3];
    RefPtr<MenuItem> close_;
    bool closed_ = false;
};

} // namespace glimbo
