// The hall: its number, the colour under its wall, the furniture types it shows and its working pieces.
#include "game/rooms/Hall.h"

#include "game/rooms/HallItems.h"
#include "game/rooms/RoomView.h"

namespace glimbo {

Hall::Hall() : BaseRoom(RoomView::kHall, Color4B{255, 232, 214, 255}, {20, 21, 22, 23, 25, 26, 27}) {}

RefPtr<Node> Hall::createItemNode(int id, int type) {
    switch (type) {
    case 21:
        return HallPicture::create(id);
    case 22:
        return HallSofa::create(id);
    case 25:
        return Tivi::create(id);
    default:
        return BaseRoom::createItemNode(id, type);
    }
}

} // namespace glimbo
