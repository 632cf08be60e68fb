// The pet shop: every pet but the one in use on a card in a swipeable carousel, the card's
// description below it and one action for the card's pet: buy it for coins, wait for its level,
// switch to it, or pay 5000 coins to switch before its 24-hour cool-down ends. Some pets can also
// be bought with real money through the host's store (the big sale, PetBigSale). Switching plays
// the hatching (TranformLayout), which brings the player back to the house with the new pet.
//
// A pet's cool-down starts when the player switches away from it. A big-sale pet is the player's
// as soon as the store says so (the bridge grants it), even if the shop has closed meanwhile; only a
// shop still on stage goes on to hatch it.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelBMFont.h"
#include "game/app/LayerBackStack.h"
#include "game/shop/BtnShopPet.h"
#include "game/ui/MapSelector.h"

#include <string>
#include <vector>

namespace glimbo {

class MoneyLayer;

struct str_DattInShopPet {
    int id = -1;
    std::string bg;
};

class ShopPet : public Layer, public MapSelectorDelegate, public LayerBackStackDelegate {
public:
    static constexpr int kCoolDownMinutes = 1440;
    static constexpr int kSwitchNowPrice = 5000;
    static constexpr int kTouchPriority = -1000;
    static constexpr int kCarouselPriority = -1250;
    static constexpr int kCardMenuPriority = -1260;
    static constexpr int kMenuPriority = -1050;
    static constexpr int kCounterPriority = -1207;
    static constexpr int kBlockerPriority = -9999;
    static constexpr Size kCanvas{960, 1280};
    static constexpr Size kCellSize{450, 600};
    static constexpr float kCarouselHeight = 650;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kLeaveSeconds = 0.35f;
    static constexpr int kAnalyticSwitchNow = 102;

    // The action shown for a card.
    enum Action { kNone, kBuy, kNotMoney, kLocked, kTransform, kTransformNow, kTransformNowNotMoney };

    struct Links {
        // The house turns to the hall for the new pet (the bedroom's sound stops, the status bar
        // shows the hall's page).
        Hook<void()> sendHouseToHall{[] {}};
        // Closing the shop: the house rebuilds its rooms.
        Hook<void()> reloadHouse{[] {}};
    };
    static Links& links();

    // The pet shop's scene; it opens at the first card whatever `petId` is.
    static RefPtr<Scene> scene(int petId);
    // Pushes the shop's scene over the running one: the way in from the shop menu and the level-up.
    static void open(int petId);

    ~ShopPet() override;

    void reloadDataInfo(int cardIndex, bool cooledDown);
    void onBuy(MenuItem* sender);
    void onNotMoney(MenuItem* sender);
    void onNotLevel(MenuItem* sender);
    void onTranForm(MenuItem* sender);
    void onTranFormNow(MenuItem* sender);
    void onBigSale(MenuItem* sender);
    void onCloseShop(MenuItem* sender);
    void transformFruit(int petId);
    // The big sale's answer once its message is closed: `petId` is already the player's.
    void buyPetByBigSale(int petId);

    // The carousel's data source.
    RefPtr<Node> getMapAtIndex(int index) override;
    int getNum() override { return static_cast<int>(cards_.size()); }
    Size getCellSize() override { return kCellSize; }
    void onChangeItem() override;
    void onTouch() override;
    void onTouchEnd() override;

    void onBackButtonPressed() override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onEnter() override;

    // The remaining cool-down as the card shows it: hours, then two-digit minutes.
    static std::string coolDownText(int minutesLeft);

    const std::vector<str_DattInShopPet>& getCards() const { return cards_; }
    int getInfoIndex() const { return infoIndex_; }
    Action getShownAction() const { return shown_; }
    BtnShopPet* getButton(Action action) const;
    LabelBMFont* getCoolDownLabel() const { return coolDownLabel_.get(); }
    Node* getCoolDownGroup() const { return coolDown_.get(); }
    LabelBMFont* getInfoLabel() const { return info_.get(); }
    MapSelector* getCarousel() const { return carousel_.get(); }
    Layer* getTouchBlocker() const { return blocker_.get(); }
    // The label on an action button (its price, "Level n").
    LabelBMFont* getButtonLabel(Action action) const;

private:
    ShopPet() = default;
    bool init();
    void buildButtons();
    RefPtr<BtnShopPet> actionButton(Action action, const char* normal, const char* pressed, Size size,
                                    const std::string& caption, bool coin,
                                    void (ShopPet::*handler)(MenuItem*));
    void showAction(Action action, int petId, const std::string& label);
    void setLabel(Action action, const std::string& text);
    void onButtonState(int state);
    void leaveForHatching(int petId);

    Node* canvas_ = nullptr;
    std::vector<str_DattInShopPet> cards_;
    int infoIndex_ = -1;
    Action shown_ = kNone;
    RefPtr<MapSelector> carousel_;
    RefPtr<Menu> menu_;
    std::vector<RefPtr<BtnShopPet>> buttons_; // by Action, kNone empty
    std::vector<RefPtr<LabelBMFont>> buttonLabels_;
    RefPtr<Scale9Sprite> panel_;
    RefPtr<LabelBMFont> info_;
    RefPtr<Node> coolDown_;
    RefPtr<LabelBMFont> coolDownLabel_;
    RefPtr<MoneyLayer> coins_;
    RefPtr<Layer> blocker_;
    bool touchDown_ = false;
    bool leaving_ = false;
    bool onBackStack_ = false;
};

} // namespace glimbo
