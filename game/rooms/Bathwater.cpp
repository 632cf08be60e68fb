// The sink's tap: its upper half.
#include "game/rooms/Bathwater.h"

namespace glimbo {

bool Bathwater::acceptsPoint(Vec2 local) const {
    return local.y - getAnchorPointInPoints().y > getContentSize().height / 2;
}

} // namespace glimbo
