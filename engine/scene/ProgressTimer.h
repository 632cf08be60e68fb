// A picture revealed by a percentage: a radial sweep clockwise from twelve o'clock around the
// midpoint, or a bar that grows from the midpoint along the axes whose change rate is 1.
//
// Reversed sweeps counter-clockwise (radial) or grows from the other side (bar). The picture is
// tinted by both the sprite's and the timer's own colour and opacity.
#pragma once

#include "engine/action/ProgressActions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <vector>

namespace glimbo {

enum class ProgressTimerType { Radial, Bar };

class ProgressTimer : public Node, public ProgressTarget {
public:
    static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(ProgressTimerType type) { type_ = type; }
    ProgressTimerType getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // In fractions of the picture: (0.5, 0.5) is its centre.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate) { barChangeRate_ = rate; }
    Vec2 getBarChangeRate() const { return barChangeRate_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;

private:
    // Picture fractions (0..1 each way) of the shown part, as a fan around the first point or a quad.
    std::vector<Vec2> radialOutline() const;

    RefPtr<Sprite> sprite_;
    ProgressTimerType type_ = ProgressTimerType::Radial;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

} // namespace glimbo
