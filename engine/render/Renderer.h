// What the scene graph draws through. The director calls beginFrame, visits the scene, then endFrame.
#pragma once

namespace glimbo {

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
};

} // namespace glimbo
