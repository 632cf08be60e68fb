// The daily gift window: today's rewards under the gift box, with the day of the streak on a board.
// Collecting, the close button and the back key all do the same: the window goes, today's rewards
// are paid (DailyGiftVO), Nibby greets them and the kitchen's plates show any gifted food.
#pragma once

#include "game/app/LayerBackStack.h"
#include "game/progress/GiftWindow.h"

namespace glimbo {

class LabelBMFont;

class DailyGift : public GiftWindow, public LayerBackStackDelegate {
public:
    static constexpr int kZOrder = 10;
    static constexpr const char* kTitle = "all_gui/gift_title.png";
    static constexpr const char* kBoard = "all_gui/mess_board_short.png";

    // The window of today's gift, on the back-key stack.
    static RefPtr<DailyGift> create();
    // Adds today's window over `parent` when the gift is due; null when it is not.
    static DailyGift* showIfDue(Node* parent);
    ~DailyGift() override;

    void onBackButtonPressed() override { collect(); }

    MenuItem* getCloseButton() const { return close_.get(); }
    LabelBMFont* getDayLabel() const { return day_.get(); }

private:
    DailyGift() = default;
    bool init();
    void onCollected() override;
    LayerBackStackDelegate* backStackEntry() override { return this; }

    RefPtr<MenuItemImage> close_;
    RefPtr<LabelBMFont> day_;
};

} // namespace glimbo
