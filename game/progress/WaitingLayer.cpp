// The busy overlay and the list of those on stage.
#include "game/progress/WaitingLayer.h"

#include "engine/action/Actions.h"
#include "engine/base/Singleton.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/LayerBackStack.h"

#include <algorithm>

namespace glimbo {

namespace {
// Covers the screen while the game waits, and ties every overlay's lifetime to one shared list.
// The constructor puts the overlay on WaitingControler's list and the destructor takes it off, so
// the plain pointers there do not outlive their layers. init() turns the back key off, and
// waitingComplete() removes all listed overlays and turns it on again.
constexpr Color4B kShade{0, 0, 0, 100};
} // namespace

WaitingLayer::WaitingLayer() : LayerColor(kShade, Director::getInstance()->getVisibleSize()) {
    WaitingControler::getIns()->push(this);
}

WaitingLayer::~WaitingLayer() {
    WaitingControler::getIns()->remove(this);
}

RefPtr<WaitingLayer> WaitingLayer::create() {
    RefPtr<WaitingLayer> layer(new WaitingLayer());
    layer->init();
    return layer;
}

WaitingLayer* WaitingLayer::showOnRunningScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    RefPtr<WaitingLayer> layer = create();
    scene->addChild(layer.get(), kZOrder);
    // The local reference ends here; the pointer stays good for as long as the scene keeps its
    // child.
    return layer.get();
}

bool WaitingLayer::init() {
    Director* director = Director::getInstance();
    Size visible = director->getVisibleSize();
    setPosition(director->getVisibleOrigin());
    // Without the picture the overlay still dims the screen and takes the touches; it merely has
    // no spinner.
    if (RefPtr<Sprite> spinner = Sprite::create(kSpinner)) {
        spinner->setPosition(visible.width / 2, visible.height / 2);
        spinner->runAction(RepeatForever::create(RotateBy::create(kTurnSeconds, -360).get()).get());
        addChild(spinner);
    }
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // The destructor does not undo this, so an overlay should be closed through waitingComplete()
    // rather than just removed.
    LayerBackStack::getInst()->setDisable(true);
    return true;
}

WaitingControler* WaitingControler::getIns() {
    return Singleton<WaitingControler>::get();
}

void WaitingControler::push(WaitingLayer* layer) {
    if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void WaitingControler::remove(WaitingLayer* layer) {
    std::erase(layers_, layer);
}

void WaitingControler::waitingComplete() {
    // Closed overlays are off the list at once, even while something still holds one a moment longer.
    std::vector<RefPtr<WaitingLayer>> closing(layers_.begin(), layers_.end());
    layers_.clear();
    // The references in closing keep each layer alive through its own removal. Destructors that
    // run afterwards find the list already empty, and their remove() does nothing.
    for (const RefPtr<WaitingLayer>& layer : closing)
        if (layer->getParent()) layer->removeFromParent();
    LayerBackStack::getInst()->setDisable(false);
}

void WaitingControler::connectionFail(Node*) {
    waitingComplete();
}

} // namespace glimbo
