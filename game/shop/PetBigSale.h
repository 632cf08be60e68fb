// The big-sale offer of a pet: its picture and offer text on a panel over the pet shop, and a
// "get it" button that asks the player to confirm before the purchase goes to the host's store.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "game/app/LayerBackStack.h"

namespace glimbo {

class PetBigSale : public Layer, public LayerBackStackDelegate {
public:
    static constexpr int kTouchPriority = -1300;
    static constexpr int kMenuPriority = -1350;
    static constexpr Size kPanelSize{603, 900};

    // Null (logged) for a pet that is not offered.
    static RefPtr<PetBigSale> create(int petId);
    ~PetBigSale() override;

    // The confirmation of "get it"; confirming sends the purchase and closes the offer.
    void onGetIt(MenuItem* sender);
    void confirm();
    void close();
    void onBackButtonPressed() override;
    bool onTouchBegan(Touch*) override { return true; }

    // The question the confirmation asks: "Let's buy Goat with 1.99$".
    static std::string question(const std::string& name, float price);
    MenuItem* getGetItButton() const { return getIt_.get(); }
    MenuItem* getCloseButton() const { return close_.get(); }

private:
    PetBigSale() = default;
    bool init(int petId);

    int petId_ = -1;
    float price_ = 0;
    std::string name_;
    bool closed_ = false;
    RefPtr<MenuItem> getIt_, close_;
};

} // namespace glimbo
