// A reward shown as its picture with its count: coins, candy, a food, a room's new items. It comes
// in two looks, as the windows that show rewards lay them out:
// - Badge: the count on a berry badge at the picture's top-right corner (at least 60 wide, it
//   widens for long numbers), as the level-up screen's unlocks and the daily gift show them;
// - Beside: the count in a small warm label just right of the picture, as a quest's reward line.
// The node is the picture's size; its anchor is the picture's centre.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"

#include <string>

namespace glimbo {

class RewardItem : public Node {
public:
    enum class Style { Badge, Beside };
    static constexpr const char* kBadge = "all_gui/notification.png";
    static constexpr float kBadgeMinWidth = 60;
    static constexpr float kBesideGap = 10;
    static constexpr float kBesideScale = 0.7f;
    static constexpr Color3B kBesideColor{249, 216, 167};

    // Null (logged) when the picture cannot be loaded.
    static RefPtr<RewardItem> create(const std::string& picture, int count, Style style);

    void setCount(int count);
    int getCount() const { return count_; }
    Sprite* getIcon() const { return icon_.get(); }
    LabelBMFont* getCountLabel() const { return label_.get(); }
    // The badge behind the count (Badge style only).
    Scale9Sprite* getBadge() const { return badge_.get(); }

private:
    RewardItem() = default;
    bool init(const std::string& picture, int count, Style style);

    RefPtr<Sprite> icon_;
    RefPtr<Scale9Sprite> badge_;
    RefPtr<LabelBMFont> label_;
    int count_ = 0;
};

} // namespace glimbo
