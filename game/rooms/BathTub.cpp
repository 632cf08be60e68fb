// The tub and the shower: water while held.
#include "game/rooms/BathTub.h"

#include "game/rooms/Water.h"

namespace glimbo {

bool WaterTap::runWater() {
    if (!water_) return false;
    water_->startWaterFall();
    return true;
}

void WaterTap::onTouchFinished(Touch*, bool) {
    if (water_) water_->endWaterFall();
}

bool BathTub::onClicked(Touch* touch) {
    // The tub's y and height as the room lays it out: its position and size in the room's space.
    float touchY = getParent() ? getParent()->convertTouchToNodeSpace(touch).y : touch->getLocation().y;
    float middle = getPositionY() + getContentSize().height / 2;
    return touchY >= middle - kReachBelowMiddle && runWater();
}

RefPtr<Shower> Shower::create(int id) {
    RefPtr<Shower> shower = make<Shower>(id, false);
    if (shower) shower->setAlwaysHit(true);
    return shower;
}

} // namespace glimbo
