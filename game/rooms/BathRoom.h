// The bathroom, room 2: tub, shower, soap and the tiles around them.
#pragma once

#include "game/rooms/BaseRoom.h"

namespace glimbo {

class BathRoom : public BaseRoom {
public:
    static RefPtr<BathRoom> create(RoomView* owner) { return createRoom<BathRoom>(owner); }
    void initRoom() override {}

private:
    friend class BaseRoom;
    BathRoom();
};

} // namespace glimbo
