/*
 * Lays out the common frame of a screen and keeps its place on the back-key stack in step with its
 * time on stage. A subclass calls initScreen() once before it adds buttons through getMenu(),
 * which is null until then. Entering the stage pushes the screen on the stack and leaving removes
 * it.
 */
#include "game/ui/TitledScreen.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/ui/BackgroundNode.h"

namespace glimbo {

// Removes the screen once more after onExit(), so the stack is not left with a pointer to a
// destroyed screen.
TitledScreen::~TitledScreen() {
    LayerBackStack::getInst()->remove(this);
}

void TitledScreen::initScreen(int touchPriority, const std::string& title, const std::string& caption) {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setContentSize(visible);
    setPosition(director->getVisibleOrigin());
    setTouchPriority(touchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    addChild(BackgroundNode::getRepeatedSpriteBackground(visible), -1);

    menu_ = Menu::create();
    menu_->setPosition(0, 0);
    // menuPriority() is read from the layer's own priority, so that must be set first: -100 there
    // gives the menu -101, which is asked earlier.
    menu_->setTouchPriority(menuPriority());
    addChild(menu_, 10);

    RefPtr<Sprite> ribbon = Sprite::create(title);
    ribbon->setPosition(visible.width / 2, visible.height - 78);
    RefPtr<LabelBMFont> label = LabelBMFont::create(caption, "fonts/font.fnt");
    // The ribbon's band, above its folded tails.
    label->setPosition(ribbon->getContentSize().width / 2 - 1, ribbon->getContentSize().height / 2 + 10);
    ribbon->addChild(label);
    addChild(ribbon, 5);

    RefPtr<MenuItemImage> close = MenuItemImage::create(
        "all_gui/btn_close.png", "all_gui/btn_close_select.png", [this](MenuItem*) { onClose(); });
    close->setPosition(visible.width - 52, visible.height - 70);
    menu_->addItem(close);
}

void TitledScreen::onEnter() {
    Layer::onEnter();
    LayerBackStack::getInst()->push(this);
}

void TitledScreen::onExit() {
    LayerBackStack::getInst()->remove(this);
    Layer::onExit();
}

} // namespace glimbo
