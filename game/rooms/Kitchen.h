// The kitchen, room 1: where the player feeds the pet.
//
// Three plates on the table show the food the player owns, in the order of the owned list (the last
// bought first). With more than three kinds, two arrows turn the plates like a carousel through the
// list; with none, an add-food button leads to the item shop. A potion the pet needs (health or
// energy at 0, or an overfull tummy) is brought onto a plate when the kitchen opens.
//
// The kitchen counts the same food eaten in a row: after three servings of one food the pet refuses
// a fourth until it has eaten something else. Plates and counter start afresh every time the room
// enters the stage. While visiting a friend the plates and buttons are hidden.
#pragma once

#include "engine/base/Hook.h"
#include "game/rooms/BaseRoom.h"

#include <array>
#include <string>

namespace glimbo {

class Food;
class Menu;
class MenuItem;
class MenuItemImage;
class Plate;

class Kitchen : public BaseRoom {
public:
    static constexpr int kPlateCount = 3;
    static constexpr int kCentrePlate = 1;
    static constexpr float kPlateY = 300;
    static constexpr float kPlateGap = 40;
    static constexpr float kRowCentre = 480;
    static constexpr int kPlateZOrder = 50;
    static constexpr int kRaisedPlateZOrder = 100;
    static constexpr int kFoodZOrder = 10;
    static constexpr int kMenuZOrder = 150;
    static constexpr int kMenuTouchPriority = -510;
    enum ButtonTag { kAddFoodTag = 0, kNextTag = 1, kPrevTag = 2 };
    static constexpr float kCarouselSeconds = 0.5f;
    static constexpr float kShopBackKeyPause = 0.21f;
    // The potions the kitchen brings forward.
    static constexpr int kHealthPotion = 40;
    static constexpr int kEnergyPotion = 41;
    static constexpr int kTummyPotion = 42;

    static RefPtr<Kitchen> create(RoomView* owner) { return createRoom<Kitchen>(owner); }
    void initRoom() override;
    void onEnter() override;

    void btnOnClick(MenuItem* button);
    // The add-food button shows only with no food left, the arrows only with more than three kinds.
    void btnAddFood();
    // Fills the plates from the start of the owned list.
    void refeshFood();
    // The carousel: the right arrow turns the plates to the right, the left arrow to the left.
    void nextFood();
    void prevFood();
    void changeFoodNext(Plate* plate);
    void changeFoodPrev(Plate* plate);
    // After a meal: counts the servings in a row and puts the next food on the plate.
    void eatFood(int id, int plateIndex);
    // The same food a fourth time in a row.
    bool isBadFood(int id) const;
    // A food is picked up: its plate comes to the front and nothing else takes touches meanwhile.
    void callZoder(int plateIndex);
    void resetTouch();

    Plate* getPlate(int index) const;
    Menu* getMenu() const { return menu_.get(); }
    MenuItemImage* getAddFoodButton() const { return addFood_.get(); }
    MenuItemImage* getNextArrow() const { return next_.get(); }
    MenuItemImage* getPrevArrow() const { return prev_.get(); }
    int getLastEaten() const { return lastEaten_; }
    float plateStep() const;

    // What the kitchen asks of parts of the game built elsewhere.
    struct Links {
        // The daily quests count an action: ("feed", -1, 1) for every meal.
        Hook<void(const std::string& kind, int value, int amount)> doQuest{notBuiltYet("the daily quests")};
        // The item shop, pushed with a 0.2 s move-in from the left.
        Hook<void()> openFoodShop{notBuiltYet("the item shop")};
        // The tutorial's pointing hand over the food while it teaches feeding.
        Hook<void(bool shown)> showTutorialHand{notBuiltYet("the tutorial's hand")};
    };
    static Links& links();

protected:
    RefPtr<Node> createItemNode(int id, int type) override;

private:
    friend class BaseRoom;
    Kitchen();
    float plateStartX(int index) const;
    // Puts the food of `id` on a plate; false when there is none to put.
    bool putFood(int id, int plateIndex, int zOrder);
    void turnCarousel(bool toTheRight);

    std::array<RefPtr<Plate>, kPlateCount> plates_;
    RefPtr<Menu> menu_;
    RefPtr<MenuItemImage> addFood_, next_, prev_;
    int lastEaten_ = -1;
    int sameFoodCount_ = 0;
};

} // namespace glimbo
