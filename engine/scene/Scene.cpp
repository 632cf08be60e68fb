/*
 * Makes scene nodes that take the director's window size once, at construction, and ignore their
 * anchor when positioned.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace glimbo {

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene());
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

} // namespace glimbo
