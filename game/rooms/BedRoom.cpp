// The bedroom: its number, the colour under its wall and the furniture types it shows.
#include "game/rooms/BedRoom.h"

#include "game/rooms/RoomView.h"

namespace glimbo {

BedRoom::BedRoom()
    : BaseRoom(RoomView::kBedRoom, Color4B{214, 208, 240, 255}, {40, 41, 42, 43, 44, 45, 46, 47, 48}) {}

} // namespace glimbo
