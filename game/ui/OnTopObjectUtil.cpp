// The touch-swallowing full-screen layer.
#include "game/ui/OnTopObjectUtil.h"

#include "engine/scene/Director.h"

namespace glimbo {

RefPtr<OnTopObjectUtil> OnTopObjectUtil::create(int touchPriority) {
    RefPtr<OnTopObjectUtil> layer(new OnTopObjectUtil());
    layer->initOnTop(touchPriority);
    return layer;
}

// onTouchBegan claims each touch that begins, and swallowing then keeps a claimed touch from
// listeners with a higher priority number. Without both settings the layer blocks nothing.
void OnTopObjectUtil::initOnTop(int touchPriority) {
    setContentSize(Director::getInstance()->getWinSize());
    setTouchPriority(touchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
}

} // namespace glimbo
