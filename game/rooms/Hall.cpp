// The hall: its number, the colour under its wall and the furniture types it shows.
#include "game/rooms/Hall.h"

#include "game/rooms/RoomView.h"

namespace glimbo {

Hall::Hall() : BaseRoom(RoomView::kHall, Color4B{255, 232, 214, 255}, {20, 21, 22, 23, 25, 26, 27}) {}

} // namespace glimbo
