// Particle birth, motion and death, texture loading for plists, and the quad drawing.
#include "engine/particle/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particle/EmbeddedImage.h"
#include "engine/render/TextureCache.h"
#include "engine/storage/FileUtils.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

namespace {
// Frame times add up with rounding error; a particle of 0.5 s must die after exactly 30 frames.
constexpr float kTimeTolerance = 1e-4f;
constexpr float kMaxEmissionRate = 1e6f;
constexpr uint32_t kGLSrcAlpha = 0x0302, kGLOne = 1;

// Each call consumes one random draw, even with a variance of 0, so setting a variance to zero
// does not shift the numbers that later fields and particles receive from the same seed.
float vary(float value, float variance) {
    return value + variance * static_cast<float>(Random::minusOneToOne());
}

// The braces matter for repeatable particles: a braced list is evaluated left to right, so red,
// green, blue and alpha take their draws in that order. Each channel varies on its own and is held
// to 0..1 afterwards.
Color4F varyColor(Color4F value, Color4F variance) {
    return {clampf(vary(value.r, variance.r), 0, 1), clampf(vary(value.g, variance.g), 0, 1),
            clampf(vary(value.b, variance.b), 0, 1), clampf(vary(value.a, variance.a), 0, 1)};
}

// Keeps the trailing slash so that a file name can be appended directly: "fx/smoke.plist" gives
// "fx/", and "smoke.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

template <typename System> RefPtr<System> makeFromPlist(RefPtr<System> system, const std::string& plist) {
    ParticleConfig config;
    if (!ParticleConfig::fromPlistFile(plist, config)) {
        config.maxParticles = 0; // an idle system, so that callers need no null checks
        // update reaches a duration of 0 on its first call and stops the system there, so an idle
        // system set to remove itself does not linger in the scene.
        config.duration = 0;
    }
    system->initWithConfig(config, plist);
    return system;
}

template <typename System>
RefPtr<System> makeFromConfig(RefPtr<System> system, const ParticleConfig& config) {
    system->initWithConfig(config);
    return system;
}
} // namespace

ParticleSystem::ParticleSystem() {
    setAnchorPoint({0.5f, 0.5f});
}

ParticleSystem::~ParticleSystem() = default;

// The order matters: the configuration is sanitised before its particle count and rate are read,
// and resetSystem comes last, so that emission starts from zero with the new values and no
// particle of an earlier configuration survives.
void ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& plistPath) {
    config_ = config;
    std::vector<std::string> clamped;
    config_.sanitise(clamped);
    for (const std::string& problem : clamped)
        GLIMBO_WARN("ParticleSystem: clamped %s", problem.c_str());
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    setEmissionRate(config_.emissionRate());
    // Without this a second call would keep the old texture, both when the new configuration names
    // none and because loadTexture stops searching as soon as texture_ is set.
    texture_.reset();
    if (!config_.textureFileName.empty() || !config_.textureImageData.empty()) loadTexture(plistPath);
    resetSystem();
}

// Tries the sources in order and keeps the first that works: a file next to the plist, the name as
// given, a texture already cached under that name, and last the image data embedded in the
// configuration. If all of them fail the system still runs, with a null texture.
void ParticleSystem::loadTexture(const std::string& plistPath) {
    const std::string& name = config_.textureFileName;
    TextureCache& cache = *TextureCache::getInstance();
    FileUtils& files = *FileUtils::getInstance();
    if (!name.empty()) {
        std::string beside = folderOf(plistPath) + name;
        // For "fx/smoke.plist" naming "dot.png" this tries "fx/dot.png". A plist path without a
        // folder would only repeat the plain name, which the next step tries anyway.
        if (!folderOf(plistPath).empty() && files.isFileExist(beside)) texture_ = cache.tryAddImage(beside);
        if (!texture_ && files.isFileExist(name)) texture_ = cache.tryAddImage(name);
        if (!texture_) texture_ = cache.getTextureForKey(name);
    }
    if (!texture_ && !config_.textureImageData.empty()) {
        std::string key = name.empty() ? plistPath + "#textureImageData" : name;
        if (RefPtr<Image> image = EmbeddedImage::decode(config_.textureImageData, key))
            texture_ = cache.addImage(image.get(), key, [data = config_.textureImageData, key] {
                return EmbeddedImage::decode(data, key);
            });
    }
    if (!texture_)
        GLIMBO_WARN("ParticleSystem: %s: no texture from '%s'; particles draw as flat squares",
                    plistPath.empty() ? "config" : plistPath.c_str(), name.c_str());
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    owed_ = 0;
}

// Clearing owed_ drops the fraction of a particle earned so far. The living particles are left
// alone, and update keeps ageing them although active_ is false.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    owed_ = 0;
}

// A rate that is infinite or not a number becomes 0, not the maximum; finite values go to the
// nearer limit, so -5 gives 0 and 2e6 gives 1e6. This bounds what update adds to owed_ in a frame.
void ParticleSystem::setEmissionRate(float rate) {
    if (!std::isfinite(rate) || rate < 0 || rate > kMaxEmissionRate) {
        GLIMBO_WARN("ParticleSystem: emission rate %g is out of range; clamped", static_cast<double>(rate));
        rate = std::isfinite(rate) ? clampf(rate, 0, kMaxEmissionRate) : 0.0f;
    }
    emissionRate_ = rate;
}

void ParticleSystem::setTotalParticles(int count) {
    if (count < 0 || count > ParticleConfig::kMaxParticlesCap) {
        GLIMBO_WARN("ParticleSystem: %d particles asked for; capped at %d", count,
                    ParticleConfig::kMaxParticlesCap);
        count = std::clamp(count, 0, ParticleConfig::kMaxParticlesCap);
    }
    config_.maxParticles = count;
    // New particles are appended and update keeps the order of the survivors, so the oldest stand
    // at the front. With 10 alive and a count of 6, the first 4 are erased.
    if (particles_.size() > static_cast<size_t>(count))
        particles_.erase(particles_.begin(),
                         particles_.begin() + static_cast<long>(particles_.size() - count));
}

BlendFunc ParticleSystem::effectiveBlendFunc() const {
    // Texels and vertex colours are both premultiplied, so alpha must not be applied again.
    BlendFunc blend = config_.blend;
    if (blend.src == kGLSrcAlpha) blend.src = kGLOne;
    return blend;
}

// Updates are scheduled on entering the scene and cancelled on leaving it, so an emitter outside a
// running scene neither ages nor emits.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Draws every random property once, at birth, and turns each start and end pair into a change per
// second, so that advance only has to add. The sequence of draws decides what a fixed seed
// produces; reordering these statements changes the particles.
void ParticleSystem::addParticle() {
    Particle p;
    // A variance larger than the life could make this negative. Such a particle gets a life of 0
    // and is dropped by the next update.
    p.timeToLive = std::max(0.0f, vary(config_.life, config_.lifeVar));
    p.pos = {vary(0, config_.sourcePositionVar.x), vary(0, config_.sourcePositionVar.y)};
    if (positionType_ == PositionType::Free)
        p.startPos = convertToWorldSpace(Vec2());
    else if (positionType_ == PositionType::Relative)
        p.startPos = getPosition();

    // The zero case avoids a division by zero. With a life of 2 s this is 0.5, so a size going
    // from 10 to 30 changes by 10 a second.
    float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    Color4F start = varyColor(config_.startColor, config_.startColorVar);
    Color4F end = varyColor(config_.endColor, config_.endColorVar);
    p.color = start;
    p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                    (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

    p.size = std::max(0.0f, vary(config_.startSize, config_.startSizeVar));
    // With kSameAsStart the end size is the size this particle actually drew, so its deltaSize is
    // 0 and its own variation is kept for life.
    float endSize = config_.endSize == ParticleConfig::kSameAsStart
                        ? p.size
                        : std::max(0.0f, vary(config_.endSize, config_.endSizeVar));
    p.deltaSize = (endSize - p.size) * perSecond;

    p.rotation = vary(config_.startSpin, config_.startSpinVar);
    p.deltaRotation = (vary(config_.endSpin, config_.endSpinVar) - p.rotation) * perSecond;

    float angle = degreesToRadians(vary(config_.angle, config_.angleVar));
    if (config_.mode == ParticleConfig::EmitterMode::Gravity) {
        float speed = vary(config_.speed, config_.speedVar);
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = vary(config_.radialAccel, config_.radialAccelVar);
        p.tangentialAccel = vary(config_.tangentialAccel, config_.tangentialAccelVar);
    } else {
        p.radius = vary(config_.startRadius, config_.startRadiusVar);
        float endRadius = config_.endRadius == ParticleConfig::kSameAsStart
                              ? p.radius
                              : vary(config_.endRadius, config_.endRadiusVar);
        p.deltaRadius = (endRadius - p.radius) * perSecond;
        p.angle = angle;
        // The value is stored in radians a second, despite the name of the field, because advance
        // adds it straight to an angle in radians.
        p.degreesPerSecond = degreesToRadians(vary(config_.rotatePerSecond, config_.rotatePerSecondVar));
        // Radius mode replaces the position drawn above, so sourcePositionVar has no effect on it.
        // The minus signs must match those in advance, or the particle would jump to the opposite
        // side on its first step.
        p.pos = Vec2(-std::cos(angle), -std::sin(angle)) * p.radius;
    }
    particles_.push_back(p);
}

// Moves one particle by dt. Gravity mode integrates accelerations into a velocity, while radius
// mode recomputes the position from angle and radius, so there pos is a result and never an input.
void ParticleSystem::advance(Particle& p, float dt) {
    if (config_.mode == ParticleConfig::EmitterMode::Gravity) {
        Vec2 radial = p.pos.normalized();
        // The radial direction turned a quarter circle counterclockwise: (1, 0) becomes (0, 1), so
        // a positive tangential acceleration swings particles counterclockwise around the emitter.
        Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        Vec2 acceleration = radial * p.radialAccel + tangential + config_.gravity;
        // The velocity is updated before the position, so the position already moves with this
        // frame's new velocity.
        p.dir += acceleration * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = Vec2(-std::cos(p.angle), -std::sin(p.angle)) * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    RefPtr<ParticleSystem> self(this); // removing ourselves below may drop the parent's hold

    // Compacts the vector in place: survivors move forward over the dead ones in their old order,
    // and the resize cuts off the rest. kept never passes the particle being read, so nothing
    // unread is overwritten.
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= kTimeTolerance) continue;
        advance(p, dt);
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (active_) {
        if (!isFull()) {
            // Fractions carry over between frames. At 30 particles a second and 1/60 s a frame,
            // owed_ grows by 0.5, so one particle is born every second frame. The small tolerance
            // in the loop keeps rounding error from delaying a birth by a frame.
            owed_ += static_cast<double>(dt) * emissionRate_;
            while (owed_ + 1e-6 >= 1.0 && !isFull()) {
                addParticle();
                owed_ -= 1.0;
            }
        }
        if (isFull()) owed_ = std::min(owed_, 1.0); // no burst of back payments when room appears
        elapsed_ += dt;
        // The check follows the births, so the frame that reaches the duration still emits its
        // share. A duration of -1 never ends by itself.
        if (config_.duration != -1 && elapsed_ + kTimeTolerance >= config_.duration) stopSystem();
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        removeFromParent();
    }
}

// Finds where a particle's centre is drawn from its offset to the emitter and, unless it is
// Grouped, from where the emitter stood at its birth.
Vec2 ParticleSystem::particleWorldPosition(const Particle& p, const AffineTransform& nodeToWorld) const {
    Vec2 centre = p.pos + config_.sourcePosition;
    switch (positionType_) {
    case PositionType::Free:
        // Subtracting the transformed origin cancels the emitter's present translation, and
        // startPos puts back the one from birth. The emitter's current rotation and scale still
        // act on the offset.
        return nodeToWorld.apply(centre) - nodeToWorld.apply(Vec2()) + p.startPos;
    case PositionType::Relative:
        // Undoes the emitter's movement since the birth. For an emitter without rotation or scale
        // that moved from x = 10 to x = 30, the centre shifts by -20 and the particle stays in
        // place.
        return nodeToWorld.apply(centre + (p.startPos - getPosition()));
    case PositionType::Grouped:
        break;
    }
    return nodeToWorld.apply(centre);
}

// ---- ParticleSystemQuad

RefPtr<ParticleSystemQuad> ParticleSystemQuad::create(const std::string& plist) {
    return makeFromPlist(RefPtr<ParticleSystemQuad>(new ParticleSystemQuad()), plist);
}

RefPtr<ParticleSystemQuad> ParticleSystemQuad::createWithConfig(const ParticleConfig& config) {
    return makeFromConfig(RefPtr<ParticleSystemQuad>(new ParticleSystemQuad()), config);
}

void ParticleSystemQuad::buildQuads(const AffineTransform& nodeToWorld, std::vector<Quad>& out) const {
    out.clear();
    out.reserve(getParticles().size());
    float opacity = getDisplayedOpacity() / 255.0f;
    // The node's own scale and rotation apply to each square's corners around its centre.
    AffineTransform linear = nodeToWorld;
    // The centre already carries the translation; leaving it in here would add it to every corner
    // a second time.
    linear.tx = linear.ty = 0;
    for (const Particle& p : getParticles()) {
        Vec2 centre = particleWorldPosition(p, nodeToWorld);
        float half = p.size / 2;
        float turn = -degreesToRadians(p.rotation); // particle spin is clockwise
        auto corner = [&](float x, float y) { return centre + linear.apply(Vec2(x, y).rotated(turn)); };
        // Colours can drift slightly outside 0..1 as advance adds to them, so they are clamped
        // here, before the conversion to bytes.
        float a = clampf(p.color.a, 0, 1) * opacity;
        // Premultiplies by alpha, as effectiveBlendFunc expects. Full red at alpha 0.5 and full
        // node opacity gives 127.5, rounded to 128, for both the red and the alpha byte.
        auto channel = [a](float c) { return static_cast<uint8_t>(std::lround(clampf(c, 0, 1) * a * 255)); };
        Color4B colour(channel(p.color.r), channel(p.color.g), channel(p.color.b),
                       static_cast<uint8_t>(std::lround(a * 255)));
        Quad quad;
        // The v coordinate is 1 at the bottom corners and 0 at the top ones, so it runs against
        // the y axis of the square.
        quad.bl = {corner(-half, -half), colour, {0, 1}};
        quad.br = {corner(half, -half), colour, {1, 1}};
        quad.tl = {corner(-half, half), colour, {0, 0}};
        quad.tr = {corner(half, half), colour, {1, 0}};
        out.push_back(quad);
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (getParticles().empty()) return;
    // quads_ is a member so that its memory is reused from frame to frame; buildQuads clears it
    // first.
    buildQuads(nodeToWorld, quads_);
    renderer.drawQuads(getTexture(), nullptr, effectiveBlendFunc(), quads_.data(), quads_.size());
}

} // namespace glimbo
