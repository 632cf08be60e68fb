// A like count: the heart and the number (or "N like") beside it, kept within a width.
#pragma once

#include "engine/text/LabelBMFont.h"

#include <string>

namespace glimbo {

class LikeCount : public Node {
public:
    static constexpr const char* kHeart = "all_gui/Like.png";

    // The heart's centre is the node's position; the text runs to its right, at most `widest` wide.
    static RefPtr<LikeCount> create(float heartScale, float textScale, float widest);
    void setText(const std::string& text);
    const std::string& getText() const { return label_->getString(); }

private:
    LikeCount() = default;
    void init(float heartScale);

    float textScale_ = 1;
    float widest_ = 0;
    RefPtr<LabelBMFont> label_;
};

} // namespace glimbo
