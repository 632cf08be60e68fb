// Clipping: children shown only inside a stencil node's shape (ClippingNode), or only inside a
// rectangle (ClippingRectangleNode, with the GL scissor, cheaper and exactly rectangular).
//
// The stencil is drawn into the stencil buffer only, in this node's space. With an alpha threshold
// below 1, only its texels more opaque than the threshold count, so a picture's shape clips; at 1
// (the default) its whole quads count. Inverted shows the children outside the shape instead.
#pragma once

#include "engine/scene/Node.h"

namespace glimbo {

class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create(const RefPtr<Node>& stencil = nullptr);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

class ClippingRectangleNode : public Node {
public:
    // The region is in this node's space.
    static RefPtr<ClippingRectangleNode> create(const Rect& region);

    void setClippingRegion(const Rect& region) { region_ = region; }
    const Rect& getClippingRegion() const { return region_; }
    void setClippingEnabled(bool enabled) { enabled_ = enabled; }
    bool isClippingEnabled() const { return enabled_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ClippingRectangleNode() = default;

private:
    Rect region_;
    bool enabled_ = true;
};

} // namespace glimbo
