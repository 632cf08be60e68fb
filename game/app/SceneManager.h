// The stack of full-screen scenes pushed through the game, mirroring the engine's scene stack so
// that the game can ask for the scene below the running one. It holds no scenes itself: the
// engine's stack does. The bottom entry is the root (the house) and is never popped.
#pragma once

#include "engine/base/Singleton.h"

#include <vector>

namespace glimbo {

class Scene;
class TransitionScene;

class SceneManager {
public:
    static SceneManager* getIns();

    void push(Scene* scene);
    // Pushes the transition's incoming scene, showing the transition while it comes in.
    void pushWithTransition(TransitionScene* transition);
    // Does nothing (logs "Is root scene") when only the root is left.
    void pop();
    // Pops the running scene showing `transition` (built around getPerviousScene()) in its place.
    void popSceneWithTransition(Scene* transition);
    // The scene below the top, or nullptr.
    Scene* getPerviousScene() const;
    // Swaps the running scene for `scene`, in the list and in the engine.
    void replace(Scene* scene);

    const std::vector<Scene*>& getScenes() const { return scenes_; }
    void clear() { scenes_.clear(); }

private:
    friend class Singleton<SceneManager>;
    SceneManager() = default;
    std::vector<Scene*> scenes_;
};

} // namespace glimbo
