// The animated number of the coin and candy counters: a bitmap-font label that counts from the
// number on display to a new target in small ticks, with a little swell while it counts.
//
// The number on display is a double so that small steps add up; the text always shows its whole
// part, so a counter never shows "102.4" on its way from 100 to 140. The node wraps its text label
// and takes the label's size; colour and opacity pass down to it.
#pragma once

#include "engine/text/LabelBMFont.h"

namespace glimbo {

class NumberBitmapLabelUtil : public Node {
public:
    static constexpr const char* kFont = "fonts/font.fnt";
    static constexpr float kTickSeconds = 0.03f;
    static constexpr float kDefaultAnimationTime = 2.0f;

    static RefPtr<NumberBitmapLabelUtil> create(long long number, bool moneyFormat = false);

    // Shows `target` at once, or counts towards it when animation is on.
    void setNumber(long long target);
    long long getNumber() const { return target_; }
    double getDisplayedNumber() const { return displayed_; }
    bool isCounting() const;

    void setAnimationTime(float seconds) { animationTime_ = seconds; }
    float getAnimationTime() const { return animationTime_; }
    void setAnimationEnabled(bool enabled) { animationEnabled_ = enabled; }
    bool isAnimationEnabled() const { return animationEnabled_; }
    void setMoneyFormat(bool money) { moneyFormat_ = money; }
    bool isMoneyFormat() const { return moneyFormat_; }

    // The text of a number in this label's current format.
    std::string textFor(long long number) const;
    const std::string& getString() const { return label_->getString(); }

protected:
    NumberBitmapLabelUtil() = default;

private:
    void startCounting();
    void tick(float);
    void show(double number);

    RefPtr<LabelBMFont> label_;
    long long target_ = 0;
    double displayed_ = 0;
    double step_ = 0;
    float restingScale_ = 1; // what the swell returns to
    float animationTime_ = kDefaultAnimationTime;
    bool animationEnabled_ = true;
    bool moneyFormat_ = false;
};

} // namespace glimbo
