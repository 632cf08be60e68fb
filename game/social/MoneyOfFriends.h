// The visited friend's coins, in the top left of their house: a coin on a dark counter plate with the
// amount in the short money form (1.2K, 3M).
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace glimbo {

class LabelBMFont;

class MoneyOfFriends : public Node {
public:
    static constexpr float kHeight = 50;
    static constexpr const char* kPlate = "all_gui/bg_coin.png";
    static constexpr const char* kCoin = "all_gui/icon_coin.png";
    static constexpr Color3B kTextColor{247, 255, 215};

    static RefPtr<MoneyOfFriends> create(int gold);
    const std::string& getText() const { return text_; }

private:
    MoneyOfFriends() = default;
    bool init(int gold);

    std::string text_;
};

} // namespace glimbo
