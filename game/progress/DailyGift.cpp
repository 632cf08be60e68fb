// The daily gift window.
#include "game/progress/DailyGift.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/ConfigLoader.h"
#include "game/progress/DailyGiftVO.h"

#include <string>

namespace glimbo {

// Shows today's rewards and pays them when the window is collected. showIfDue() asks DailyGiftVO
// whether a gift is waiting, builds the window through create() and adds it to the parent. init()
// only reads the day and its rewards; the paying waits for onCollected(), so a window that goes
// away uncollected changes nothing in the streak.
RefPtr<DailyGift> DailyGift::create() {
    RefPtr<DailyGift> window(new DailyGift());
    if (!window->init()) return nullptr;
    return window;
}

DailyGift* DailyGift::showIfDue(Node* parent) {
    if (!parent || !DailyGiftVO::getIns()->isDue()) return nullptr;
    RefPtr<DailyGift> window = create();
    if (!window) return nullptr;
    parent->addChild(window, kZOrder);
    GLIMBO_LOG("daily gift: day %d of the calendar", DailyGiftVO::getIns()->getToday() + 1);
    // The parent holds the window from here on; the plain pointer is good only as long as the
    // window lives.
    return window.get();
}

DailyGift::~DailyGift() {
    // The stack was given a plain pointer to this object, so a window destroyed before it was
    // collected has to take itself off.
    if (!isCollected()) LayerBackStack::getInst()->remove(this);
}

bool DailyGift::init() {
    if (!initGift(250, 90, 0.4f)) return false;
    Node* panel = getPanel();
    const Size size = kPanelSize;

    if (RefPtr<Sprite> title = Sprite::create(kTitle)) {
        title->setPosition(size.width / 2, size.height + 15);
        panel->addChild(title, 7);
        RefPtr<LabelBMFont> caption =
            LabelBMFont::create(ConfigLoader::getInstance()->CFS("m_609", "DAILY GIFT"), "fonts/font.fnt");
        caption->setPosition(title->getContentSize().width / 2, title->getContentSize().height / 2 + 8);
        title->addChild(caption);
    }
    const int today = DailyGiftVO::getIns()->getToday();
    // Without the board picture there is no day label either, and getDayLabel() gives null. The
    // index counts from 0, so index 2 reads "3 DAY".
    if (RefPtr<Sprite> board = Sprite::create(kBoard)) {
        board->setPosition(size.width / 2 - 15, size.height / 2 + 20);
        panel->addChild(board, 5);
        day_ = LabelBMFont::create(std::to_string(today + 1) + " DAY", "fonts/font.fnt");
        day_->setPosition(board->getContentSize().width / 2, board->getContentSize().height / 2);
        board->addChild(day_);
    }

    std::vector<RefPtr<RewardItem>> row;
    // A reward whose item cannot be made is missing from the row but is still paid, since paying
    // goes through the calendar and not through these items.
    for (const st_RewardData& reward : DailyGiftVO::getIns()->getRewardsOfDay(today))
        if (RefPtr<RewardItem> item =
                RewardItem::create(reward.picture(), reward.count(), RewardItem::Style::Badge))
            row.push_back(item);
    addRewardRow(row, Vec2(size.width / 2 - 20, 230));

    close_ = MenuItemImage::create("all_gui/btn_close.png", "all_gui/btn_close_select.png",
                                   [this](MenuItem*) { collect(); });
    close_->setPosition(size.width - 15, size.height - 3);
    menu_->addItem(close_);

    // Comes last, so a window that failed earlier in init() was never pushed.
    LayerBackStack::getInst()->push(this);
    return true;
}

void DailyGift::onCollected() {
    // Pays before the links are called, so the kitchen is refreshed with the gifted food already
    // added.
    DailyGiftVO::getIns()->getReward();
    links().greetPet();
    links().refreshKitchen();
}

} // namespace glimbo
