// The level-up screen: the new level on a bouncing badge in a turning sunburst, the coin bonus
// counting up on its plate, and for the foods, furniture and pets the rise unlocked, buttons that
// lead to their shops. It covers the house and takes every touch until it is closed.
//
// The screen only shows: the profile settled the bonus, the "new" markers and the highest level
// when the experience was gained (UserVO::takeLevelUp). Closing the screen of level 5 with its
// close button asks for a rating; the back key closes it without asking.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/LayerBackStack.h"
#include "game/data/ItemRoomVO.h"
#include "game/data/UserVO.h"

#include <array>
#include <string>
#include <vector>

namespace glimbo {

class NumberBitmapLabelUtil;
class SpriteWithColor;

// The shops the unlock buttons open.
struct LevelUpLinks {
    // The item shop at the booth of a food category (a type such as 1000).
    Hook<void(int foodType)> openFoodBooth{notBuiltYet("the item shop's food booths")};
    // The room decoration at the room and kind of a newly unlocked item.
    Hook<void(const st_NewItem& item)> openDecoration{notBuiltYet("the room decoration")};
    // The pet shop, showing a newly unlocked pet.
    Hook<void(int pet)> openPetShop{notBuiltYet("the pet shop")};
};

class LevelUp : public Layer, public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -900;
    static constexpr int kMenuPriority = -950;
    static constexpr int kZOrderInHouse = 10;
    static constexpr int kRatingLevel = 5;
    static constexpr float kButtonHeight = 144;
    // The tags of the buttons; an unlock button whose kind has nothing new is dropped.
    enum Tag { kNothingNew = -1, kCloseTag = 0, kFoodTag = 1, kRoomItemTag = 2, kPetTag = 3 };

    static constexpr const char* kTitle = "all_gui/Title1.png";
    static constexpr const char* kBadge = "all_gui/XP.png";
    static constexpr const char* kBanner = "all_gui/complete.png";
    static constexpr const char* kPlate = "all_gui/bg_trang thai.png";
    static constexpr const char* kCoin = "all_gui/icon_coin.png";
    static constexpr const char* kButtonFrame = "all_gui/item_bg.png";
    static constexpr const char* kButtonFramePressed = "all_gui/item_bg_select.png";
    static constexpr const char* kConfetti = "fx/lvup.plist";
    static constexpr const char* kFlash = "fx/flarelvl.plist";

    static LevelUpLinks& links();

    // The screen of a rise, laid out and on the back-key stack; startEffect() plays it in.
    static RefPtr<LevelUp> create(const LevelUpReward& reward);
    ~LevelUp() override;
    // Hides everything and plays the entrance.
    void startEffect();

    void onBtnClicked(MenuItem* sender);
    void onClose(MenuItem* sender);
    void close();
    void onBackButtonPressed() override;
    // An unlock button: the frame, the kind's icon in it and the count on its badge.
    RefPtr<MenuItemSprite> createBtn(const std::string& icon, int count);

    bool onTouchBegan(Touch*) override { return true; }

    const LevelUpReward& getReward() const { return reward_; }
    const std::vector<RefPtr<MenuItemSprite>>& getUnlockButtons() const { return buttons_; }
    MenuItem* getCloseButton() const { return close_.get(); }
    LabelBMFont* getLevelLabel() const { return level_.get(); }
    NumberBitmapLabelUtil* getBonusLabel() const { return bonus_.get(); }
    LabelBMFont* getCaption() const { return caption_.get(); }
    Node* getBadge() const;
    Node* getBackground() const { return background_.get(); }

private:
    LevelUp() = default;
    bool init(const LevelUpReward& reward);
    void addUnlockButtons(float captionY, float k);
    void showBannerSettled();
    void showPlateSettled();
    // Up and down for ever: `rise` up scaling to `scale`, then back, `seconds` each way.
    static void bob(Node* node, float rise, float scale, float seconds);

    LevelUpReward reward_;
    RefPtr<Node> background_;
    RefPtr<SpriteWithColor> title_, badge_, banner_, coin_;
    RefPtr<LabelBMFont> level_, caption_;
    std::array<RefPtr<Node>, 2> flares_;
    RefPtr<Scale9Sprite> plate_;
    RefPtr<NumberBitmapLabelUtil> bonus_;
    RefPtr<Menu> menu_;
    RefPtr<MenuItem> close_;
    std::vector<RefPtr<MenuItemSprite>> buttons_;
    Vec2 titleAt_, badgeAt_, backgroundAt_;
    std::vector<Vec2> buttonsAt_;
    bool closed_ = false;
};

} // namespace glimbo
