// A balance counter: a widening pill with a currency icon on its left edge, a plus badge on its
// right edge and a counting number. Tapping it (while it is on screen) runs its tap callback.
//
// Shop mode shows the full number and counts quickly; game mode shows the short money form and, when
// the number grows too long, shrinks the whole counter to 200 wide so it keeps out of the menus.
// The icon, number and badge sit on the pill, so the shrink scales everything together. Unlike a
// screen-sized layer, a counter is placed by its anchor point (lower left unless set).
//
// Candy reuses this counter with its own layout and timing (the virtual hooks below); the mini-game
// ticket counter uses it as it is with its own icon.
#pragma once

#include "engine/base/Hook.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/shop/NumberBitmapLabelUtil.h"
#include "game/sound/SoundManager.h"

#include <functional>

namespace glimbo {

// What the counters ask of screens built later.
struct CounterLinks {
    // Opens the coin-pack shop over the current screen.
    Hook<void()> openCoinShop{notBuiltYet("the coin-pack shop")};
};

class BaseMoneyView : public Layer {
public:
    static constexpr const char* kBackground = "all_gui/bg_coin.png";
    static constexpr const char* kPlusBadge = "static/all_gui/add_coin.png";
    static constexpr float kMaxGameWidth = 200;
    static constexpr float kShrinkAbove = 205;
    static constexpr Color3B kNumberColor{247, 255, 215};

    static CounterLinks& links();

    static RefPtr<BaseMoneyView> create(const std::string& icon, long long number, int touchPriority,
                                        bool shopMode);

    // Counts the number on by `delta` and widens the pill for the final text.
    void setNumber(long delta);
    long long getNumber() const { return label_->getNumber(); }

    template <typename T> void setTouchCallBack(T* target, void (T::*method)()) {
        tapCallback_ = [target, method] { (target->*method)(); };
    }
    void setTouchCallBack(std::function<void()> callback) { tapCallback_ = std::move(callback); }

    // Hidden and deaf to touches while the player is in a friend's house.
    void setVisiting(bool visiting);
    bool isShopMode() const { return shopMode_; }
    // How long a change of `delta` counts.
    virtual float animationTimeFor(long delta) const;

    NumberBitmapLabelUtil* getLabel() const { return label_.get(); }
    Scale9Sprite* getBackground() const { return background_.get(); }
    Sprite* getPlusBadge() const { return badge_.get(); }
    Sprite* getIcon() const { return icon_.get(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    BaseMoneyView() = default;
    bool init(const std::string& icon, long long number, int touchPriority, bool shopMode);

    // Sizes the pill for the label's text and places the pieces; `changed` after a change of balance.
    virtual void layout(bool changed);
    virtual bool acceptsTouches() const { return true; }
    virtual void onTapped();
    // The pill's width for the label's current text.
    float labelWidth() const;
    void placeEdges();

private:
    bool containsTouch(const Touch* touch) const;

    RefPtr<Scale9Sprite> background_;
    RefPtr<Sprite> icon_;
    RefPtr<Sprite> badge_;
    RefPtr<NumberBitmapLabelUtil> label_;
    bool shopMode_ = true;
    std::function<void()> tapCallback_;
};

} // namespace glimbo
