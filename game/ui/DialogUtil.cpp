// Building, stacking, pressing and closing the message box.
#include "game/ui/DialogUtil.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DailyBackground.h"

#include <algorithm>

namespace glimbo {

namespace {

constexpr Color4B kShade{0, 0, 0, 120};
constexpr float kMessageWidth = 490;
constexpr float kMessageScale = 1.1f;
constexpr float kButtonsY = 70;

// Holds plain pointers and owns nothing, so a dialog has to take itself out when it leaves the
// stage or is destroyed.
std::vector<DialogUtil*>& openList() {
    static std::vector<DialogUtil*> dialogs;
    return dialogs;
}

// The caption from the text table, or the built-in English when the table lacks it.
std::string caption(const char* key, const char* fallback) {
    std::string text = ConfigLoader::getInstance()->CFS(key);
    return text.empty() ? fallback : text;
}

} // namespace

// This is the live list, not a copy: closing a dialog while looping over it changes the vector
// under the loop.
const std::vector<DialogUtil*>& DialogUtil::openDialogs() {
    return openList();
}

DialogUtil::DialogUtil(std::string message, Ref* target, Callback first, Callback second, int kind)
    : message_(std::move(message)), first_(std::move(first)), second_(std::move(second)), kind_(kind) {
    target_ = holdIfCounted(target);
    targetNode_ = dynamic_cast<Node*>(target);
    // Recorded when the dialog is requested, so that targetHasLeft() can tell a screen that has
    // closed from a target that was never on stage.
    targetWasOnStage_ = targetNode_ && targetNode_->isRunning();
}

DialogUtil::~DialogUtil() {
    auto& open = openList();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

RefPtr<DialogUtil> DialogUtil::showDialog(const std::string& message, Callback first, Callback second,
                                          int kind) {
    return show(message, nullptr, std::move(first), std::move(second), kind);
}

RefPtr<DialogUtil> DialogUtil::show(const std::string& message, Ref* target, Callback first, Callback second,
                                    int kind) {
    // build() uses the kind as an index into its caption tables, so a value out of range must not
    // get past here.
    if (kind < kYesNo || kind > kOk) {
        GLIMBO_WARN("DialogUtil: unknown dialog kind %d; showing a one-button message", kind);
        kind = kOk;
    }
    RefPtr<DialogUtil> dialog(new DialogUtil(message, target, std::move(first), std::move(second), kind));
    DialogUtil* self = dialog.get();
    // The scheduler holds the dialog until its tick.
    Director::getInstance()->getScheduler()->scheduleOnce([self](float) { self->build(); }, self, 0, "build");
    return dialog;
}

void DialogUtil::showMessage(const std::string& text, std::function<void()> onOk) {
    Callback ok;
    // An empty function is left unwrapped; the wrapper would count as a callback and throw when it
    // called the empty one.
    if (onOk) ok = [onOk](Node*) { onOk(); };
    showDialog(text, std::move(ok), nullptr, kOk);
}

void DialogUtil::build() {
    // Unscheduling can release the scheduler's hold, which may be the last one if the caller
    // dropped the returned pointer. This keeps the dialog alive to the end of the method.
    RefPtr<DialogUtil> keep(this);
    Director* director = Director::getInstance();
    director->getScheduler()->unschedule("build", this);
    Scene* scene = director->getRunningScene();
    if (!scene) {
        GLIMBO_WARN("DialogUtil: no scene to show \"%s\" on; dropped", message_.c_str());
        return;
    }

    // Below every open dialog, and its buttons below itself.
    int priority = kTouchPriority;
    // Each dialog uses two levels, its own and one less for its menu. Over an open dialog at p
    // with its menu at p - 1, the new one takes p - 2 and its menu p - 3.
    for (DialogUtil* open : openList())
        priority = std::min(priority, open->getTouchPriority() - 2);
    initOnTop(priority);

    Size win = director->getWinSize();
    addChild(LayerColor::create(kShade, win.width, win.height));

    RefPtr<DailyBackground> panel = DailyBackground::create(kPanelSize, true);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(win.width / 2 + 20, win.height / 2);
    addChild(panel);
    panel_ = panel;

    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(priority - 1);
    panel->addChild(menu);
    menu_ = menu;

    const char* firstCaption[] = {"Yes", "Ok", "Ok"};
    const char* firstKey[] = {"b_3", "b_1", "b_1"};
    const char* secondCaption[] = {"No", "Cancel", "Cancel"};
    const char* secondKey[] = {"b_6", "b_2", "b_2"};
    for (int index = 0; index < 2; ++index) {
        RefPtr<MenuItemSprite> button =
            MenuItemSprite::create(Sprite::create(kButton), Sprite::create(kButtonPressed),
                                   [this, index](MenuItem* item) { pressButton(index, item); });
        button->setAnchorPoint({0.5f, 0});
        std::string text = index == 0 ? caption(firstKey[kind_], firstCaption[kind_])
                                      : caption(secondKey[kind_], secondCaption[kind_]);
        RefPtr<LabelBMFont> label = LabelBMFont::create(text, kCaptionFont);
        Size size = button->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label, 1);
        menu->addItem(button);
        buttons_[index] = button;
    }
    if (kind_ == kOk) {
        buttons_[0]->setPosition(320, kButtonsY);
        // The second button is built for each kind and only hidden here, so getButton(1) still
        // returns an item.
        buttons_[1]->setVisible(false);
    } else {
        buttons_[0]->setPosition(170, kButtonsY);
        buttons_[1]->setPosition(450, kButtonsY);
    }

    RefPtr<LabelBMFont> text =
        LabelBMFont::create(message_, kMessageFont, kMessageWidth, TextAlignment::Center);
    text->setScale(kMessageScale);
    text->setPosition(kPanelSize.width / 2 - 20, kPanelSize.height / 2 + 100);
    panel->addChild(text);

    // Must be set before addChild(): entering a running scene calls onEnter(), which skips a
    // dialog that is not built and would leave it out of the open list and the back-key stack.
    built_ = true;
    scene->addChild(this, kZOrder); // on stage: it joins the open dialogs and the back-key stack
    panel->setScale(0.5f);
    panel->runAction(EaseElasticOut::create(ScaleTo::create(1, 1)));
}

void DialogUtil::onEnter() {
    OnTopObjectUtil::onEnter();
    if (!built_ || closed_) return;
    openList().push_back(this);
    LayerBackStack::getInst()->push(this);
}

// Undoes what onEnter() registered, so a dialog that leaves the stage and returns is not listed
// twice.
void DialogUtil::onExit() {
    auto& open = openList();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    LayerBackStack::getInst()->remove(this);
    OnTopObjectUtil::onExit();
}

MenuItem* DialogUtil::getButton(int index) const {
    return index == 0 || index == 1 ? buttons_[index] : nullptr;
}

void DialogUtil::onBackButtonPressed() {
    // The back key counts as the only button of a one-button message and as the second button, No
    // or Cancel, otherwise. The callback then receives a null button.
    pressButton(kind_ == kOk ? 0 : 1, nullptr);
}

bool DialogUtil::targetHasLeft() const {
    // With no target, or one that is not a node, the flag is false and the null targetNode_ is
    // never read.
    return targetWasOnStage_ && !targetNode_->isRunning();
}

void DialogUtil::pressButton(int index, Node* button) {
    if (closed_ || !built_ || (index != 0 && index != 1)) return;
    RefPtr<DialogUtil> keep(this); // the callback or the close may let go of the last hold
    SoundManager::getInstance()->btnClick();
    const Callback& callback = index == 0 ? first_ : second_;
    // The callback runs while this dialog is still open. A dialog it requests through show() is
    // built on a later tick, after the close() below.
    if (callback) {
        if (targetHasLeft())
            GLIMBO_LOG("DialogUtil: the screen that asked \"%s\" has closed; not called back",
                       message_.c_str());
        else
            callback(button);
    }
    close();
}

// Closing calls neither callback; only pressButton() does. Members are still used after the
// removal from the parent, so the caller must hold the dialog, as pressButton() does with `keep`.
void DialogUtil::close() {
    if (closed_) return;
    // Set before anything else, so a repeated close() or a later press returns at once.
    closed_ = true;
    setTouchEnabled(false);
    LayerBackStack::getInst()->remove(this);
    removeFromParent(true);
    target_.reset();
    // Dropping the callbacks releases what they captured, which could otherwise keep a screen, or
    // this dialog, alive.
    first_ = nullptr;
    second_ = nullptr;
}

} // namespace glimbo
