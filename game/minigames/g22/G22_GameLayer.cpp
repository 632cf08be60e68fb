#include "game/minigames/g22/G22_GameLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/g22/G22_DrumKit.h"

#include <algorithm>

namespace glimbo {

RefPtr<G22_GameLayer> G22_GameLayer::create() {
    RefPtr<G22_GameLayer> layer(new G22_GameLayer());
    if (!layer->initGame()) return nullptr;
    return layer;
}

void G22_GameLayer::initGameData() {
    addBackground();

    // The kit fills the screen's width and stays in the middle of its height.
    Size visible = Director::getInstance()->getVisibleSize();
    float scale = visible.width / G22_DrumKit::kDesign.width;
    kit_ = Node::create();
    kit_->setScale(scale);
    kit_->setPosition(0, (1 - scale) * G22_DrumKit::kDesign.height / 2);
    addChild(kit_, 1);
    for (const G22_Pad& pad : G22_DrumKit::kPads) {
        RefPtr<DrumsItem> item = DrumsItem::create(pad.picture, pad.sound, 1.0f);
        item->setPosition(pad.position);
        item->setTouchPriority(pad.touchPriority);
        item->setScale(pad.scale);
        kit_->addChild(item, pad.zOrder);
        pads_.push_back(item);
    }
    setTouchEnabled(true);
}

void G22_GameLayer::addBackground() {
    // One quarter of the stage, shown four times about the centre: as drawn, mirrored across, mirrored
    // both ways and mirrored upside down. Each covers its quarter of the screen.
    Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<SpriteBatchNode> stage = SpriteBatchNode::create(G22_DrumKit::kBackground, 29);
    Size picture = Sprite::createWithTexture(stage->getTexture())->getContentSize();
    if (picture.width <= 0 || picture.height <= 0) return;
    float scale = std::max(visible.width / 2 / picture.width, visible.height / 2 / picture.height);
    const Vec2 mirrors[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (Vec2 mirror : mirrors) {
        RefPtr<Sprite> quarter = Sprite::createWithTexture(stage->getTexture());
        quarter->setAnchorPoint({1, 0});
        quarter->setScaleX(scale * mirror.x);
        quarter->setScaleY(scale * mirror.y);
        quarter->setPosition(visible.width / 2, visible.height / 2);
        stage->addChild(quarter);
    }
    addChild(stage, 0);
}

} // namespace glimbo
