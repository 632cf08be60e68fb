// Progress timer geometry: everything is worked out in picture fractions and mapped through the
// sprite's quad, so trimmed, rotated and flipped frames come out right.
#include "engine/scene/ProgressTimer.h"

#include <cmath>

namespace glimbo {

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite) {
    RefPtr<ProgressTimer> timer(new ProgressTimer());
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setSprite(sprite);
    return timer;
}

// The sprite is held for its geometry, texture and colour and is not added as a child. The content
// size is copied here, so a later change of the sprite's size needs another call.
void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = clampf(percentage, 0, 100);
}

// Inside the picture the distances to its edges are never negative, which radialOutline() relies
// on.
void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {clampf(midpoint.x, 0, 1), clampf(midpoint.y, 0, 1)};
}

// Returns the midpoint, the top point, each corner the sweep has passed, then the point where its
// edge meets the border. At 25 per cent round the centre that is (0.5, 0.5), (0.5, 1), (1, 1), (1,
// 0.5).
std::vector<Vec2> ProgressTimer::radialOutline() const {
    const float sweep = 2 * kPi * percentage_ / 100;
    float side = reverse_ ? -1.0f : 1.0f;
    Vec2 m = midpoint_;
    // Angle from twelve o'clock in the sweep's direction, 0..2pi.
    auto angleOf = [&](Vec2 p) {
        float a = std::atan2(side * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + 2 * kPi : a;
    };
    Vec2 top(m.x, 1);
    // Corners in the order the sweep meets them, so the loop can stop at the first one not
    // reached.
    std::vector<Vec2> boundary = reverse_ ? std::vector<Vec2>{{0, 1}, {0, 0}, {1, 0}, {1, 1}}
                                          : std::vector<Vec2>{{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    std::vector<Vec2> outline{m, top};
    for (Vec2 corner : boundary) {
        if (angleOf(corner) >= sweep) break;
        outline.push_back(corner);
    }
    // A full turn closes on the exact top point instead of one computed from a rounded sine.
    if (percentage_ >= 100) {
        outline.push_back(top);
        return outline;
    }
    // Where the sweep's edge leaves the picture.
    Vec2 direction(side * std::sin(sweep), std::cos(sweep));
    // The smallest t is the first border hit. The direction has unit length, so at least one test
    // below replaces this start value; near-zero components are skipped to avoid huge quotients.
    float t = 1e9f;
    if (direction.x > 1e-6f) t = std::min(t, (1 - m.x) / direction.x);
    if (direction.x < -1e-6f) t = std::min(t, -m.x / direction.x);
    if (direction.y > 1e-6f) t = std::min(t, (1 - m.y) / direction.y);
    if (direction.y < -1e-6f) t = std::min(t, -m.y / direction.y);
    outline.push_back(m + direction * t);
    return outline;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!sprite_ || percentage_ <= 0) return;
    Quad corners = sprite_->makeQuad(AffineTransform::identity());
    Color4B spriteColor = corners.bl.color;
    Color3B own = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    // Adding 127 rounds to nearest: 100 and 50 give 20, not 19.
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    Color4B color(mix(spriteColor.r, mix(own.r, opacity)), mix(spriteColor.g, mix(own.g, opacity)),
                  mix(spriteColor.b, mix(own.b, opacity)), mix(spriteColor.a, opacity));
    // Position and texture coordinate are blended with the same weights, so a partial shape crops
    // the picture instead of squeezing it.
    auto at = [&](Vec2 f) {
        auto lerp = [&](auto Vertex::*field) {
            auto bottom = corners.bl.*field + (corners.br.*field - corners.bl.*field) * f.x;
            auto top = corners.tl.*field + (corners.tr.*field - corners.tl.*field) * f.x;
            return bottom + (top - bottom) * f.y;
        };
        return Vertex{nodeToWorld.apply(lerp(&Vertex::position)), color, lerp(&Vertex::texCoord)};
    };

    vertices_.clear();
    indices_.clear();
    if (type_ == ProgressTimerType::Radial) {
        for (Vec2 f : radialOutline())
            vertices_.push_back(at(f));
        // A fan around vertex 0: n points make n - 2 triangles, five at 100 per cent.
        for (size_t i = 1; i + 1 < vertices_.size(); ++i) {
            indices_.push_back(0);
            indices_.push_back(static_cast<uint16_t>(i));
            indices_.push_back(static_cast<uint16_t>(i + 1));
        }
    } else {
        float p = percentage_ / 100;
        Vec2 m = reverse_ ? Vec2(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
        // Rate 1 makes the extent equal p, rate 0 keeps it full. With rate (1, 0) at 25 per cent,
        // w is 0.25 and h is 1; a midpoint x of 0.5 then shows 0.375 to 0.625.
        float w = 1 - barChangeRate_.x * (1 - p), h = 1 - barChangeRate_.y * (1 - p);
        float x0 = m.x * (1 - w), y0 = m.y * (1 - h);
        for (Vec2 f : {Vec2(x0, y0), Vec2(x0 + w, y0), Vec2(x0, y0 + h), Vec2(x0 + w, y0 + h)})
            vertices_.push_back(at(f));
        indices_ = {0, 1, 2, 1, 3, 2};
    }
    renderer.drawTriangles(sprite_->getTexture(), sprite_->getShaderProgram(), sprite_->getBlendFunc(),
                           vertices_.data(), vertices_.size(), indices_.data(), indices_.size());
}

} // namespace glimbo
