// Shapes drawn in flat colour: dots, segments, polygons, rectangles and circles, in node space.
//
// Shapes accumulate until clear(); colours are straight (not premultiplied) and take the node's
// displayed opacity on top.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <vector>

namespace glimbo {

class DrawNode : public Node {
public:
    static RefPtr<DrawNode> create();

    void drawDot(Vec2 center, float radius, Color4F color);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    // Filled with `fill` (alpha 0 for none) and outlined `borderWidth` wide.
    void drawPolygon(const std::vector<Vec2>& points, Color4F fill, float borderWidth, Color4F border);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
    void drawRect(Vec2 origin, Vec2 destination, float lineWidth, Color4F color);
    void drawCircle(Vec2 center, float radius, unsigned segments, bool filled, float lineWidth,
                    Color4F color);
    void drawTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color);
    void clear();

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    DrawNode() = default;

private:
    struct ShapeVertex {
        Vec2 position;
        Color4F color;
    };
    void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4F color);

    std::vector<ShapeVertex> triangles_; // three a triangle
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
    BlendFunc blend_;
};

} // namespace glimbo
