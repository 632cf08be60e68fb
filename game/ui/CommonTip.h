// Floating rewards ("+5" beside a coin, an energy bolt or the level star) and floating text tips
// that jump up from a point on the running scene, fade and remove themselves.
//
// Every function adds the tip's group to the running scene itself, above the screen's own layers
// (kZOrder), and returns it (null, logged, when no scene is running); the scene holds it until its
// jump ends.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace glimbo {

class CommonTip {
public:
    static constexpr const char* kCoin = "all_gui/icon_coin.png";
    static constexpr const char* kEnergy = "all_gui/icon_progess4.png";
    static constexpr const char* kLevelBadge = "all_gui/bg_Level.png";
    static constexpr const char* kNumberFont = "fonts/number.fnt";
    static constexpr const char* kTextFont = "fonts/font_fotuna.fnt";
    static constexpr float kLevelBadgeHeight = 70;
    static constexpr float kIconGap = 3;
    static constexpr int kZOrder = 10000;

    // `point` is in the running scene's space.
    static RefPtr<Node> createBonusGoldTip(int amount, Vec2 point);
    static RefPtr<Node> createBonusEnergyTip(int amount, Vec2 point);
    static RefPtr<Node> createBonusExpTip(int amount, Vec2 point);
    static RefPtr<Node> createLabelTip(const std::string& text, Vec2 point, Color3B color, float width);

private:
    static RefPtr<Node> rewardTip(int amount, Vec2 point, const char* icon, float iconHeight, bool iconFirst);
};

} // namespace glimbo
