// Particle emitters: a node that gives birth to particles at a steady rate, moves them (gravity or
// radius mode), fades and sizes them over their lives, and draws them as textured squares.
//
// Time: each update first ages the living particles by the frame's time (and drops those whose life
// is over), then emits what the rate owes, so a particle born in a frame is drawn in that frame at
// full life. A system with rate r emits floor(t * r) particles in its first t seconds, as long as
// there is room. Randomness comes from engine/base/Random, so a fixed seed repeats the same particles.
//
// Positions: a Free particle stays where it was born in the world when the emitter moves (smoke
// left behind), a Relative one stays where it was born in the emitter's parent, a Grouped one moves
// with the emitter. Colours from the plist are straight alpha; the quads are premultiplied and the
// blend function is adapted to the premultiplied texture (GL_SRC_ALPHA becomes GL_ONE).
#pragma once

#include "engine/particle/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace glimbo {

// The emitter's simulation. It draws nothing by itself, so there is no factory for it: create a
// ParticleSystemQuad, which does.
class ParticleSystem : public Node {
public:
    enum class PositionType { Free, Relative, Grouped };

    struct Particle {
        Vec2 pos;      // in the emitter's space, relative to its origin
        Vec2 startPos; // the emitter's origin at birth: world space (Free) or parent space (Relative)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    ~ParticleSystem() override;

    // Replaces the configuration and starts again; the texture is loaded when the config names one.
    void initWithConfig(const ParticleConfig& config, const std::string& plistPath = "");
    const ParticleConfig& getConfig() const { return config_; }

    // Starts emitting from nothing (drops every living particle).
    void resetSystem();
    // No more births; the living particles live out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // As many particles alive as the system holds.
    bool isFull() const { return particles_.size() >= static_cast<size_t>(config_.maxParticles); }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    float getElapsed() const { return elapsed_; }

    // Removes the node from its parent once it has stopped and its last particle has died.
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // Particles a second; kept within what a system of maxParticles can hold.
    void setEmissionRate(float rate);
    float getEmissionRate() const { return emissionRate_; }
    // Capped at ParticleConfig::kMaxParticlesCap; shrinking drops the oldest particles.
    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.maxParticles; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setSourcePosition(Vec2 position) { config_.sourcePosition = position; }
    void setPosVar(Vec2 variance) { config_.sourcePositionVar = variance; }
    void setGravity(Vec2 gravity) { config_.gravity = gravity; }
    void setSpeed(float speed) { config_.speed = speed; }
    void setLife(float life) { config_.life = std::max(0.0f, life); }

    // Null draws flat-coloured squares.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    // As the plist writes it (straight alpha).
    void setBlendFunc(BlendFunc blend) { config_.blend = blend; }
    BlendFunc getBlendFunc() const { return config_.blend; }
    // What the renderer is given for this texture.
    BlendFunc effectiveBlendFunc() const;

    // Where a particle is drawn, for the node-to-world transform of this frame.
    Vec2 particleWorldPosition(const Particle& particle, const AffineTransform& nodeToWorld) const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    ParticleSystem();

private:
    void loadTexture(const std::string& plistPath);
    void addParticle();
    void advance(Particle& particle, float dt);

    ParticleConfig config_;
    std::vector<Particle> particles_;
    RefPtr<Texture2D> texture_;
    PositionType positionType_ = PositionType::Free;
    float emissionRate_ = 0;
    double owed_ = 0; // particles the rate has earned but not yet emitted
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
};

// Draws its particles through Renderer::drawQuads, one batch a system.
class ParticleSystemQuad : public ParticleSystem {
public:
    // From a plist file (FileUtils). A file that cannot be read gives an idle system (logged), not null.
    static RefPtr<ParticleSystemQuad> create(const std::string& plist);
    static RefPtr<ParticleSystemQuad> createWithConfig(const ParticleConfig& config);

    // The quads of every living particle for this transform, oldest first.
    void buildQuads(const AffineTransform& nodeToWorld, std::vector<Quad>& out) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystemQuad() = default;

private:
    std::vector<Quad> quads_;
};

} // namespace glimbo
