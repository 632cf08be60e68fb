// Render targets as nodes.
#include "engine/scene/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"

#include <cmath>

namespace glimbo {

namespace {
// May return null after logging, so callers must test the result.
Renderer* currentRenderer(const char* what) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer) GLIMBO_WARN("RenderTexture: %s needs a renderer (no GL context)", what);
    return renderer;
}
} // namespace

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
    RefPtr<RenderTexture> node(new RenderTexture());
    node->texture_ = Texture2D::createEmpty(width, height);
    if (!node->texture_) return nullptr;
    node->sprite_ = Sprite::createWithTexture(node->texture_.get());
    node->sprite_->setFlipY(true);
    node->sprite_->setAnchorPoint({0, 0});
    node->addChild(node->sprite_.get());
    node->setContentSize(node->texture_->getContentSize());
    node->setAnchorPoint({0.5f, 0.5f});
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->pushTarget(node->texture_.get());
        renderer->clear(Color4F(0, 0, 0, 0));
        renderer->popTarget();
    }
    return node;
}

// The body runs before texture_ is released, so the pointer is still valid here. The cast gives
// null when there is no renderer or it is of another kind.
RenderTexture::~RenderTexture() {
    if (auto* gl = dynamic_cast<GLRenderer*>(Director::getInstance()->getRenderer()))
        gl->releaseTarget(texture_.get());
}

// begun_ is set only when the push succeeds, and a repeated call pushes nothing, so one end()
// balances any number of begin() calls.
void RenderTexture::begin() {
    Renderer* renderer = currentRenderer("begin");
    if (!renderer || begun_) return;
    begun_ = renderer->pushTarget(texture_.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (begun_) Director::getInstance()->getRenderer()->clear(Color4F(r, g, b, a));
}

void RenderTexture::end() {
    if (!begun_) return;
    begun_ = false;
    Director::getInstance()->getRenderer()->popTarget();
}

// Closes the target only if it was opened here; inside a caller's begin() and end() the target
// stays open for further drawing. drawNode() and newImage() follow the same rule.
void RenderTexture::clear(float r, float g, float b, float a) {
    bool wasBegun = begun_;
    beginWithClear(r, g, b, a);
    if (!wasBegun) end();
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    bool wasBegun = begun_;
    begin();
    if (!begun_) return;
    node->visit(*Director::getInstance()->getRenderer(), AffineTransform::identity());
    if (!wasBegun) end();
}

// Returns null when there is no renderer or the target cannot be opened.
RefPtr<Image> RenderTexture::newImage() {
    Renderer* renderer = currentRenderer("newImage");
    if (!renderer) return nullptr;
    bool wasBegun = begun_;
    begin();
    if (!begun_) return nullptr;
    RefPtr<Image> image = renderer->readPixels();
    if (!wasBegun) end();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    RefPtr<Image> image = newImage();
    return image && image->saveToFile(path);
}

RefPtr<Image> RenderTexture::renderNodeToImage(Node* node) {
    if (!node) return nullptr;
    Rect box = node->getBoundingBox();
    // Rounding up keeps a fractional edge inside, and the minimum of 1 avoids an empty texture: a
    // box of 10.2 by 0 gives 11 by 1.
    int w = std::max(1, static_cast<int>(std::ceil(box.size.width)));
    int h = std::max(1, static_cast<int>(std::ceil(box.size.height)));
    RefPtr<RenderTexture> target = create(w, h);
    if (!target) return nullptr;
    target->begin();
    if (!target->begun_) return nullptr;
    // Shifts the box's lower left corner to the texture's origin: a box starting at x = 30 is
    // moved by -30.
    node->visit(*Director::getInstance()->getRenderer(),
                AffineTransform::translation(-box.minX(), -box.minY()));
    // newImage() opens the target again by itself, so the drawing can be closed first.
    target->end();
    return target->newImage();
}

} // namespace glimbo
