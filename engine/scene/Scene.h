// A scene: the root of what the director shows. It fills the design area.
#pragma once

#include "engine/scene/Node.h"

namespace glimbo {

class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene();
};

} // namespace glimbo
