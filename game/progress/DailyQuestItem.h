// One row of the quest window: the quest's description on its plate, its coin and candy rewards,
// and either its progress bar ("3/5") or, once the target is reached, the CLAIM button. The row
// shows whichever quest stands at its index, so after a claim it shows the one that moved up.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/progress/DailyQuestManagerFinal.h"
#include "game/progress/RewardItem.h"

namespace glimbo {

class DailyQuestItem : public Node, public DailyQuestGuiDelegate {
public:
    static constexpr Size kRowSize{552, 155};
    static constexpr int kClaimPriority = -1102;
    static constexpr float kFillMinWidth = 30;
    static constexpr float kFillSpan = 135; // the fill's width beyond its minimum at the target

    static RefPtr<DailyQuestItem> create(int index);
    ~DailyQuestItem() override;

    void onAQuestComplete(int) override { refresh(); }
    void onHaveANewQuest() override { refresh(); }
    // Shows the quest now at this row's index.
    void refresh();
    void onClaim(MenuItem* sender);

    int getIndex() const { return index_; }
    LabelBMFont* getDescription() const { return description_.get(); }
    RewardItem* getGoldReward() const { return gold_.get(); }
    RewardItem* getCandyReward() const { return candy_.get(); }
    MenuItem* getClaimButton() const { return claim_.get(); }
    Scale9Sprite* getProgressFrame() const { return frame_.get(); }
    Scale9Sprite* getProgressFill() const { return fill_.get(); }
    LabelBMFont* getProgressText() const { return progress_.get(); }

private:
    explicit DailyQuestItem(int index) : index_(index) {}
    bool init();

    int index_;
    RefPtr<LabelBMFont> description_, progress_;
    RefPtr<RewardItem> gold_, candy_;
    RefPtr<MenuItemSprite> claim_;
    RefPtr<Scale9Sprite> frame_, fill_;
};

} // namespace glimbo
