// The rating request: its panel, the spin-in and the two answers.
#include "game/progress/AskRating.h"

#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/ui/DailyBackground.h"

namespace glimbo {

namespace {
// Builds a framed panel with a message, a row of stars and two buttons, and ends it on an answer.
// create() runs init() and hands back null when the base window cannot be set up; show() is a
// separate call that plays the entrance on the finished panel. Both answers check closed_ first
// and finish in close(), which passes the same flag on to closeOnce().
constexpr float kStarXs[] = {145, 225, 305, 385, 465};
constexpr float kStarY = 210;
} // namespace

RefPtr<AskRating> AskRating::create() {
    RefPtr<AskRating> window(new AskRating());
    if (!window->init()) return nullptr;
    return window;
}

bool AskRating::init() {
    Size win = Director::getInstance()->getWinSize();
    // Must succeed before anything else is built, because every part below is hung on panel_.
    if (!initWindow(kTouchPriority, kPanelSize, Vec2(win.width / 2 + 20, win.height / 2), 1)) return false;
    Node* panel = panel_.get();

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    // One below the window's own priority, -2001 against -2000, so the buttons and the window do
    // not share one.
    menu_->setTouchPriority(kTouchPriority - 1);
    panel->addChild(menu_, 10);
    rate_ = addButton("b_60", "Rate", 170, [this](MenuItem* item) { onRate(item); });
    cancel_ = addButton("b_61", "Not now", 450, [this](MenuItem* item) { onCancel(item); });

    RefPtr<LabelBMFont> message = LabelBMFont::create(
        ConfigLoader::getInstance()->CFS("m_604", "We need your encouragement to improve NiBby!"),
        "fonts/font_fotuna.fnt", 550, TextAlignment::Center);
    message->setScale(0.95f);
    message->setPosition(kPanelSize.width / 2 - 20, kPanelSize.height / 2 + 100);
    panel->addChild(message, 5);

    // The stars stand 80 apart and the row is centred on x 305, a little left of the panel's
    // middle at 316.5. A picture that cannot be made costs one star, not the window.
    for (float x : kStarXs) {
        RefPtr<Sprite> star = Sprite::create(kStar);
        if (!star) continue;
        star->setScale(0.7f);
        star->setPosition(x, kStarY);
        panel->addChild(star, 5);
    }
    return true;
}

RefPtr<MenuItemSprite> AskRating::addButton(const char* key, const char* fallback, float x,
                                            MenuItem::Callback callback) {
    RefPtr<MenuItemSprite> button =
        MenuItemSprite::create(Sprite::create("all_gui/btn_2.png").get(),
                               Sprite::create("all_gui/btn_2_select.png").get(), std::move(callback));
    // With the anchor at the bottom middle, x is the button's centre and 65 its lower edge.
    button->setAnchorPoint({0.5f, 0});
    button->setPosition(x, 65);
    RefPtr<LabelBMFont> caption =
        LabelBMFont::create(ConfigLoader::getInstance()->CFS(key, fallback), "fonts/font.fnt");
    Size size = button->getContentSize();
    caption->setPosition(size.width / 2, size.height / 2);
    button->addChild(caption, 1);
    menu_->addItem(button);
    return button;
}

void AskRating::show() {
    // Ends an entrance still running, so a second show() starts again from nothing instead of
    // competing with the first.
    panel_->stopAllActions();
    panel_->setScale(0);
    panel_->setRotation(90);
    auto grow = Sequence::create(EaseSineOut::create(ScaleTo::create(0.2f, 1.1f)),
                                 EaseSineInOut::create(ScaleTo::create(0.15f, 1.0f)));
    auto turn = Sequence::create(EaseSineOut::create(RotateTo::create(0.22f, -15)),
                                 EaseSineInOut::create(RotateTo::create(0.13f, 0)));
    // Both sequences last 0.35 seconds (0.2 + 0.15 and 0.22 + 0.13), so size and angle settle
    // together after each has overshot, to 1.1 and to -15 degrees.
    panel_->runAction(Spawn::create(grow.get(), turn.get()));
}

void AskRating::onRate(MenuItem*) {
    if (closed_) return;
    PlatformInterface::getIns()->callOutWeb(kStorePage);
    close();
}

void AskRating::onCancel(MenuItem*) {
    if (closed_) return;
    close();
}

void AskRating::close() {
    closeOnce(*this, closed_);
}

} // namespace glimbo
