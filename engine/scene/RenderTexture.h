// A texture to draw nodes into, shown through its own sprite, readable as an Image.
//
// Between begin() and end() every draw goes into the texture, whose pixels are design pixels with
// the origin at its bottom left; a node visited there is placed by its own position (drawNode()
// visits it so). The sprite that shows the texture is this node's child, flipped because GL
// stores the bottom row first. Needs the director's renderer; without one the calls log and do
// nothing.
#pragma once

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace glimbo {

class Image;

class RenderTexture : public Node {
public:
    static RefPtr<RenderTexture> create(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // begin(), the node visited at its own position, end().
    void drawNode(Node* node);

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const { return texture_.get(); }

    // The texture's pixels, rows from the top, straight alpha.
    RefPtr<Image> newImage();
    // PNG, or JPEG by the extension.
    bool saveToFile(const std::string& path);

    // Any node drawn alone onto a transparent picture of its bounding box.
    static RefPtr<Image> renderNodeToImage(Node* node);

protected:
    RenderTexture() = default;

private:
    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    bool begun_ = false;
};

} // namespace glimbo
