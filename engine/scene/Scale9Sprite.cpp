// Nine-slice drawing: three columns and three rows of quads.
#include "engine/scene/Scale9Sprite.h"

#include "engine/render/TextureCache.h"

namespace glimbo {

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return createWithSpriteFrame(SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize())),
                                 capInsets);
}

// An unknown name still yields a sprite, cut from the placeholder texture with the same insets.
RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        Texture2D* placeholder = TextureCache::getInstance()->getPlaceholder();
        return createWithSpriteFrame(
            SpriteFrame::create(placeholder, Rect(Vec2(), placeholder->getContentSize())), capInsets);
    }
    return createWithSpriteFrame(frame, capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                         const Rect& capInsets) {
    RefPtr<Scale9Sprite> sprite(new Scale9Sprite());
    sprite->frame_ = frame;
    sprite->capInsets_ = capInsets;
    sprite->setAnchorPoint({0.5f, 0.5f});
    // Must follow the assignment of frame_, from which getOriginalSize() reads the size.
    sprite->setContentSize(sprite->getOriginalSize());
    return sprite;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!frame_) return;
    Size picture = frame_->getRect().size;
    Size size = getContentSize();
    Rect insets = capInsets_;
    // The thirds are worked out at each draw and capInsets_ stays as it was, so getCapInsets()
    // still returns the empty rectangle.
    if (insets.size.width <= 0 || insets.size.height <= 0)
        insets = Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
    // Caps in picture pixels, y up.
    float left = insets.minX(), right = picture.width - insets.maxX();
    // Insets count y downwards, so minY is the height of the top cap and what lies below maxY is
    // the bottom cap.
    float top = insets.minY(), bottom = picture.height - insets.maxY();
    // Caps of 10 and 10 in a width of 15 scale by 0.75 to 7.5 each, leaving no centre column.
    float shrinkX = left + right > size.width && left + right > 0 ? size.width / (left + right) : 1;
    float shrinkY = top + bottom > size.height && top + bottom > 0 ? size.height / (top + bottom) : 1;
    // Column and row borders on the node, against us and vs on the picture. A picture 30 wide with
    // caps of 10, drawn 100 wide, has xs 0, 10, 90, 100 and us 0, 10, 20, 30. Only xs and ys are
    // shrunk, so a squeezed corner still shows its whole picture part.
    float xs[4] = {0, left * shrinkX, size.width - right * shrinkX, size.width};
    float ys[4] = {0, bottom * shrinkY, size.height - top * shrinkY, size.height};
    float us[4] = {0, left, picture.width - right, picture.width};
    float vs[4] = {0, bottom, picture.height - top, picture.height};

    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    Quad quads[9];
    size_t count = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops cells without area, such as a centre squeezed out by the caps or a side with
            // no cap, so count may be below nine.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            SpriteFrame::Corners uv =
                frame_->texCoordsFor(Rect(us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]));
            Quad& q = quads[count++];
            q.bl = {nodeToWorld.apply({xs[col], ys[row]}), color, uv.bl};
            q.br = {nodeToWorld.apply({xs[col + 1], ys[row]}), color, uv.br};
            q.tl = {nodeToWorld.apply({xs[col], ys[row + 1]}), color, uv.tl};
            q.tr = {nodeToWorld.apply({xs[col + 1], ys[row + 1]}), color, uv.tr};
        }
    }
    renderer.drawQuads(frame_->getTexture(), nullptr, blend_, quads, count);
}

} // namespace glimbo
