// The bedroom, room 3: bed, lamp and the quiet corner where Nibby sleeps; a step dimmer than the rest.
#pragma once

#include "game/rooms/BaseRoom.h"

namespace glimbo {

class BedRoom : public BaseRoom {
public:
    static RefPtr<BedRoom> create(RoomView* owner) { return createRoom<BedRoom>(owner); }
    void initRoom() override {}

private:
    friend class BaseRoom;
    BedRoom();
};

} // namespace glimbo
