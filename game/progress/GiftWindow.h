// The base of the two gift windows, the day's gift and the tutorial's: the darkened screen, the framed
// window with the gift box picture, a row of rewards and the collect button, growing in with a spring.
// Collecting happens once, whichever way the player closes the window.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Menu.h"
#include "game/progress/ModalWindow.h"
#include "game/progress/RewardItem.h"

#include <vector>

namespace glimbo {

struct GiftWindowLinks {
    // Nibby greets the gift (unless asleep) with the voices that were playing stopped.
    Hook<void()> greetPet{notBuiltYet("the pet's greeting for a gift")};
    // The kitchen's plates show gifted food at once.
    Hook<void()> refreshKitchen{[] {}};
};

class GiftWindow : public ModalWindow {
public:
    static constexpr Size kPanelSize{630, 850};
    static constexpr Vec2 kPanelOffset{15, -30}; // from the visible centre
    static constexpr int kTouchPriority = -2099;
    static constexpr int kMenuPriority = -2100;
    static constexpr float kRewardGap = 40;
    static constexpr float kGrowSeconds = 1;
    static constexpr const char* kGiftPicture = "all_gui/gift.png";

    static GiftWindowLinks& links();

    // The player collects: the window goes and the subclass pays. False when it was collected already.
    bool collect();
    bool isCollected() const { return collected_; }

    MenuItem* getCollectButton() const { return collectButton_.get(); }
    const std::vector<RefPtr<RewardItem>>& getRewards() const { return rewards_; }

protected:
    GiftWindow() = default;
    // The shade, the window, the gift picture `pictureRise` above the window's centre and the collect
    // button at `buttonY`; the window then grows from `growFrom` to full size.
    bool initGift(float pictureRise, float buttonY, float growFrom);
    // One reward item per reward, left to right with kRewardGap between, the row centred at (x, y).
    void addRewardRow(const std::vector<RefPtr<RewardItem>>& rewards, Vec2 centre);
    // What collecting gives; the window is already off the stage.
    virtual void onCollected() = 0;
    // The back-key entry the window is on, if any.
    virtual LayerBackStackDelegate* backStackEntry() { return nullptr; }

    Sprite* getGiftPicture() const { return picture_.get(); }
    RefPtr<Menu> menu_;

private:
    RefPtr<Sprite> picture_;
    RefPtr<MenuItemSprite> collectButton_;
    std::vector<RefPtr<RewardItem>> rewards_;
    bool collected_ = false;
};

} // namespace glimbo
