// What every room of the house shares: a 960 x 1280 canvas with the room's frame in its four corners,
// and the room's items, one per key (the furniture type), so putting an item of a type that is
// already there replaces the old one.
//
// A room builds the player's items in use from the room catalogue (buildPlayerItems, placeItem), with
// the room's own working pieces (createItemNode), or a friend's from their list (placeFriendItem): plain
// furniture and the lamp, nothing that works. An item whose picture cannot be shown is left out with a
// log line, and the rest of the room still shows.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>
#include <map>
#include <vector>

namespace glimbo {

class RoomView;

class BaseRoom : public LayerColor {
public:
    static constexpr float kWidth = 960;
    static constexpr float kHeight = 1280;
    // Above every item and the pet, so the frame always reads as the edge of the room.
    static constexpr int kBorderZOrder = 1000000;
    static constexpr const char* kBorder = "all_gui/border_room.png";

    bool init(RoomView* owner);
    virtual void initRoom() = 0;
    // The room number ("R_HALL"...).
    int getRoomNumber() const { return number_; }
    // The furniture types this room shows, in building order.
    const std::vector<int>& itemTypes() const { return types_; }

    // Stored under the item's tag; an item already stored under it is removed first.
    void addItem(Node* item);
    void removeItem(Node* item);
    void cleanRoom();
    Node* getItem(int key) const;
    size_t getItemCount() const { return items_.size(); }
    const std::map<int, RefPtr<Node>>& getItems() const { return items_; }

    // Every type of the room with the item the player uses for it.
    void buildPlayerItems();
    // One of the player's items by id, tagged with its type and named by its id; false (logged) for an
    // id the catalogue does not know or whose picture is missing.
    bool placeItem(int id);
    // One item of a visited friend's house: the lamp, or still furniture.
    bool placeFriendItem(int id);

    RoomView* getRoomView() const { return owner_; }

protected:
    BaseRoom(int number, Color4B paper, std::vector<int> types);
    template <typename Room> static RefPtr<Room> createRoom(RoomView* owner) {
        RefPtr<Room> room(new Room());
        room->init(owner);
        return room;
    }
    // The node that shows one of the player's items: Furniture, or the room's own class for a working
    // piece of furniture.
    virtual RefPtr<Node> createItemNode(int id, int type);

private:
    bool place(int id, const std::function<RefPtr<Node>(int id, int type)>& make);
    void setItem(Node* item);
    void addBorders();

    int number_;
    std::vector<int> types_;
    std::map<int, RefPtr<Node>> items_;
    RoomView* owner_ = nullptr;
};

} // namespace glimbo
