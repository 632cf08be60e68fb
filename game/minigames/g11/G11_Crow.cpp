/*
 * Makes a crow's sprite and loops the wing beat it is given, until a hit stops all the actions on
 * it.
 */
#include "game/minigames/g11/G11_Crow.h"

#include "engine/action/Actions.h"

namespace glimbo {

RefPtr<G11_Crow> G11_Crow::create(FrameAnimation* flapping) {
    RefPtr<G11_Crow> crow(new G11_Crow());
    if (!crow->initWithFile(kPicture)) return nullptr;
    if (RefPtr<Animate> beat = Animate::create(flapping)) crow->runAction(RepeatForever::create(beat.get()));
    return crow;
}

void G11_Crow::isImpact() {
    stopAllActions();
}

} // namespace glimbo
