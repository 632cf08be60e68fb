/*
 * Builds a node of four copies of one picture, each anchored at its bottom-right corner and turned
 * a further quarter, so the corners meet at the node's origin and the whole turns round that
 * point.
 */
#include "game/ui/Sunburst.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

#include <cmath>

namespace glimbo {

RefPtr<Node> Sunburst::create(const SunburstLook& look) {
    RefPtr<Node> flare = Node::create();
    flare->setCascadeOpacityEnabled(true);
    for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) {
        RefPtr<Sprite> quarter = Sprite::create(kFlare);
        if (!quarter) continue;
        quarter->setAnchorPoint({1, 0});
        quarter->setRotation(turn);
        flare->addChild(quarter);
    }
    flare->setScale(look.scale);
    flare->setOpacity(look.opacity);
    // The sign of turnSeconds picks the direction and its size the duration: -25 means -360
    // degrees in 25 seconds.
    flare->runAction(RepeatForever::create(
        RotateBy::create(std::abs(look.turnSeconds), look.turnSeconds > 0 ? 360.0f : -360.0f)));
    return flare;
}

} // namespace glimbo
