// What every room of the house shares: a 960 x 1280 canvas with the room's frame in its four corners,
// and the room's items, one per key (the furniture type), so putting an item of a type that is
// already there replaces the old one.
//
// A room builds the items in use from the room catalogue (buildPlayerItems) or from a friend's list
// (placeItem). An item whose picture is not in the content yet is left out with a log line, so a
// half-furnished catalogue still gives a house to walk through.
#pragma once

#include "engine/scene/Layer.h"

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
    // One item by id, tagged with its type and named by its id; false (logged) for an id the
    // catalogue does not know or whose picture is missing.
    bool placeItem(int id);

    RoomView* getRoomView() const { return owner_; }

protected:
    BaseRoom(int number, Color4B paper, std::vector<int> types);
    template <typename Room> static RefPtr<Room> createRoom(RoomView* owner) {
        RefPtr<Room> room(new Room());
        room->init(owner);
        return room;
    }
    // The node that shows an item; rooms with special furniture answer their own classes here.
    virtual RefPtr<Node> createItemNode(int id, int type);

private:
    void setItem(Node* item);
    void addBorders();

    int number_;
    std::vector<int> types_;
    std::map<int, RefPtr<Node>> items_;
    RoomView* owner_ = nullptr;
};

} // namespace glimbo
