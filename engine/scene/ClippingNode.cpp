// Stencil and scissor clipping nodes.
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace glimbo {

RefPtr<ClippingNode> ClippingNode::create(const RefPtr<Node>& stencil) {
    RefPtr<ClippingNode> node(new ClippingNode());
    node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    // The stencil is not a child, so Node never tells it that it enters or leaves. While this node
    // runs, the swap does so here: the old stencil exits before it is let go, and the new one
    // enters at once. Before the node runs, onEnter does it later.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil needs this node's own transform applied. Node::visit is handed parentToWorld
    // instead, since it adds that transform itself.
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.beginStencilMask(alphaThreshold_);
    stencil_->visit(renderer, toWorld);
    renderer.endStencilMask(inverted_);
    Node::visit(renderer, parentToWorld);
    // The stencil is visited a second time with the same transform and threshold, so the unmask
    // pass covers the same texels that the mask pass marked. The four renderer calls belong
    // together in this order, with the children between mask and unmask.
    renderer.beginStencilUnmask(alphaThreshold_);
    stencil_->visit(renderer, toWorld);
    renderer.endClip();
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& region) {
    RefPtr<ClippingRectangleNode> node(new ClippingRectangleNode());
    node->region_ = region;
    return node;
}

void ClippingRectangleNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!enabled_) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    renderer.pushScissor(toWorld.applyToRect(region_));
    Node::visit(renderer, parentToWorld);
    renderer.popScissor();
}

} // namespace glimbo
