// The bathroom: its number, the colour under its wall and the furniture types it shows.
#include "game/rooms/BathRoom.h"

#include "game/rooms/RoomView.h"

namespace glimbo {

BathRoom::BathRoom()
    : BaseRoom(RoomView::kBathRoom, Color4B{222, 240, 250, 255}, {60, 61, 62, 63, 64, 65, 66, 67, 68}) {}

} // namespace glimbo
