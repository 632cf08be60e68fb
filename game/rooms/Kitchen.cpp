// The kitchen: its number, the colour under its wall and the furniture types it shows.
#include "game/rooms/Kitchen.h"

#include "game/rooms/RoomView.h"

namespace glimbo {

Kitchen::Kitchen() : BaseRoom(RoomView::kKitchen, Color4B{255, 246, 214, 255}, {0, 1, 2, 3, 4}) {}

} // namespace glimbo
