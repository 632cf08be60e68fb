// A quest row: its layout and what it shows of its quest.
#include "game/progress/DailyQuestItem.h"

#include "engine/scene/Sprite.h"
#include "game/sound/SoundManager.h"

#include <algorithm>

namespace glimbo {

namespace {
// Lays out one quest row and fills it from the quest at the row's index. init() builds the parts
// for both states, progress and claim, then registers with DailyQuestManagerFinal and calls
// refresh(). refresh() alone decides what is visible and reads the quest list anew each time, so
// the row keeps no copy that could grow stale. A claim goes to the manager, whose notification
// brings the row back to refresh().
constexpr Color3B kTextColor{247, 255, 215};
constexpr Size kCardSize{550, 146};
constexpr Size kPlateSize{485, 52};
constexpr Size kClaimSize{171, 73};
// Shares its left edge, 368, with the progress frame: the two take turns in the same place.
constexpr Vec2 kClaimCorner{368, 16};
constexpr float kLineY = 44; // the reward line and the progress bar
constexpr float kDescriptionScale = 0.75f;
constexpr float kDescriptionMinScale = 0.6f;
constexpr float kDescriptionRoom = 465; // the plate less its rounded ends
const Rect kBarInsets{14, 14, 1, 1};

RefPtr<Scale9Sprite> claimFace(const char* picture) {
    RefPtr<Scale9Sprite> face = Scale9Sprite::create(picture);
    // Both faces get one size, so the button keeps its shape when pressed and the caption, centred
    // by kClaimSize, fits either.
    if (face) face->setPreferredSize(kClaimSize);
    return face;
}
} // namespace

RefPtr<DailyQuestItem> DailyQuestItem::create(int index) {
    RefPtr<DailyQuestItem> row(new DailyQuestItem(index));
    if (!row->init()) return nullptr;
    return row;
}

DailyQuestItem::~DailyQuestItem() {
    // Undoes the registration made in init(); the manager would otherwise call a destroyed row. A
    // manager that no longer exists is not asked for.
    if (DailyQuestManagerFinal::hasInstance()) DailyQuestManagerFinal::getInst()->removeGUI(this);
}

bool DailyQuestItem::init() {
    setContentSize(kRowSize);
    RefPtr<Scale9Sprite> card = Scale9Sprite::create("all_gui/bg_miss.png");
    RefPtr<Scale9Sprite> plate = Scale9Sprite::create("all_gui/Pet_name_edit.png");
    frame_ = Scale9Sprite::create("all_gui/bg_progess1.png", kBarInsets);
    fill_ = Scale9Sprite::create("all_gui/bg_progess2.png", kBarInsets);
    // These four are used unchecked from here on, so the row is given up if one is missing.
    if (!card || !plate || !frame_ || !fill_) return false;
    card->setPreferredSize(kCardSize);
    card->setAnchorPoint({0, 0});
    addChild(card);

    plate->setPreferredSize(kPlateSize);
    plate->setAnchorPoint({0.5f, 1});
    plate->setPosition(kCardSize.width / 2, kCardSize.height - 8);
    addChild(plate, 1);
    description_ = LabelBMFont::create("", "fonts/font_fotuna.fnt");
    description_->setColor(kTextColor);
    // The plate hangs from its top edge at y 138 (146 - 8). Half its height down is 112, and the
    // text sits 5 lower, at 107.
    description_->setPosition(plate->getPositionX(), plate->getPositionY() - kPlateSize.height / 2 - 5);
    addChild(description_, 2);

    RefPtr<LabelBMFont> reward = LabelBMFont::create("Reward: ", "fonts/font_fotuna.fnt");
    reward->setScale(RewardItem::kBesideScale);
    reward->setColor(RewardItem::kBesideColor);
    reward->setAnchorPoint({0, 0.5f});
    reward->setPosition(22, kLineY);
    addChild(reward, 1);
    gold_ = RewardItem::create("all_gui/coin.png", 0, RewardItem::Style::Beside);
    candy_ = RewardItem::create("all_gui/candy.png", 0, RewardItem::Style::Beside);
    const std::pair<RewardItem*, float> rewards[] = {{gold_.get(), 134}, {candy_.get(), 265}};
    for (const auto& [item, x] : rewards) {
        // A reward without its picture is null and simply left out; refresh() makes the same
        // check.
        if (!item) continue;
        item->setAnchorPoint({0, 0.5f});
        item->setPosition(x, kLineY);
        addChild(item, 1);
    }

    RefPtr<Menu> menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(kClaimPriority);
    addChild(menu, 3);
    claim_ = MenuItemSprite::create(claimFace("all_gui/btn_2.png"), claimFace("all_gui/btn_2_select.png"),
                                    [this](MenuItem* item) { onClaim(item); });
    claim_->setAnchorPoint({0, 0});
    claim_->setPosition(kClaimCorner);
    RefPtr<LabelBMFont> caption = LabelBMFont::create("CLAIM", "fonts/font.fnt");
    caption->setPosition(kClaimSize.width / 2, kClaimSize.height / 2 + 3);
    claim_->addChild(caption, 1);
    menu->addItem(claim_.get());

    frame_->setPreferredSize({168, 36});
    frame_->setAnchorPoint({0, 0.5f});
    frame_->setPosition(368, kLineY);
    addChild(frame_, 1);
    // Anchored at its left edge, so a wider fill grows to the right only.
    fill_->setAnchorPoint({0, 0.5f});
    fill_->setPosition(372, kLineY);
    addChild(fill_, 2);
    progress_ = LabelBMFont::create("", "fonts/font.fnt");
    progress_->setScale(0.65f);
    progress_->setPosition(451, kLineY);
    addChild(progress_, 3);

    // Registered once all the parts exist, since refresh() writes to them.
    DailyQuestManagerFinal::getInst()->registerGUI(this);
    refresh();
    return true;
}

void DailyQuestItem::refresh() {
    const std::vector<st_QuestItemDataFinal>& quests =
        DailyQuestManagerFinal::getInst()->getQuests().currentQuest();
    // With fewer quests than rows the spare rows hide, and they return at a later refresh if the
    // list grows. The check also keeps the index below within the list.
    if (index_ < 0 || index_ >= static_cast<int>(quests.size())) {
        setVisible(false);
        return;
    }
    setVisible(true);
    const st_QuestItemDataFinal& quest = quests[static_cast<size_t>(index_)];
    description_->setString(quest.name);
    // Set back to 1 before measuring, so the scale chosen for the previous text has no part in the
    // fit.
    description_->setScale(1);
    const float width = description_->getContentSize().width;
    // Shrinks a long text to the plate's room of 465 within limits: width 500 would allow 0.93 but
    // is held at 0.75, width 700 gets about 0.66 and just fits, width 900 would need about 0.52
    // but stops at 0.6. An empty text has no width and skips the division.
    description_->setScale(width > 0
                               ? std::clamp(kDescriptionRoom / width, kDescriptionMinScale, kDescriptionScale)
                               : kDescriptionScale);
    if (gold_) gold_->setCount(quest.rewardGold);
    if (candy_) candy_->setCount(quest.rewardCandy);

    const bool done = quest.isComplete();
    claim_->setVisible(done);
    frame_->setVisible(!done);
    progress_->setVisible(!done);
    // The fill is at least 30 wide, so at zero progress it is hidden rather than shown as a stub
    // that looks like progress.
    fill_->setVisible(!done && quest.progress > 0);
    // What follows only updates the bar and its text, both hidden for a finished quest.
    if (done) return;
    progress_->setString(std::to_string(quest.progress) + "/" + std::to_string(quest.total));
    // For 3 of 5 the share is 0.6 and the fill 0.6 * 135 + 30 = 111 wide. A total of zero gives an
    // empty share instead of a division by zero.
    const float share =
        quest.total > 0 ? static_cast<float>(quest.progress) / static_cast<float>(quest.total) : 0;
    fill_->setPreferredSize({share * kFillSpan + kFillMinWidth, fill_->getOriginalSize().height});
}

void DailyQuestItem::onClaim(MenuItem*) {
    SoundManager::getInstance()->btnClick();
    // The manager takes the claimed quest out, adds a replacement if it can draw one, pays and
    // then notifies, so this row is refreshed before the call returns. An index it refuses changes
    // nothing.
    DailyQuestManagerFinal::getInst()->getReward(index_);
}

} // namespace glimbo
