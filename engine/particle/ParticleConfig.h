// What a particle emitter is made of, read from the XML plist the particle editors write.
//
// The plist is outside input: a missing key keeps its default, a key of the wrong type (a word where
// a number belongs) keeps its default too, and either is named in one warning line per file. Values
// that would make the system unbounded are clamped: at most kMaxParticlesCap particles, no negative
// lifespans or sizes. The emission rate is maxParticles / particleLifespan, so a system that runs for
// ever holds about maxParticles particles once it is warm.
//
// The sheet reader in engine/scene keeps its plist helpers private, so this file has its own small
// reader for the flat <dict> of <key>/<value> pairs that particle plists are.
#pragma once

#include "engine/base/Math.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace glimbo {

struct ParticleConfig {
    static constexpr int kMaxParticlesCap = 2000;
    // As a particle's finish size or radius: the same as its start.
    static constexpr float kSameAsStart = -1.0f;

    enum class EmitterMode { Gravity, Radius };

    int maxParticles = 100;
    float duration = -1; // seconds; -1 runs for ever
    EmitterMode mode = EmitterMode::Gravity;
    float life = 1, lifeVar = 0;
    float startSize = 16, startSizeVar = 0;
    float endSize = kSameAsStart, endSizeVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    float angle = 90, angleVar = 0;                                     // degrees, counter-clockwise from +x
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0; // degrees, clockwise
    Vec2 sourcePosition, sourcePositionVar;

    // Gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;

    // Radius mode: particles circle the source, from startRadius to endRadius.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = kSameAsStart, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    // As the plist gives it (straight-alpha factors); the system adapts it to premultiplied textures.
    BlendFunc blend = BlendFunc::straightAlpha();
    std::string textureFileName;
    std::string textureImageData; // base64 of a gzip-compressed picture

    float emissionRate() const { return life > 0 ? static_cast<float>(maxParticles) / life : 0.0f; }

    // Parses plist text; `name` is used in log lines. False (logged) when the text is not a plist
    // dict at all; missing and wrong-typed keys only warn.
    static bool fromPlistText(const std::string& xml, const std::string& name, ParticleConfig& out);
    // Through FileUtils.
    static bool fromPlistFile(const std::string& path, ParticleConfig& out);

    // Clamps values into the ranges the system can run with; the names of clamped keys are appended.
    void sanitise(std::vector<std::string>& problems);
};

} // namespace glimbo
