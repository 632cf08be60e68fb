// The decoration screen's item panel: the name of the item browsed in a slot, the arrows that step
// through the slot's items, and one action button for that item: buy, not enough coins, in use, use,
// or locked until a level.
//
// Buying puts the item in use and in its bag together with the coins it owes, in one commit, so a
// game killed before the debit still pays at its next start. The coins of a burst of purchases are
// taken in one step 0.8 s after the last one, or at once when the screen closes; until then the
// player may spend only the coins held less the coins owed.
//
// The panel never swallows a touch: a touch that starts and ends outside it tells the delegate to
// close it.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/data/ItemRoomVO.h"
#include "game/shop/OwedGoldCountdown.h"

#include <array>
#include <vector>

namespace glimbo {

class BuildItemInfoDelegate {
public:
    virtual ~BuildItemInfoDelegate() = default;
    virtual void onBuildItemInfoClosed() = 0;
    // An arrow: -1 steps back, +1 forward.
    virtual void onStepItem(int direction) = 0;
    // The item shown was put in use or bought.
    virtual void onItemPutInUse() = 0;
};

class BuildItemInfo : public Layer {
public:
    static constexpr int kTouchPriority = -1200;
    static constexpr float kDebitSeconds = 0.8f;
    enum ActionTag {
        kBuyTag = 0,
        kNotEnoughTag = 1,
        kInUseTag = 2,
        kUseTag = 3,
        kLockedTag = 4,
        kActionCount = 5
    };
    enum ArrowTag { kPreviousTag = 10, kNextTag = 11 };
    static constexpr const char* kBackground = "static/all_gui/LockerRoom/bg_nen.png";
    static constexpr const char* kArrow = "static/all_gui/btn_arrow.png";
    static constexpr const char* kArrowPressed = "static/all_gui/btn_arrow_select.png";
    static constexpr const char* kFont = "fonts/font.fnt";

    static RefPtr<BuildItemInfo> create(BuildItemInfoDelegate* delegate);

    // The records browsed in the slot, one per type (the first is the one bought and used).
    void updateInfo(const std::vector<st_ItemRoom>& records, const std::vector<int>& types);
    // Chooses the action button for the first record.
    void updateBtnState();
    void onBuyItemClicked(Node* sender);
    // Takes the coins owed from the balance (the counters move once, the till rings).
    void minusGold();
    // Hides the buttons and clears the name (the panel went down).
    void clear();

    // The action button shown, or -1 when none is.
    int shownAction() const;
    MenuItem* getActionButton(int tag) const { return actions_[static_cast<size_t>(tag)].get(); }
    MenuItem* getArrow(int tag) const;
    LabelBMFont* getNameLabel() const { return name_.get(); }
    bool isDebitCounting() const { return debit_.isRunning(); }
    const std::vector<st_ItemRoom>& getRecords() const { return records_; }

    void onEnter() override;
    void update(float dt) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;

private:
    BuildItemInfo() = default;
    bool init(BuildItemInfoDelegate* delegate);
    RefPtr<MenuItem> makeAction(int tag);
    bool isOutside(Touch* touch) const;
    void putInUse(const st_ItemRoom& record);
    void buy(const st_ItemRoom& record);

    BuildItemInfoDelegate* delegate_ = nullptr; // the screen that owns the panel
    std::vector<st_ItemRoom> records_;
    std::vector<int> types_;
    OwedGoldCountdown debit_{kDebitSeconds};
    bool coinShopOpened_ = false;
    bool touchStartedOutside_ = false;
    RefPtr<LabelBMFont> name_;
    RefPtr<Menu> menu_;
    RefPtr<MenuItem> previous_, next_;
    std::array<RefPtr<MenuItem>, kActionCount> actions_;
    RefPtr<LabelBMFont> price_[kActionCount];
};

} // namespace glimbo
