// The pet's thought bubble: a small bubble and a big one that pop up beside the pet's head and show
// what it needs most (a picture of food, dirt, fun or sleep). It lasts as long as the pet's "think"
// animation: it bursts by itself 1 s before that ends, or at once when the player interrupts it, and
// hides itself 1 s after the burst (the pet then takes it away).
//
// The node has the pet's size and is laid out for a pet 360 high; a smaller pet moves it down. The
// need picture sits behind the big bubble (z-order -1), which is drawn as a glass rim around it.
// Every timer of the bubble is an action on the bubble, so a bubble taken away stops at once.
#pragma once

#include "game/pet/Kuvo.h"

#include <string>

namespace glimbo {

class Sprite;

class ThinkNode : public ThinkBubble {
public:
    static constexpr const char* kBubble = "Pet_Skeleton/bg_think.png";
    static constexpr const char* kBurst = "Pet_Skeleton/bg_think_bubble.png";
    static constexpr const char* kFood = "Pet_Skeleton/think_food.png";
    static constexpr const char* kDirty = "Pet_Skeleton/think_dirty.png";
    static constexpr const char* kFun = "Pet_Skeleton/think_fun.png";
    static constexpr const char* kSleep = "Pet_Skeleton/think_sleep.png";
    static constexpr int kBubbleZ = 123;
    static constexpr float kSmallBubbleScale = 0.3f;
    static constexpr float kGrowSeconds = 0.2f;
    // The bubble bursts this long before the thought ends, and hides this long after the burst.
    static constexpr float kCrackLead = 1;
    static constexpr float kHideAfterCrack = 1;

    // A bubble for a pet of `petSize`, scaled as the pet is.
    static RefPtr<ThinkNode> create(Size petSize, Vec2 petScale = {1, 1});

    void showThink(const std::string& picture, float duration) override;
    void crack() override;
    bool isCracked() const override { return cracked_; }
    // The burst of the big bubble (part of crack).
    void thinkExplosion();
    // Hides the whole bubble.
    void visible();

    Sprite* getSmallBubble() const { return small_.get(); }
    Sprite* getBigBubble() const { return big_.get(); }
    Sprite* getNeedPicture() const { return need_.get(); }

private:
    ThinkNode(Size petSize, Vec2 petScale);
    void showPicture(Sprite* sprite, const char* file);

    RefPtr<Sprite> small_;
    RefPtr<Sprite> big_;
    RefPtr<Sprite> need_;
    bool cracked_ = false;
};

} // namespace glimbo
