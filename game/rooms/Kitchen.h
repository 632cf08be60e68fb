// The kitchen, room 1: table, wall, fridge and the rest of the cooking corner.
#pragma once

#include "game/rooms/BaseRoom.h"

namespace glimbo {

class Kitchen : public BaseRoom {
public:
    static RefPtr<Kitchen> create(RoomView* owner) { return createRoom<Kitchen>(owner); }
    void initRoom() override {}

private:
    friend class BaseRoom;
    Kitchen();
};

} // namespace glimbo
