// Bunnymark: moving, rotating, tinted sprites from one sheet, drawn headless, against a raw GL loop
// that batches the same quads with no scene graph.
//
// For each side it measures the time of a frame (updates, drawing and glFinish, so the GL work is
// counted) at a large sprite count, and turns it into how many sprites fit in a 16.7 ms frame.
// Both sides run in the same process on the same context, so the ratio is what to look at; the
// absolute figures depend on the machine (here, Mesa's software renderer). Accepts and ignores the
// Google Benchmark flags `make bench` passes.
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

namespace {

constexpr int kSprites = 20000;
constexpr int kFrames = 30;
constexpr double kFrameBudget = 1.0 / 60;

struct Bunny {
    float x, y, vx, vy, angle, spin;
    Color3B tint;
};

std::vector<Bunny> makeBunnies(int count) {
    std::vector<Bunny> bunnies(static_cast<size_t>(count));
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (Bunny& b : bunnies)
        b = {next() * 720,
             next() * 1280,
             next() * 8 - 4,
             next() * 8 - 4,
             next() * 360,
             next() * 6 - 3,
             {static_cast<uint8_t>(128 + next() * 127), static_cast<uint8_t>(128 + next() * 127),
              static_cast<uint8_t>(128 + next() * 127)}};
    return bunnies;
}

void step(Bunny& b) {
    b.x += b.vx;
    b.y += b.vy;
    if (b.x < 0 || b.x > 720) b.vx = -b.vx;
    if (b.y < 0 || b.y > 1280) b.vy = -b.vy;
    b.angle += b.spin;
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A 64 x 64 sheet with the bunny picture (26 x 37) in one corner.
Texture2D* makeSheet() {
    RefPtr<Image> sheet = Image::create(64, 64, {0, 0, 0, 0});
    sheet->fillRect(2, 2, 26, 37, {250, 250, 250, 255});
    sheet->fillRect(6, 2, 5, 12, {255, 190, 200, 255});
    sheet->fillRect(18, 2, 5, 12, {255, 190, 200, 255});
    return TextureCache::getInstance()->addImage(sheet, "bunny-sheet");
}

// The engine: a scene of sprites, updated by the game code and drawn by the director.
double engineFrame(int count, std::vector<double>* cpuOnly) {
    Director* director = Director::getInstance();
    director->reset();
    Texture2D* sheet = makeSheet();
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

// The baseline: the same quads computed straight into a vertex array, one draw call a frame.
double rawFrame(int count) {
    Texture2D* sheet = makeSheet();
    ShaderProgram* program = ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor);
    std::vector<Bunny> bunnies = makeBunnies(count);
    std::vector<Vertex> vertices(static_cast<size_t>(count) * 4);
    std::vector<uint16_t> indices;
    for (int i = 0; i < 16384; ++i)
        for (int k : {0, 1, 2, 1, 3, 2})
            indices.push_back(static_cast<uint16_t>(i * 4 + k));
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    float projection[16] = {2.0f / 720, 0, 0, 0, 0, 2.0f / 1280, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    program->setUniformMat4("u_projection", projection);
    program->setUniformInt("u_texture", 0);
    float u0 = 2 / 64.0f, u1 = 28 / 64.0f, v0 = 2 / 64.0f, v1 = 39 / 64.0f;
    std::vector<double> times;
    for (int f = 0; f < kFrames + 3; ++f) {
        double start = seconds();
        for (size_t i = 0; i < bunnies.size(); ++i) {
            Bunny& b = bunnies[i];
            step(b);
            float c = std::cos(-b.angle * kPi / 180), s = std::sin(-b.angle * kPi / 180);
            Color4B color(b.tint, 255);
            auto corner = [&](float dx, float dy) {
                return Vec2(b.x + dx * c - dy * s, b.y + dx * s + dy * c);
            };
            Vertex* q = &vertices[i * 4];
            q[0] = {corner(-13, -18.5f), color, {u0, v1}};
            q[1] = {corner(13, -18.5f), color, {u1, v1}};
            q[2] = {corner(-13, 18.5f), color, {u0, v0}};
            q[3] = {corner(13, 18.5f), color, {u1, v0}};
        }
        glViewport(0, 0, 360, 640);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program->use();
        glBindTexture(GL_TEXTURE_2D, sheet->getName());
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        for (size_t first = 0; first < bunnies.size(); first += 16384) {
            size_t n = std::min<size_t>(16384, bunnies.size() - first);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * 4 * sizeof(Vertex)),
                         &vertices[first * 4], GL_STREAM_DRAW);
            glEnableVertexAttribArray(0);
            glEnableVertexAttribArray(1);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
            glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  reinterpret_cast<void*>(8));
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
        if (f >= 3) times.push_back(seconds() - start);
    }
    glDeleteBuffers(2, buffers);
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
        raw = std::min(raw, rawFrame(kSprites));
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
