/*
 * Puts a sale offer for one pet on screen and carries a yes to the platform. init refuses a pet
 * without a sale price before it builds anything, then lays out the panel and joins the back
 * stack. From there the buy button leads through a dialog to confirm(), while the close button and
 * the back key go straight to close(). All these ways out share closed_, which lets the offer end
 * only once.
 */
#include "game/shop/PetBigSale.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"
#include "game/data/PetVO.h"
#include "game/pet/MySkeleton.h"
#include "game/sound/SoundManager.h"
#include "game/ui/DialogUtil.h"

#include <cstdio>

namespace glimbo {

namespace {
constexpr const char* kPanel = "static/all_gui/Pet_name.png";
constexpr const char* kIcon = "static/all_gui/TranForm/icon_bigsale1.png";
constexpr const char* kButton = "static/all_gui/btn_2.png";
constexpr const char* kButtonPressed = "static/all_gui/btn_2_select.png";
constexpr const char* kClose = "all_gui/btn_close.png";
constexpr const char* kClosePressed = "all_gui/btn_close_select.png";
const Rect kPanelInsets{60, 60, 60, 60};
constexpr Color3B kTextColor{247, 255, 215};
} // namespace

RefPtr<PetBigSale> PetBigSale::create(int petId) {
    RefPtr<PetBigSale> offer(new PetBigSale());
    if (!offer->init(petId)) return nullptr;
    return offer;
}

// An offer dropped without close() still has to leave the back stack, which was handed a bare
// pointer to it.
PetBigSale::~PetBigSale() {
    if (!closed_) LayerBackStack::getInst()->remove(this);
}

std::string PetBigSale::question(const std::string& name, float price) {
    char amount[32], text[160];
    // A price of 1.99 gives "1.99$". Both buffers are bounded, so a very long pet name is cut
    // short and takes the price with it.
    std::snprintf(amount, sizeof amount, "%.2f%s", static_cast<double>(price), "$");
    std::snprintf(text, sizeof text, "Let's buy %s with %s", name.c_str(), amount);
    return text;
}

bool PetBigSale::init(int petId) {
    st_PetDataConfig config = PetVO::getIns()->getDataConfigByIndex(petId);
    // A negative id or a sale price of zero or less means there is no offer to show.
    if (config.id < 0 || config.bigsale <= 0) {
        GLIMBO_WARN("pet %d is not offered in the big sale", petId);
        return false;
    }
    petId_ = petId;
    price_ = config.bigsale;
    name_ = config.name;

    Director* director = Director::getInstance();
    const Size visible = director->getVisibleSize();
    setContentSize(visible);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    addChild(LayerColor::create({91, 58, 58, 150}, visible.width, visible.height), -1);

    RefPtr<Scale9Sprite> panel = Scale9Sprite::create(kPanel, kPanelInsets);
    if (!panel) return false;
    panel->setPreferredSize(kPanelSize);
    panel->setPosition(visible.width / 2, visible.height / 2 - 20);
    addChild(panel);
    const float w = kPanelSize.width, h = kPanelSize.height;

    // The icon and the pet's figure are decoration: if either can't be made, the offer goes up
    // without it, whereas a missing panel ends init.
    if (RefPtr<Sprite> icon = Sprite::create(kIcon)) {
        icon->setAnchorPoint({0.5f, 1});
        icon->setPosition(w / 2, h - 50);
        panel->addChild(icon, 2);
    }
    RefPtr<LabelBMFont> text = LabelBMFont::create(ConfigLoader::getInstance()->CFS(config.infobigsale),
                                                   "fonts/font_fotuna.fnt", w - 80, TextAlignment::Center);
    text->setColor(kTextColor);
    text->setPosition(w / 2, 200);
    panel->addChild(text, 2);
    if (RefPtr<MySkeleton> figure = MySkeleton::createPetPreview(petId, 200)) {
        figure->setPosition(w / 2, h / 2 - 150);
        panel->addChild(figure, 1);
    }

    RefPtr<MenuItemImage> getIt =
        MenuItemImage::create(kButton, kButtonPressed, [this](MenuItem* sender) { onGetIt(sender); });
    RefPtr<LabelBMFont> caption = LabelBMFont::create("get it", "fonts/font.fnt");
    Size face = getIt->getContentSize();
    caption->setPosition(face.width / 2, face.height / 2 + 4);
    getIt->addChild(caption, 1);
    getIt->setPosition(w / 2, 100);
    RefPtr<MenuItemImage> closeButton = MenuItemImage::create(kClose, kClosePressed, [this](MenuItem*) {
        SoundManager::getInstance()->btnClick();
        close();
    });
    closeButton->setPosition(w - 30, h - 30);
    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kMenuPriority);
    menu->addItem(getIt.get());
    menu->addItem(closeButton.get());
    panel->addChild(menu, 3);
    getIt_ = getIt.get();
    close_ = closeButton.get();

    // Joins the stack last, when no step can fail any more, so a refused offer is never pushed.
    LayerBackStack::getInst()->push(this);
    return true;
}

void PetBigSale::onGetIt(MenuItem*) {
    if (closed_) return;
    SoundManager::getInstance()->btnClick();
    // The dialog's callback holds this reference, so the offer outlives its removal from the
    // screen for as long as the question is up. If it has been closed by then, confirm() sees
    // closed_ and sends nothing.
    RefPtr<PetBigSale> self(this);
    DialogUtil::showDialog(
        question(name_, price_), [self](Node*) { self->confirm(); }, nullptr, DialogUtil::kYesNo);
}

// Closing right after the call sets closed_, so a second yes can't send the purchase again.
void PetBigSale::confirm() {
    if (closed_) return;
    PlatformInterface::getIns()->callOutBigSale(petId_, price_);
    close();
}

void PetBigSale::close() {
    if (closed_) return;
    // Set before anything else so that a repeated call, or the destructor, does not take the offer
    // off the stack twice. Leaving the parent comes last because it may drop the final reference.
    closed_ = true;
    LayerBackStack::getInst()->remove(this);
    removeFromParent();
}

void PetBigSale::onBackButtonPressed() {
    close();
}

} // namespace glimbo
