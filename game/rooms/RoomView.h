// The house's rooms: the four rooms in room-number order, the player's furniture in them (or a
// friend's while visiting), and the navigator that shows one room at a time. Created once with the
// main view and kept for the run.
//
// The back key asks whether to leave the game, except while visiting, when the friend screen's own
// close button brings the player home.
#pragma once

#include "engine/scene/Layer.h"
#include "game/app/LayerBackStack.h"
#include "game/rooms/RoomNavigator.h"

#include <array>
#include <functional>
#include <vector>

namespace glimbo {

class BaseRoom;

class RoomView : public Layer, public RoomNavigatorDelegate, public LayerBackStackDelegate {
public:
    enum RoomNumber { kHall = 0, kKitchen = 1, kBathRoom = 2, kBedRoom = 3, kRoomCount = 4 };

    static RoomView* getInstance();
    static RefPtr<RoomView> create();
    ~RoomView() override;

    // The navigator's delegate.
    int getRoomNum() const override { return kRoomCount; }
    BaseRoom* getRoomAt(int index) const override;
    void setIdRoom(int number) override;
    int getCurrentRoomID() const { return currentRoomId_; }

    // Shows a room at once, without a slide.
    void changeRoom(int number);

    // The player's items in all four rooms (after decorating and after coming home).
    void initDefaultUI();
    void resetRoom() { initDefaultUI(); }
    // A friend's items: the four rooms emptied, then each listed item with its child items, by type.
    // Ids the catalogue does not know are skipped with a log line; the rest of the house still shows.
    void setItemRoomOfFriends(const std::vector<int>& itemIds);
    // The room of a furniture type (types come in blocks of 20 per room), -1 for none.
    static int roomOfType(int type);

    // Germs over the house, in the room view's space: kind 0 (BacteriaItem::kLarge) the six large ones
    // in their places, kind 1 four small ones jumping out of `point`.
    void setBacteria(int kind, Vec2 point);

    // Screens opened from the house; each does nothing until its screen is built.
    void showShop();
    void showGame();

    void onBackButtonPressed() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(Touch*) override { return false; }

    RoomNavigator* getNavigator() const { return navigator_.get(); }

    // What the room view asks of screens built later.
    struct Links {
        Hook<void()> showShop{notBuiltYet("the shop menu")};
        Hook<void()> showGame{notBuiltYet("the mini-game list")};
    };
    static Links& links();

private:
    RoomView();
    bool init();

    std::array<RefPtr<BaseRoom>, kRoomCount> rooms_;
    RefPtr<RoomNavigator> navigator_;
    int currentRoomId_ = 0;
    bool onBackStack_ = false;
};

} // namespace glimbo
