// The hall, room 0: the living room where Nibby plays, with its picture, sofa and television.
// Type 24 is the window: no picture of its own, only the spot Nibby is thrown at.
#pragma once

#include "game/rooms/BaseRoom.h"

namespace glimbo {

class Hall : public BaseRoom {
public:
    static RefPtr<Hall> create(RoomView* owner) { return createRoom<Hall>(owner); }
    void initRoom() override {}

private:
    friend class BaseRoom;
    Hall();
};

} // namespace glimbo
