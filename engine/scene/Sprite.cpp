// Sprites and sprite batches.
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace glimbo {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(nullptr, Rect(), false);
    return sprite;
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithFile(file);
    return sprite;
}

RefPtr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(TextureCache::getInstance()->addImage(file), rect, false);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithTexture(texture, rect, rotated);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    RefPtr<Sprite> sprite(new Sprite());
    sprite->initWithSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    RefPtr<Sprite> sprite(new Sprite());
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame)
        sprite->initWithSpriteFrame(frame);
    else
        sprite->initWithTexture(TextureCache::getInstance()->getPlaceholder());
    return sprite;
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

// With a null texture the rectangle stays empty, so the sprite gets a zero-size frame, draws
// nothing, and the call returns false.
bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

// The other init methods end up in this overload. The texture is stored before updateColor runs,
// because updateColor picks the form of the vertex colour by it.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    // The condition groups as "no texture, or premultiplied", so a null texture also takes the
    // premultiplied blend, in line with the same test in updateColor.
    blend_ = !texture || texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied()
                                                          : BlendFunc::straightAlpha();
    useFrame(SpriteFrame::create(texture, rect, rotated, Vec2(), rect.size));
    updateColor();
    return texture != nullptr;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return initWithTexture(TextureCache::getInstance()->getPlaceholder());
    // This first installs a plain frame cut to the rectangle; useFrame then swaps in the given one
    // with its trim offset and untrimmed size. A 40x30 cut from a 64x64 picture thus ends with a
    // 64x64 content size.
    initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated());
    useFrame(frame);
    return true;
}

// Frame and content size change together here, because the flips in makeQuad and alphaAt measure
// the trimmed picture against the content size.
void Sprite::useFrame(const RefPtr<SpriteFrame>& frame) {
    frame_ = frame;
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    // Stored before setTextureRect, which builds the new frame from texture_.
    texture_ = texture;
    Rect rect = getTextureRect();
    // A 64x64 rectangle at the origin is kept on a 128x128 texture; on a 32x32 one its maxX of 64
    // is too large, so the whole picture is taken. A rectangle larger than the texture, used for
    // repeating, also counts as not fitting.
    bool fits = texture && rect.maxX() <= texture->getPixelsWide() &&
                rect.maxY() <= texture->getPixelsHigh() && rect.size.width > 0;
    if (!fits && texture) rect = Rect(Vec2(), texture->getContentSize());
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    // A new frame is made instead of changing the current one, which may be shared with
    // SpriteFrameCache and other sprites.
    useFrame(SpriteFrame::create(texture_.get(), rect, rotated, Vec2(), untrimmedSize));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->getTexture();
    useFrame(frame);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Textures and rectangles are compared, not frame pointers, so two frame objects over the same
    // region count as the same picture.
    return frame && frame_ && frame->getTexture() == texture_.get() && frame->getRect() == frame_->getRect();
}

void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
}
void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
}

void Sprite::setOpacity(uint8_t opacity) {
    // Node takes the value first, since updateColor reads the displayed opacity back from it. The
    // three overrides below keep the same order.
    Node::setOpacity(opacity);
    updateColor();
}

void Sprite::setColor(Color3B color) {
    Node::setColor(color);
    updateColor();
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void Sprite::updateDisplayedColor(Color3B parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateColor();
}

void Sprite::updateColor() {
    Color3B color = getDisplayedColor();
    uint8_t opacity = getDisplayedOpacity();
    // Premultiplied texels need a tint that is scaled by the opacity as well: white at opacity 128
    // must become about (128, 128, 128, 128), or a fading sprite would stay too bright.
    vertexColor_ = !texture_ || texture_->hasPremultipliedAlpha() ? premultipliedColor(color, opacity)
                                                                  : Color4B(color, opacity);
}

// Both draw and SpriteBatchNode take their geometry from here. The tint is written into the four
// vertices, so sprites of different colours can share one draw call.
Quad Sprite::makeQuad(const AffineTransform& nodeToWorld) const {
    Quad q;
    if (!frame_) return q;
    Vec2 origin = frame_->getTrimmedOrigin();
    Size size = frame_->getRect().size;
    // Mirrors the trimmed picture's place inside the untrimmed box: with content width 64, origin
    // 10 and picture width 40, the flipped origin is 64 - 10 - 40 = 14.
    if (flipX_) origin.x = getContentSize().width - origin.x - size.width;
    if (flipY_) origin.y = getContentSize().height - origin.y - size.height;
    q.bl.position = nodeToWorld.apply(origin);
    q.br.position = nodeToWorld.apply({origin.x + size.width, origin.y});
    q.tl.position = nodeToWorld.apply({origin.x, origin.y + size.height});
    q.tr.position = nodeToWorld.apply({origin.x + size.width, origin.y + size.height});
    SpriteFrame::Corners uv = frame_->texCoordsFor(Rect(Vec2(), size));
    // Flipping exchanges only texture coordinates, so each corner keeps its side of the quad. With
    // both flips set, the swaps add up to a half turn.
    if (flipX_) {
        std::swap(uv.bl, uv.br);
        std::swap(uv.tl, uv.tr);
    }
    if (flipY_) {
        std::swap(uv.bl, uv.tl);
        std::swap(uv.br, uv.tr);
    }
    q.bl.texCoord = uv.bl;
    q.br.texCoord = uv.br;
    q.tl.texCoord = uv.tl;
    q.tr.texCoord = uv.tr;
    q.bl.color = q.br.color = q.tl.color = q.tr.color = vertexColor_;
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_ || frame_->getRect().size.width <= 0) return;
    Quad quad = makeQuad(nodeToWorld);
    renderer.drawQuads(texture_.get(), program_.get(), blend_, &quad, 1);
}

// Repeats makeQuad's placement and texCoordsFor's rotation in whole pixels. A change to either has
// to be made here too, or the result stops matching the drawn picture.
uint8_t Sprite::alphaAt(Vec2 nodePoint) const {
    if (!texture_ || !frame_) return 0;
    const AlphaMask* mask = texture_->alphaMask();
    if (!mask) return 0;
    Vec2 origin = frame_->getTrimmedOrigin();
    Size size = frame_->getRect().size;
    if (flipX_) origin.x = getContentSize().width - origin.x - size.width;
    if (flipY_) origin.y = getContentSize().height - origin.y - size.height;
    float px = nodePoint.x - origin.x, py = nodePoint.y - origin.y;
    // The far edges are excluded: at width 40, px 39.9 is inside and 40 is not, which keeps the
    // column within 0 to 39.
    if (px < 0 || py < 0 || px >= size.width || py >= size.height) return 0;
    const Rect& rect = frame_->getRect();
    int column = static_cast<int>(std::floor(px)), rowFromBottom = static_cast<int>(std::floor(py));
    if (flipX_) column = static_cast<int>(size.width) - 1 - column;
    if (flipY_) rowFromBottom = static_cast<int>(size.height) - 1 - rowFromBottom;
    int x = static_cast<int>(rect.origin.x), y = static_cast<int>(rect.origin.y);
    // In a rotated frame, picture columns run down the texture and rows run across it. The
    // bottom-right pixel of a 40x30 picture is at offset (0, 39) when rotated and at (39, 29) when
    // not.
    if (frame_->isRotated()) {
        x += rowFromBottom;
        y += column;
    } else {
        x += column;
        y += static_cast<int>(size.height) - 1 - rowFromBottom;
    }
    int w = mask->getWidth(), h = mask->getHeight();
    // The remainder keeps the sign in C++, hence the second step: with w = 64, 70 gives 6 and -1
    // gives 63.
    x = ((x % w) + w) % w; // repeated pictures
    y = ((y % h) + h) % h;
    return mask->alphaAt(x, y);
}

// ---- SpriteBatchNode

RefPtr<SpriteBatchNode> SpriteBatchNode::create(const std::string& file, size_t capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

RefPtr<SpriteBatchNode> SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    RefPtr<SpriteBatchNode> batch(new SpriteBatchNode());
    batch->texture_ = texture;
    batch->quads_.reserve(capacity);
    if (texture && !texture->hasPremultipliedAlpha()) batch->blend_ = BlendFunc::straightAlpha();
    return batch;
}

// Walks the subtree in drawing order: children with negative z, the node itself, then the rest.
// Sorting comes first because the split at z 0 relies on ordered children. An invisible child
// drops its whole subtree, while a skipped stranger's children are still visited.
void SpriteBatchNode::collect(Node* node, const AffineTransform& nodeToWorld, bool drawSelf) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    auto visitChild = [&](Node* child) {
        if (!child->isVisible()) return;
        collect(child, child->getNodeToParentTransform().then(nodeToWorld), true);
    };
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        visitChild(children[i].get());
    // False only for the batch itself, which would otherwise be reported as a stranger.
    if (drawSelf) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (sprite && sprite->getTexture() == texture_.get()) {
            quads_.push_back(sprite->makeQuad(nodeToWorld));
        } else if (!reportedStranger_) {
            reportedStranger_ = true;
            GLIMBO_WARN("SpriteBatchNode: a child that is not a sprite of the batch's texture is not drawn");
        }
    }
    for (; i < children.size(); ++i)
        visitChild(children[i].get());
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Clearing keeps the vector's memory for the next frame. The quads go out with the batch's own
    // blend and no program, so those set on the child sprites have no effect here.
    quads_.clear();
    collect(this, getNodeToParentTransform().then(parentToWorld), false);
    if (!quads_.empty()) renderer.drawQuads(texture_.get(), nullptr, blend_, quads_.data(), quads_.size());
}

} // namespace glimbo
