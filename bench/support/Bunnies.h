// The bunnymark's bunnies and its baseline: moving, rotating, tinted quads of one 64 x 64 sheet,
// computed straight into a vertex array and drawn by raw GL with no scene graph, one draw call per
// 16,384 quads. Every drawing benchmark that reports a ratio "against the bunnymark baseline"
// measures this loop in the same run.
#pragma once

#include "engine/base/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace glimbo::bench {

inline double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Bunny {
    float x, y, vx, vy, angle, spin;
    Color3B tint;
};

inline std::vector<Bunny> makeBunnies(int count) {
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

inline void step(Bunny& b) {
    b.x += b.vx;
    b.y += b.vy;
    if (b.x < 0 || b.x > 720) b.vx = -b.vx;
    if (b.y < 0 || b.y > 1280) b.vy = -b.vy;
    b.angle += b.spin;
}

// A 64 x 64 sheet with the bunny picture (26 x 37) in one corner.
inline Texture2D* makeBunnySheet() {
    RefPtr<Image> sheet = Image::create(64, 64, {0, 0, 0, 0});
    sheet->fillRect(2, 2, 26, 37, {250, 250, 250, 255});
    sheet->fillRect(6, 2, 5, 12, {255, 190, 200, 255});
    sheet->fillRect(18, 2, 5, 12, {255, 190, 200, 255});
    return TextureCache::getInstance()->addImage(sheet, "bunny-sheet");
}

// What one frame of the raw loop costs, medians over the frames measured.
struct RawFrameCost {
    double frame = 0;  // everything, glFinish included
    double cpu = 0;    // moving the bunnies and writing their vertices
    double submit = 0; // the GL calls that upload and draw them
};

// `frames` frames of `count` bunnies after three to warm up. `each` runs after every frame.
template <typename EachFrame> RawFrameCost rawBunnyFrames(int count, int frames, EachFrame each) {
    Texture2D* sheet = makeBunnySheet();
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
    std::vector<double> frameTimes, cpuTimes, submitTimes;
    for (int f = 0; f < frames + 3; ++f) {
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
        double computed = seconds();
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
        double submitted = seconds();
        glFinish();
        if (f >= 3) {
            frameTimes.push_back(seconds() - start);
            cpuTimes.push_back(computed - start);
            submitTimes.push_back(submitted - computed);
        }
        each();
    }
    glDeleteBuffers(2, buffers);
    return {median(frameTimes), median(cpuTimes), median(submitTimes)};
}

inline RawFrameCost rawBunnyFrames(int count, int frames) {
    return rawBunnyFrames(count, frames, [] {});
}

} // namespace glimbo::bench
