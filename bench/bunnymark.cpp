// Bunnymark: moving, rotating, tinted sprites from one sheet, drawn headless, against a raw GL loop
// that batches the same quads with no scene graph.
//
// For each side it measures the time of a frame (updates, drawing and glFinish, so the GL work is
// counted) at a large sprite count, and turns it into how many sprites fit in a 16.7 ms frame.
// Both sides run in the same process on the same context, so the ratio is what to look at; the
// absolute figures depend on the machine (here, Mesa's software renderer). Accepts and ignores the
// Google Benchmark flags `make bench` passes.
#include "bench/support/Bunnies.h"
#include "bench/support/HeadlessStage.h"
#include "engine/base/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace glimbo;
using namespace glimbo::bench;

namespace {

constexpr int kSprites = 20000;
constexpr int kFrames = 30;
constexpr double kFrameBudget = 1.0 / 60;

// The engine: a scene of sprites, updated by the game code and drawn by the director.
double engineFrame(int count, std::vector<double>* cpuOnly) {
    Director* director = Director::getInstance();
    director->reset();
    Texture2D* sheet = makeBunnySheet();
    RefPtr<SpriteFrame> frame = SpriteFrame::create(sheet, Rect(2, 2, 26, 37));
    RefPtr<Scene> scene = Scene::create();
    std::vector<Bunny> bunnies = makeBunnies(count);
    std::vector<Sprite*> sprites;
    for (const Bunny& b : bunnies) {
        RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setColor(b.tint);
        scene->addChild(sprite);
        sprites.push_back(sprite.get());
    }
    director->runWithScene(scene);
    std::vector<double> times;
    for (int f = 0; f < kFrames + 3; ++f) {
        double start = seconds();
        for (size_t i = 0; i < bunnies.size(); ++i) {
            step(bunnies[i]);
            sprites[i]->setPosition(bunnies[i].x, bunnies[i].y);
            sprites[i]->setRotation(bunnies[i].angle);
        }
        director->drawScene(static_cast<float>(kFrameBudget));
        double cpu = seconds() - start;
        glFinish();
        if (f >= 3) {
            times.push_back(seconds() - start);
            if (cpuOnly) cpuOnly->push_back(cpu);
        }
    }
    director->reset();
    return median(times);
}

} // namespace

int main() {
    bench::HeadlessStage stage;
    if (!stage.open("bunnymark")) return 1;
    GLRenderer& renderer = *stage.renderer();

    // Alternate the two sides and keep the best of each, so neither profits from going second.
    double raw = 1e9, engine = 1e9;
    for (int round = 0; round < 3; ++round) {
        raw = std::min(raw, rawBunnyFrames(kSprites, kFrames).frame);
        engine = std::min(engine, engineFrame(kSprites, nullptr));
    }
    std::vector<double> cpu;
    double engineSmall = engineFrame(1000, &cpu);
    double rawFit = kSprites * kFrameBudget / raw, engineFit = kSprites * kFrameBudget / engine;
    std::printf("bunnymark (%d sprites, best of 3 runs of the median of %d frames, headless Mesa)\n",
                kSprites, kFrames);
    std::printf("  raw GL loop : %7.2f ms a frame, about %6.0f sprites in 16.7 ms\n", raw * 1000, rawFit);
    std::printf("  engine      : %7.2f ms a frame, about %6.0f sprites in 16.7 ms\n", engine * 1000,
                engineFit);
    std::printf("  ratio engine / raw: %.2f (target 0.80 or better)\n", engineFit / rawFit);
    std::printf("  1,000 sprites: %.3f ms CPU (updates + batching, before glFinish), %.3f ms with GL\n",
                median(cpu) * 1000, engineSmall * 1000);
    std::printf("  draw calls in the engine's last frame: %u\n", renderer.drawCallsLastFrame());
    return 0;
}
