// The refrigerator: its doors take a tap, its feet do not.
#include "game/rooms/Refrigerator.h"

namespace glimbo {

bool Refrigerator::acceptsPoint(Vec2 local) const {
    return local.y - getAnchorPointInPoints().y > getContentSize().height / 6;
}

} // namespace glimbo
