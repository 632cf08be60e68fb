// A room's coin burst; see GoldBonus.h.
#include "game/rooms/GoldBonus.h"

#include "game/rooms/GoldItem.h"

namespace glimbo {

// Fills a zero-size holder with coins that start bouncing at once, then, from entering the stage,
// checks every 0.5 s whether they are gone.
RefPtr<GoldBonus> GoldBonus::create(int count, int value, Vec2 point) {
    RefPtr<GoldBonus> bonus(new GoldBonus());
    bonus->setContentSize(Size());
    bonus->setPosition(point);
    for (int i = 0; i < count; ++i) {
        RefPtr<GoldItem> coin = GoldItem::create(value);
        bonus->addChild(coin, coin->getLocalZOrder());
        coin->startAnim();
    }
    return bonus;
}

void GoldBonus::onEnter() {
    Layer::onEnter();
    schedule(&GoldBonus::removeWhenEmpty, 0.5f);
}

// A burst made with a count of zero also goes at the first check.
void GoldBonus::removeWhenEmpty(float) {
    if (getChildrenCount() == 0) removeFromParent();
}

} // namespace glimbo
