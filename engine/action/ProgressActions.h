// Actions that fill or empty a progress bar: anything that implements ProgressTarget.
//
// ProgressTarget is the small interface a progress-bar node (the scene layer's ProgressTimer)
// implements next to Node: class ProgressTimer : public Node, public ProgressTarget. The actions
// find it on their target with a dynamic_cast; on any other node they log once and do nothing.
// Percentages run 0..100. ProgressTo starts from the bar's current fill, except that a full bar
// starts again from empty, so that RepeatForever(ProgressTo 100) loops a cooldown ring.
#pragma once

#include "engine/action/Action.h"

namespace glimbo {

class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float fromPercentage, float toPercentage);
    ProgressTarget* bar_ = nullptr;
    float from_;
    float to_;
};

class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float duration, float percentage);
    ProgressTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ProgressTo(float duration, float percentage);
};

} // namespace glimbo
