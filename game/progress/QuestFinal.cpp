// The quest window: its panel, its rows and closing it.
#include "game/progress/QuestFinal.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/PlatformInterface.h"
#include "game/data/ConfigLoader.h"

namespace glimbo {

RefPtr<QuestFinal> QuestFinal::create() {
    RefPtr<QuestFinal> window(new QuestFinal());
    if (!window->init()) return nullptr;
    return window;
}

// A window taken down without close() is still on the back-key stack, so it removes itself here.
// The banner is hidden here rather than in close(), which covers both ways out.
QuestFinal::~QuestFinal() {
    if (!closed_) LayerBackStack::getInst()->remove(this);
    PlatformInterface::getIns()->setBannerAdmobVisible(false, kBannerPlace);
}

// The window joins the back-key stack and shows the banner only at the end, after the panel has
// been built.
bool QuestFinal::init() {
    Size win = Director::getInstance()->getWinSize();
    if (!initWindow(kTouchPriority, kPanelSize, Vec2(win.width / 2 + 20, win.height / 2 - 20), 1, kShade))
        return false;
    Node* panel = panel_.get();

    if (RefPtr<Sprite> title = Sprite::create(kTitle)) {
        title->setPosition(kPanelSize.width / 2, kPanelSize.height + 10);
        RefPtr<LabelBMFont> caption =
            LabelBMFont::create(ConfigLoader::getInstance()->CFS("m_607", "DAILY QUESTS"), "fonts/font.fnt");
        caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 8);
        title->addChild(caption);
        panel->addChild(title, 50);
    }

    RefPtr<Menu> menu = Menu::create();
    // With the menu at the panel's origin, the button's position reads in panel coordinates: (602,
    // 850), near the top right corner.
    menu->setPosition(0, 0);
    // One step ahead of the window's own -1100, which would otherwise take the touch before the
    // close button.
    menu->setTouchPriority(kListPriority);
    panel->addChild(menu, 60);
    RefPtr<MenuItemSprite> closeButton = MenuItemSprite::create(
        Sprite::create("all_gui/btn_close.png").get(), Sprite::create("all_gui/btn_close_select.png").get(),
        [this](MenuItem* item) { onClose(item); });
    closeButton->setPosition(kPanelSize.width - 28, kPanelSize.height);
    menu->addItem(closeButton.get());
    close_ = closeButton.get();

    // The rows fill the list from its top.
    RefPtr<Node> list = Node::create();
    list->setContentSize(kListSize);
    list->setPosition(kListCorner);
    panel->addChild(list, 10);
    const size_t count = DailyQuestManagerFinal::getInst()->getQuests().currentQuest().size();
    for (size_t i = 0; i < count; ++i) {
        RefPtr<DailyQuestItem> row = DailyQuestItem::create(static_cast<int>(i));
        if (!row) continue;
        // Positions count up from the bottom, so row 0 sits one row height below the list's top
        // edge. The place depends on the quest's index: a row that could not be made leaves a gap,
        // and the later entries of `rows_` then no longer match their quest numbers.
        row->setPosition(0, kListSize.height - DailyQuestItem::kRowSize.height * static_cast<float>(i + 1));
        list->addChild(row);
        rows_.push_back(row);
    }

    LayerBackStack::getInst()->push(this);
    PlatformInterface::getIns()->setBannerAdmobVisible(true, kBannerPlace);
    return true;
}

void QuestFinal::onClose(MenuItem*) {
    close();
}

// Shares close() with the button, so the button sound plays for the back key too.
void QuestFinal::onBackButtonPressed() {
    LayerBackStack::getInst()->remove(this);
    close();
}

void QuestFinal::close() {
    closeOnce(*this, closed_, this);
}

} // namespace glimbo
