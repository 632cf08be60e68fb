#include "game/app/SceneManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <algorithm>

namespace glimbo {

SceneManager* SceneManager::getIns() {
    return Singleton<SceneManager>::get();
}

void SceneManager::push(Scene* scene) {
    if (!scene) return;
    scenes_.push_back(scene);
    Director::getInstance()->pushScene(scene);
}

void SceneManager::pushWithTransition(TransitionScene* transition) {
    if (!transition || !transition->getInScene()) return;
    scenes_.push_back(transition->getInScene());
    Director::getInstance()->pushScene(transition);
}

void SceneManager::pop() {
    if (scenes_.size() <= 1) {
        GLIMBO_LOG("Is root scene");
        return;
    }
    scenes_.pop_back();
    Director::getInstance()->popScene();
}

void SceneManager::popSceneWithTransition(Scene* transition) {
    if (scenes_.size() <= 1) {
        GLIMBO_LOG("Is root scene");
        return;
    }
    scenes_.pop_back();
    Director::getInstance()->popSceneWithTransition(transition);
}

Scene* SceneManager::getPerviousScene() const {
    return scenes_.size() < 2 ? nullptr : scenes_[scenes_.size() - 2];
}

void SceneManager::replace(Scene* scene) {
    if (!scene) return;
    Director* director = Director::getInstance();
    auto running = std::find(scenes_.begin(), scenes_.end(), director->getRunningScene());
    if (running != scenes_.end()) *running = scene;
    // The running scene was not ours (the loading scene): the new one becomes the root, and the
    // engine lets the old one go rather than keeping it below for ever.
    if (scenes_.empty()) scenes_.push_back(scene);
    director->replaceScene(scene);
}

} // namespace glimbo
