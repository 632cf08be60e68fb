// A picture on screen: a texture (or a sheet frame of one), tinted, faded, flipped and blended.
//
// The content size is the frame's untrimmed size, so a trimmed sheet frame lays out like the
// picture it was cut from. A texture rectangle larger than the picture repeats it when the texture
// wraps with GL_REPEAT. Subclasses may draw with their own program (setShaderProgram) and hook the
// colour update, which runs whenever the colour or the opacity (own or inherited) changes.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>
#include <vector>

namespace glimbo {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // A missing picture draws the placeholder (logged).
    static RefPtr<Sprite> create(const std::string& file);
    static RefPtr<Sprite> create(const std::string& file, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // From SpriteFrameCache; an unknown name draws the placeholder (logged).
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrame(SpriteFrame* frame);

    Texture2D* getTexture() const { return texture_.get(); }
    // Keeps the rectangle when it still fits, else takes the whole new texture.
    void setTexture(Texture2D* texture);
    // In texture pixels, origin top left.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect(); }
    bool isTextureRectRotated() const { return frame_ && frame_->isRotated(); }
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }
    // Null draws with the standard textured program.
    void setShaderProgram(ShaderProgram* program) { program_ = program; }
    ShaderProgram* getShaderProgram() const { return program_.get(); }

    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(Color3B parentColor) override;

    // The alpha of the picture under a point in this node's space, 0 outside the picture; reads only
    // inside the picture's own pixels (for touch tests on irregular shapes). The first call makes
    // the texture's alpha mask (the picture decoded once more, see AlphaMask.h); later calls only
    // read it. To pay that before the first touch, call it once when the sprite is built.
    uint8_t alphaAt(Vec2 nodePoint) const;

    // The quad this sprite draws, in the space `nodeToWorld` maps to.
    Quad makeQuad(const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();
    // Recomputes the vertex colour from the displayed colour and opacity.
    virtual void updateColor();
    Color4B vertexColor() const { return vertexColor_; }

private:
    void useFrame(const RefPtr<SpriteFrame>& frame);

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    RefPtr<ShaderProgram> program_;
    BlendFunc blend_;
    bool flipX_ = false, flipY_ = false;
    Color4B vertexColor_{255, 255, 255, 255};
};

// Draws many sprites of one texture as one batch. Its children must be sprites of that texture
// (children of children too); anything else among them is skipped, with a log line.
class SpriteBatchNode : public Node {
public:
    static RefPtr<SpriteBatchNode> create(const std::string& file, size_t capacity = 29);
    static RefPtr<SpriteBatchNode> createWithTexture(Texture2D* texture, size_t capacity = 29);

    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }
    BlendFunc getBlendFunc() const { return blend_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    SpriteBatchNode() = default;

private:
    void collect(Node* node, const AffineTransform& nodeToWorld, bool drawSelf);

    RefPtr<Texture2D> texture_;
    BlendFunc blend_;
    std::vector<Quad> quads_;
    bool reportedStranger_ = false;
};

} // namespace glimbo
