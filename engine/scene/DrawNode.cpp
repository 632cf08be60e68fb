// Shape tessellation for DrawNode: everything becomes triangles in node space.
#include "engine/scene/DrawNode.h"

#include <cmath>

namespace glimbo {

RefPtr<DrawNode> DrawNode::create() {
    return RefPtr<DrawNode>(new DrawNode());
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color) {
    triangles_.push_back({a, color});
    triangles_.push_back({b, color});
    triangles_.push_back({c, color});
}

void DrawNode::drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color) {
    addTriangle(a, b, c, color);
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
    drawCircle(center, radius, 32, true, 0, color);
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    Vec2 along = (to - from).normalized();
    // A segment of no length has no direction to build a side from, so it becomes a dot.
    if (along == Vec2()) {
        drawDot(from, radius, color);
        return;
    }
    // The side is the direction turned a quarter left, so radius is half the line's width. From
    // (0, 0) to (10, 0) with radius 2 the side is (0, 2), and the body spans y -2 to 2; the caps
    // stretch it to x -2 to 12.
    Vec2 side = Vec2(-along.y, along.x) * radius;
    addTriangle(from + side, from - side, to + side, color);
    addTriangle(from - side, to - side, to + side, color);
    // Round caps, as a pen would leave them.
    drawCircle(from, radius, 16, true, 0, color);
    drawCircle(to, radius, 16, true, 0, color);
}

// The fill is a fan from the first point, n - 2 triangles for n points, so it fits convex shapes;
// a hollow in the outline can be painted over. The border is centred on the edges, half its width
// on each side, and the segments' round caps join the corners.
void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border) {
    if (points.size() < 3) return;
    if (fill.a > 0)
        for (size_t i = 1; i + 1 < points.size(); ++i)
            addTriangle(points[0], points[i], points[i + 1], fill);
    if (borderWidth > 0 && border.a > 0)
        for (size_t i = 0; i < points.size(); ++i)
            drawSegment(points[i], points[(i + 1) % points.size()], borderWidth / 2, border);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, color, 0, color);
}

// The transparent fill makes drawPolygon skip the inside, leaving the outline alone.
void DrawNode::drawRect(Vec2 origin, Vec2 destination, float lineWidth, Color4F color) {
    drawPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}},
                Color4F(0, 0, 0, 0), lineWidth, color);
}

void DrawNode::drawCircle(Vec2 center, float radius, unsigned segments, bool filled, float lineWidth,
                          Color4F color) {
    segments = std::max(segments, 3u);
    auto at = [&](unsigned i) {
        float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec2(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    };
    for (unsigned i = 0; i < segments; ++i) {
        if (filled) {
            addTriangle(center, at(i), at(i + 1), color);
        } else {
            Vec2 a = at(i), b = at(i + 1);
            // The line lies inside the radius, unlike a polygon's border. With radius 10 and
            // lineWidth 2 the factor is 0.8, so the ring runs from 8 to 10. Each step adds two
            // triangles between the inner and outer edge.
            Vec2 inA = center + (a - center) * ((radius - lineWidth) / radius);
            Vec2 inB = center + (b - center) * ((radius - lineWidth) / radius);
            addTriangle(inA, a, b, color);
            addTriangle(inA, b, inB, color);
        }
    }
}

void DrawNode::clear() {
    triangles_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (triangles_.empty()) return;
    float opacity = getDisplayedOpacity() / 255.0f;
    // The renderer takes at most 65536 vertices a call; shapes never straddle a chunk (3 divides it).
    constexpr size_t kChunk = 65535;
    // Indices start again at 0 in each chunk, so they fit 16 bits. For example, 70002 vertices go
    // out as 65535 and then 4467.
    for (size_t start = 0; start < triangles_.size(); start += kChunk) {
        size_t count = std::min(kChunk, triangles_.size() - start);
        scratch_.resize(count);
        indices_.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const ShapeVertex& v = triangles_[start + i];
            // Colours are premultiplied here, so the blend function must expect that. With alpha
            // 0.5 and displayed opacity 128, a full channel and the alpha both come out as 64, and
            // a channel of 0.5 as 32.
            float a = v.color.a * opacity;
            auto channel = [a](float c) {
                return static_cast<uint8_t>(std::lround(clampf(c * a, 0, 1) * 255));
            };
            // The stored shapes stay in node space and are transformed at every draw, so moving or
            // fading the node needs no new shapes.
            scratch_[i].position = nodeToWorld.apply(v.position);
            scratch_[i].color = {channel(v.color.r), channel(v.color.g), channel(v.color.b),
                                 static_cast<uint8_t>(std::lround(clampf(a, 0, 1) * 255))};
            indices_[i] = static_cast<uint16_t>(i);
        }
        renderer.drawTriangles(nullptr, nullptr, blend_, scratch_.data(), count, indices_.data(), count);
    }
}

} // namespace glimbo
