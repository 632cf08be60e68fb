// An action that moves a SpriteWithColor's brightness to a value over time (a light-up flash).
//
// The start is the brightness the sprite has when the action starts, so a reverse made after the
// start returns to it; a reverse made before goes back to 0. On anything but a SpriteWithColor
// it does nothing (logged).
#pragma once

#include "engine/action/Action.h"

namespace glimbo {

class SpriteWithColor;

class BrightTo : public ActionInterval {
public:
    static RefPtr<BrightTo> create(float duration, float brightness);

    BrightTo* clone() const override;
    BrightTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    BrightTo(float duration, float brightness) : ActionInterval(duration), end_(brightness) {}

    SpriteWithColor* sprite_ = nullptr;
    float start_ = 0;
    float end_;
};

} // namespace glimbo
