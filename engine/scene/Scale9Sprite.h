// A nine-slice picture: the corners keep their size, the edges stretch along one axis and the
// centre along both, so one small frame picture makes panels of any size.
//
// Cap insets name the centre rectangle in picture pixels, origin at the picture's top left (as
// the picture's author measures it). An empty rectangle takes the middle third each way. When the
// preferred size is smaller than the corners, the corners shrink proportionally.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

#include <string>

namespace glimbo {

class Scale9Sprite : public Node {
public:
    static RefPtr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame,
                                                      const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name,
                                                          const Rect& capInsets = Rect());

    void setCapInsets(const Rect& capInsets) { capInsets_ = capInsets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // The size it is drawn at (its content size).
    void setPreferredSize(Size size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return frame_ ? frame_->getRect().size : Size(); }
    void setBlendFunc(BlendFunc blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blend_;
};

} // namespace glimbo
