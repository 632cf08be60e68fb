/*
 * Builds layers that take the touches inside their rectangle. Each one joins the manager's list in
 * its constructor and leaves it in its destructor, so the plain pointers there refer to live
 * layers.
 */
#include "game/app/PreventMultipleTouch.h"

#include <algorithm>

namespace glimbo {

RefPtr<PreventMultipleTouch> PreventMultipleTouch::create(Size size, int priority, bool swallows) {
    return RefPtr<PreventMultipleTouch>(new PreventMultipleTouch(size, priority, swallows));
}

PreventMultipleTouch::PreventMultipleTouch(Size size, int priority, bool swallows) {
    setIgnoreAnchorPointForPosition(false);
    setContentSize(size);
    setTouchPriority(priority);
    setSwallowsTouches(swallows);
    setTouchEnabled(true);
    PreventMultipleTouchManager::getIns()->add(this);
}

PreventMultipleTouch::~PreventMultipleTouch() {
    PreventMultipleTouchManager::getIns()->remove(this);
}

bool PreventMultipleTouch::onTouchBegan(Touch* touch) {
    // The layer's origin is converted to world space to match the touch: with the origin at (20,
    // 30), a 100 by 50 layer reaches to (120, 80).
    Rect area(convertToWorldSpace(Vec2()), getContentSize());
    return area.containsPoint(touch->getLocation());
}

PreventMultipleTouchManager* PreventMultipleTouchManager::getIns() {
    return Singleton<PreventMultipleTouchManager>::get();
}

void PreventMultipleTouchManager::remove(PreventMultipleTouch* layer) {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    if (it != layers_.end()) layers_.erase(it);
}

// Reaches only the layers alive now; one created after a switch-off starts enabled.
void PreventMultipleTouchManager::setPreventTouchEnable(bool enabled) {
    for (PreventMultipleTouch* layer : layers_)
        layer->setTouchEnabled(enabled);
}

} // namespace glimbo
