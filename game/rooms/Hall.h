// The hall, room 0: the living room where Nibby plays, with its picture, sofa and television, which react
// to a tap. Type 24 is the window's sill: the spot Nibby is thrown at, shown only as part of a friend's
// window.
#pragma once

#include "game/rooms/BaseRoom.h"

namespace glimbo {

class Hall : public BaseRoom {
public:
    static RefPtr<Hall> create(RoomView* owner) { return createRoom<Hall>(owner); }
    void initRoom() override {}

protected:
    RefPtr<Node> createItemNode(int id, int type) override;

private:
    friend class BaseRoom;
    Hall();
};

} // namespace glimbo
