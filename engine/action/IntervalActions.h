// The actions that change one property of a node over a duration: position (straight, jumping,
// along a curve), scale, rotation, opacity, colour, visibility (blinking), and plain waiting.
//
// "By" actions are relative to the state the node has when the action starts, "To" actions aim at
// a fixed value, measured from that starting state. Moves add up: each moves the node by the
// change in its own offset since its last frame, so a move and a jump running side by side (or a
// position the game sets in between) combine instead of fighting. Rotation is in degrees,
// clockwise, as on Node; RotateTo turns the short way round and ends exactly on its angle.
// Factories refuse nonsense (no jumps, a zero scale to reverse) with a log line and null.
#pragma once

#include "engine/action/Action.h"
#include "engine/base/Math.h"

namespace glimbo {

// A move whose offset from its starting point is a function of progress.
class PathAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    using ActionInterval::ActionInterval;
    // Where the node should be at progress t, relative to where it started; offsetAt(0) is zero.
    virtual Vec2 offsetAt(float t) const = 0;

private:
    Vec2 origin_;       // the start, shifted by whatever else moved the node meanwhile
    Vec2 lastPosition_; // where this action last put the node
};

class MoveBy : public PathAction {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    MoveBy(float duration, Vec2 delta);
    Vec2 offsetAt(float t) const override { return delta_ * t; }
    Vec2 delta_;
};

class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    MoveTo* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, Vec2 position);
    Vec2 end_;
};

// Hops along a straight line: `jumps` arcs, each `height` high at its middle.
class JumpBy : public PathAction {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    JumpBy(float duration, Vec2 delta, float height, int jumps);
    Vec2 offsetAt(float t) const override;
    Vec2 delta_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    JumpTo* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    JumpTo(float duration, Vec2 position, float height, int jumps);
    Vec2 end_;
};

// A cubic curve from the start through the pull of two control points to the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The points of the config are relative to the start.
class BezierBy : public PathAction {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    // The same curve travelled from its end back to its start.
    BezierBy* reverse() const override;

protected:
    BezierBy(float duration, const BezierConfig& config);
    Vec2 offsetAt(float t) const override;
    BezierConfig config_;
};

// The points of the config are positions in the parent.
class BezierTo : public BezierBy {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    BezierTo(float duration, const BezierConfig& config);
    BezierConfig absolute_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY);
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float scale);
    static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float scaleX, float scaleY);
    float byX_, byY_;
};

class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees);
    float degrees_;
    float start_ = 0;
};

class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees);
    float end_;
    float turn_ = 0; // signed, at most half a turn
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity);
    float start_ = 255;
    uint8_t end_;
};

class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    friend class FadeOut;
    explicit FadeIn(float duration);
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    friend class FadeIn;
    explicit FadeOut(float duration);
};

// Adds to each colour channel (clamped to 0..255 as it goes).
class TintBy : public ActionInterval {
public:
    static RefPtr<TintBy> create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy(float duration, float deltaRed, float deltaGreen, float deltaBlue);
    float start_[3] = {255, 255, 255};
    float delta_[3];
};

class TintTo : public TintBy {
public:
    static RefPtr<TintTo> create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static RefPtr<TintTo> create(float duration, Color3B color);
    TintTo* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    TintTo(float duration, Color3B color);
    Color3B end_;
};

// Hides and shows the node `times` times; gives the node back the visibility it had when it stops.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float duration, int times);
    int times_;
    bool wasVisible_ = true;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}

private:
    explicit DelayTime(float duration);
};

} // namespace glimbo
