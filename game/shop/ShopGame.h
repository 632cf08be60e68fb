// The house's shop menu: the shop button pops up a column of four buttons over the darkened house,
// one each to the item shop, room decoration, the pet shop and the coin packs.
//
// The menu is made once and kept; opening adds it to the room view and its buttons spring in one
// after the other, closing (a touch beside the buttons, the back key or the house hiding its
// menus) pops them away and takes it off again. The banner advertisement shows while it is open.
// Every third visit to decoration, and every third to the pet shop, since the game started shows a
// full-screen advertisement on the way (never once the player has bought coins).
#pragma once

#include "engine/base/Hook.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"

#include <array>

namespace glimbo {

class ShopGame : public LayerColor, public LayerBackStackDelegate {
public:
    enum Button { kFood = 0, kDecor = 1, kPet = 2, kMoney = 3, kButtonCount = 4 };
    static constexpr int kZOrder = 100; // over the rooms and the house's menus
    static constexpr int kTouchPriority = -700;
    static constexpr int kMenuPriority = -1000;
    static constexpr Color4B kShade{0, 0, 0, 150};
    static constexpr const char* kButton = "static/all_gui/bg_icon.png";
    static constexpr const char* kButtonPressed = "static/all_gui/bg_icon_select.png";
    static constexpr float kRightMargin = 12, kFirstButtonAt = 230, kButtonGap = 10;
    static constexpr int kAdvertEveryPresses = 3;
    static constexpr int kDecorationTutorialStep = 12;

    // What the menu's buttons open: screens built elsewhere.
    struct Links {
        Hook<void()> openItemShop{notBuiltYet("the item shop")};
        Hook<void(int room)> openDecoration{notBuiltYet("the room decoration")};
        Hook<void(int pet)> openPetShop{notBuiltYet("the pet shop")};
    };
    static Links& links();

    static ShopGame* getInst();
    static bool hasInstance();

    // Takes the menu from where it is and adds it to `parent`: it opens there.
    void addToParent(Node* parent);
    // Closes the menu if it is open (the house hides its menus).
    void getActionShop();
    void actionStart();
    void actionClose();

    void onShopFoodClicked();
    void onShopDecorClicked();
    void onShopPetClicked();
    void onShopMoneyClicked();

    bool isOpen() const { return open_; }
    int getDecorPresses() const { return decorPresses_; }
    int getPetPresses() const { return petPresses_; }
    Menu* getMenu() const { return menu_.get(); }
    MenuItem* getButton(int index) const { return buttons_[static_cast<size_t>(index)].get(); }

    void onBackButtonPressed() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

private:
    friend class Singleton<ShopGame>;
    ShopGame();
    void build();
    void onPurge();
    void setTouchesOn(bool on);
    // The menu steps aside for the screen a button opened.
    void leave();
    bool touchOnButton(const Touch* touch) const;

    RefPtr<Menu> menu_;
    std::array<RefPtr<MenuItemSprite>, kButtonCount> buttons_;
    bool open_ = false;
    bool onBackStack_ = false;
    int decorPresses_ = 0;
    int petPresses_ = 0;
};

} // namespace glimbo
