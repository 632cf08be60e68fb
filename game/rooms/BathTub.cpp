// The tub and the shower: water while held.
#include "game/rooms/BathTub.h"

#include "game/rooms/Water.h"

namespace glimbo {

bool WaterTap::runWater() {
    if (!water_) return false;
    water_->startWaterFall();
    return true;
}

void WaterTap::onTouchEnded(Touch*) {
    if (water_) water_->endWaterFall();
}

void WaterTap::onTouchCancelled(Touch* touch) {
    onTouchEnded(touch);
}

RefPtr<BathTub> BathTub::create(int id) {
    RefPtr<BathTub> tub(new BathTub());
    return tub->initWithId(id) ? tub : nullptr;
}

bool BathTub::onClicked(Touch* touch) {
    // The tub's y and height as the room lays it out: its position and size in the room's space.
    float touchY = getParent() ? getParent()->convertTouchToNodeSpace(touch).y : touch->getLocation().y;
    float middle = getPositionY() + getContentSize().height / 2;
    return touchY >= middle - kReachBelowMiddle && runWater();
}

RefPtr<Shower> Shower::create(int id) {
    RefPtr<Shower> shower(new Shower());
    if (!shower->initWithId(id)) return nullptr;
    shower->setAlwaysHit(true);
    return shower;
}

} // namespace glimbo
