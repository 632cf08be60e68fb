// The settings window: the three switches, the stored reminder choice and the entrance.
#include "game/progress/Setting.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BackgroundNode.h"
#include "game/ui/DailyBackground.h"

#include <cstdint>

namespace glimbo {

namespace {
constexpr Color3B kTextColor{247, 255, 215};
constexpr Color3B kPressedTint{215, 215, 215};
constexpr const char* kRowFont = "fonts/font_fotuna.fnt";
constexpr int kBannerPlace = 0;
} // namespace

// Both states use one picture file each; pressed only tints it with 215 of 255 per channel, so no
// separate pressed art is needed. A picture that fails to load comes back as null.
RefPtr<Sprite> Setting::switchPicture(bool on, bool pressed) {
    RefPtr<Sprite> picture = Sprite::create(on ? kSwitchOn : kSwitchOff);
    if (picture && pressed) picture->setColor(kPressedTint);
    return picture;
}

bool Setting::isNotificationEnabled() {
    // The default is true, so a player who has never touched the switch gets reminders.
    return KeyValueStore::getInstance()->getBoolForKey(kKeyNotification, true);
}

void Setting::setNotificationEnabled(bool enabled) {
    KeyValueStore::getInstance()->setBoolForKey(kKeyNotification, enabled);
}

NotificationManager::Sender Setting::honourNotificationSwitch(NotificationManager::Sender send) {
    // The wrapper owns its copy of the sender, and the setting is read at each send, not when
    // wrapping. Flipping the switch therefore counts from the next reminder without wrapping
    // again. Reminders already handed on are not recalled here.
    return [send = std::move(send)](int slot, long delay, const std::string& message) {
        if (!isNotificationEnabled()) {
            GLIMBO_LOG("reminders are off: not scheduling \"%s\"", message.c_str());
            return;
        }
        // An empty sender is skipped, because calling an empty std::function would throw.
        if (send) send(slot, delay, message);
    };
}

RefPtr<Setting> Setting::create() {
    RefPtr<Setting> window(new Setting());
    if (!window->init()) return nullptr;
    return window;
}

Setting::~Setting() {
    // While closed_ is still false the window takes itself off the back stack here, so that no
    // back press goes to a destroyed window.
    if (!closed_) LayerBackStack::getInst()->remove(this);
    // Hidden here rather than in close(), so the banner goes whichever way the window ends. This
    // pairs with the show at the end of init.
    PlatformInterface::getIns()->setBannerAdmobVisible(false, kBannerPlace);
}

bool Setting::init() {
    Size win = Director::getInstance()->getWinSize();
    Vec2 centre(win.width / 2, win.height / 2);
    // Has to come first: panel_ is used from the next line on, and addRow relies on it too.
    if (!initWindow(kTouchPriority, kPanelSize, centre, 2)) return false;
    Node* panel = panel_.get();

    // The caption is a child of the title picture and is placed in that picture's own space, so
    // without the picture there is no caption either.
    if (RefPtr<Sprite> title = Sprite::create(kTitle)) {
        title->setPosition(kPanelSize.width / 2, kPanelSize.height + 15);
        RefPtr<LabelBMFont> caption =
            LabelBMFont::create(ConfigLoader::getInstance()->CFS("m_600", "SETTINGS"), "fonts/font.fnt");
        caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 6);
        title->addChild(caption);
        panel->addChild(title, 50);
    }

    // addRow puts its switches into this menu, so it must exist before the first row is added.
    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    menu_->setTouchPriority(kTouchPriority - 1); // before the window's own catch-all
    panel->addChild(menu_, 100);

    RefPtr<MenuItemImage> close =
        MenuItemImage::create("static/all_gui/btn_close.png", "static/all_gui/btn_close_select.png",
                              [this](MenuItem* item) { onCloseClicked(item); });
    if (close) {
        close->setAnchorPoint({0.5f, 0.5f});
        close->setPosition(kPanelSize.width - 15, kPanelSize.height - 3);
        close->setTag(kCloseTag);
        menu_->addItem(close);
        close_ = close.get();
    }

    SoundManager* sound = SoundManager::getInstance();
    // The rows sit at y 510, 330 and 150 on the 650-high panel. Each switch starts from the stored
    // state, so the window opens showing what is in force.
    addRow(kSound, "m_601", "SOUND", kPanelSize.height - 140, 1.0f, sound->isSoundEnable());
    addRow(kMusic, "m_602", "MUSIC", kPanelSize.height - 320, 1.0f, sound->isMusicEnable());
    addRow(kNotification, "m_603", "NOTIFICATION", kPanelSize.height - 500, 0.8f, isNotificationEnabled());
    // The lines fall halfway between rows: 420 is midway between 510 and 330, and 240 between 330
    // and 150.
    for (float y : {kPanelSize.height - 230, kPanelSize.height - 410}) {
        RefPtr<Node> line = BackgroundNode::getRepeatedSpriteLine(400);
        line->setPosition(kPanelSize.width / 2, y);
        panel->addChild(line);
    }

    // The entrance starts at 0.35 size, 300 below the centre. The panel slides up in 0.1 s and
    // only then springs to full size over 1 s. It comes to rest 15 right of and 30 below the
    // centre.
    panel->setScale(0.35f);
    panel->setPosition(centre + Vec2(15, -300));
    panel->runAction(Sequence::create(MoveTo::create(0.1f, centre + Vec2(15, -30)),
                                      EaseElasticOut::create(ScaleTo::create(1.0f, 1.0f))));

    // Done after the early return above, so a window whose setup failed is never pushed.
    LayerBackStack::getInst()->push(this);
    PlatformInterface::getIns()->setBannerAdmobVisible(true, kBannerPlace);
    return true;
}

void Setting::addRow(SwitchKind kind, const char* key, const char* fallback, float y, float scale, bool on) {
    RefPtr<LabelBMFont> label =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS(key, fallback), kRowFont);
    label->setColor(kTextColor);
    label->setAnchorPoint({0, 0.5f});
    label->setScale(scale);
    label->setPosition(50, y);
    panel_->addChild(label, 10);

    RefPtr<MenuItemSprite> toggle =
        MenuItemSprite::create(switchPicture(on, false).get(), switchPicture(on, true).get(),
                               [this](MenuItem* item) { onSettingClicked(item); });
    toggle->setAnchorPoint({0.5f, 0.5f});
    toggle->setPosition(kPanelSize.width - 180, y);
    toggle->setTag(on ? 0 : 1);
    // The kind travels in the pointer value itself, widened through intptr_t to pointer size.
    // Nothing is allocated, and onSettingClicked casts it back the same way.
    toggle->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(kind)));
    menu_->addItem(toggle);
    // The kind is also the index into switches_, so its values must stay within 0 to 2.
    switches_[kind] = toggle;
}

void Setting::onSettingClicked(MenuItem* item) {
    auto* toggle = dynamic_cast<MenuItemSprite*>(item);
    if (!toggle) return;
    // The old tag gives the new state. A switch that is on has tag 0, so on becomes false, the tag
    // becomes 1 and the "off" pictures go in.
    const bool on = toggle->getTag() != 0; // it was off: it turns on
    toggle->setTag(on ? 0 : 1);
    // Both pictures are replaced; otherwise the next press would show the darkened picture of the
    // old state.
    toggle->setNormalImage(switchPicture(on, false).get());
    toggle->setSelectedImage(switchPicture(on, true).get());
    SoundManager* sound = SoundManager::getInstance();
    // Asked for before the new state is applied, so the tap that turns the sound off is still
    // handled under the old setting.
    sound->btnClick();
    switch (static_cast<SwitchKind>(reinterpret_cast<intptr_t>(toggle->getUserData()))) {
    case kSound:
        sound->setSound(on);
        break;
    case kMusic:
        sound->setMusic(on);
        break;
    case kNotification:
        setNotificationEnabled(on);
        break;
    }
}

void Setting::onCloseClicked(MenuItem*) {
    close();
}

void Setting::onBackButtonPressed() {
    // A back press leaves the stack first and then takes the same way out as the close button.
    LayerBackStack::getInst()->remove(this);
    close();
}

void Setting::close() {
    // The closed_ flag passed here is the one the destructor checks before it touches the back
    // stack.
    closeOnce(*this, closed_, this);
}

} // namespace glimbo
