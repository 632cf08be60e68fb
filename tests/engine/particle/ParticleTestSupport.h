// Helpers for the particle tests: a renderer that keeps the quads it is given, and a
// config with nothing random in it unless a test asks.
#pragma once

#include "engine/base/Log.h"
#include "engine/particle/ParticleConfig.h"
#include "engine/render/Renderer.h"

#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace glimbo::test {

class QuadCapturingRenderer : public NullRenderer {
public:
    void drawQuads(Texture2D* texture, ShaderProgram*, BlendFunc blend, const Quad* quads,
                   size_t count) override {
        lastBlend = blend;
        captured.insert(captured.end(), quads, quads + count);
        textures.insert(textures.end(), count, texture);
    }
    std::vector<Quad> captured;
    std::vector<Texture2D*> textures; // one a captured quad
    BlendFunc lastBlend;
};

inline ParticleConfig steadyConfig(int maxParticles, float life) {
    ParticleConfig config;
    config.maxParticles = maxParticles;
    config.life = life;
    config.duration = -1;
    config.speed = 0;
    config.startSize = 10;
    return config;
}

} // namespace glimbo::test
