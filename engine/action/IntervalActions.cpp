// The property actions. Progress t usually runs 0..1, but eases that overshoot (back, elastic) pass
// values outside it, so every update extrapolates and clamps only what has a hard range (opacity,
// colour channels).
#include "engine/action/IntervalActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace glimbo {

namespace {

// Changes a node's position, scale, rotation, opacity, colour or visibility as a progress value t
// advances. Starting an action records what the node looks like at that moment, and update works
// from that record, so the start must come before the first update and a restarted action measures
// afresh. The "To" moves, jumps, curves and tints turn their goal into a difference at the start
// and then share the update of their "By" class. Opacity and colour go through toChannel, which
// clamps before it converts: an overshooting 270 stays at 255, where a bare conversion to a byte
// would wrap to 14.
uint8_t toChannel(float value) {
    return static_cast<uint8_t>(std::lround(clampf(value, 0, 255)));
}

} // namespace

// ---- PathAction ------------------------------------------------------------------------------

void PathAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both begin at the same point, so a node that nobody else moves before the first update gets
    // no shift from it.
    origin_ = lastPosition_ = target->getPosition();
}

void PathAction::update(float t) {
    if (!target_) return;
    // Whatever moved the node since this action last placed it is added to the origin. A move by
    // 100 from x = 10 puts the node at 60 at t = 0.5; if something pushes it to 65, the origin
    // becomes 15 and t = 0.6 gives 75 instead of 70.
    origin_ += target_->getPosition() - lastPosition_;
    // Remembered as the baseline for the next frame's comparison; without it this action's own
    // step would count as outside movement.
    lastPosition_ = origin_ + offsetAt(t);
    target_->setPosition(lastPosition_);
}

// ---- MoveBy / MoveTo -------------------------------------------------------------------------

MoveBy::MoveBy(float duration, Vec2 delta) : PathAction(duration), delta_(delta) {}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return new MoveBy(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return new MoveBy(duration_, -delta_);
}

MoveTo::MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), end_(position) {}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

// Copies the goal and not delta_, which belongs to the node this action last started on.
MoveTo* MoveTo::clone() const {
    return new MoveTo(duration_, end_);
}

// The way back depends on where the node stood at the start, which a bare goal does not tell.
MoveBy* MoveTo::reverse() const {
    return noReverse("MoveTo");
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Turns the goal into an offset for MoveBy::offsetAt. Movement from elsewhere during the run
    // is still added on top, so the node then ends off the goal by that amount.
    delta_ = end_ - target->getPosition();
}

// ---- JumpBy / JumpTo -------------------------------------------------------------------------

JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : PathAction(duration), delta_(delta), height_(height), jumps_(jumps) {}

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    // With zero jumps the hop phase would stay at 0 and the arc would never show.
    if (jumps < 1) {
        GLIMBO_WARN("JumpBy: %d jumps; there must be at least one", jumps);
        return nullptr;
    }
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps));
}

JumpBy* JumpBy::clone() const {
    return new JumpBy(duration_, delta_, height_, jumps_);
}

// Only the line is negated. An arc has the same shape in both directions, so keeping the height
// and the number of jumps retraces the path, still hopping upwards for a positive height.
JumpBy* JumpBy::reverse() const {
    return new JumpBy(duration_, -delta_, height_, jumps_);
}

Vec2 JumpBy::offsetAt(float t) const {
    // Each hop is a parabola over its share of the time, 0 at both ends and `height` in the middle.
    float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The factor 4 makes the peak equal to height_, because hop * (1 - hop) is at most 0.25. With
    // 2 jumps, t = 0.25 gives hop = 0.5 and the full height; t = 0.5 and t = 1 give hop = 0, on
    // the line. Past t = 1 a further arc begins.
    return {delta_.x * t, delta_.y * t + 4 * height_ * hop * (1 - hop)};
}

JumpTo::JumpTo(float duration, Vec2 position, float height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), end_(position) {}

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    // Checked here as well, since this factory calls its own constructor and does not pass through
    // JumpBy::create.
    if (jumps < 1) {
        GLIMBO_WARN("JumpTo: %d jumps; there must be at least one", jumps);
        return nullptr;
    }
    return RefPtr<JumpTo>(new JumpTo(duration, position, height, jumps));
}

JumpTo* JumpTo::clone() const {
    return new JumpTo(duration_, end_, height_, jumps_);
}

JumpBy* JumpTo::reverse() const {
    return noReverse("JumpTo");
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // The line runs from the node's present position to the goal; the arcs are added to it in
    // JumpBy::offsetAt.
    delta_ = end_ - target->getPosition();
}

// ---- BezierBy / BezierTo ---------------------------------------------------------------------

BezierBy::BezierBy(float duration, const BezierConfig& config) : PathAction(duration), config_(config) {}

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierBy>(new BezierBy(duration, config));
}

BezierBy* BezierBy::clone() const {
    return new BezierBy(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    const Vec2 end = config_.endPosition;
    // The control points swap places and all points are measured from the old end, which is the
    // new start. Points (0,50), (100,50), (100,0) become (0,50), (-100,50), (-100,0).
    return new BezierBy(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

Vec2 BezierBy::offsetAt(float t) const {
    // The start point is the origin, so its term drops out.
    float u = 1 - t;
    // The cubic Bernstein weights: at t = 0.5 they are 0.375, 0.375 and 0.125. At t = 1 the first
    // two vanish and the offset is exactly the end point.
    return config_.controlPoint1 * (3 * u * u * t) + config_.controlPoint2 * (3 * u * t * t) +
           config_.endPosition * (t * t * t);
}

BezierTo::BezierTo(float duration, const BezierConfig& config)
    : BezierBy(duration, config), absolute_(config) {}

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return RefPtr<BezierTo>(new BezierTo(duration, config));
}

BezierTo* BezierTo::clone() const {
    // Passes on the positions in the parent; config_ holds offsets from one particular start once
    // the action has run.
    return new BezierTo(duration_, absolute_);
}

BezierBy* BezierTo::reverse() const {
    return noReverse("BezierTo");
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 start = target->getPosition();
    // Rebuilt from absolute_ at every start, so running the action again from another place still
    // aims at the same points.
    config_ = {absolute_.controlPoint1 - start, absolute_.controlPoint2 - start,
               absolute_.endPosition - start};
}

// ---- ScaleTo / ScaleBy -----------------------------------------------------------------------

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return new ScaleTo(duration_, endX_, endY_);
}

ScaleTo* ScaleTo::reverse() const {
    return noReverse("ScaleTo");
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    // Written from the recorded start and not added to the current value, so unlike the moves, a
    // scale set by someone else during the run is overwritten. Overshoot passes through: from 1 to
    // 2, t = 1.1 gives 2.1.
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

// The end scale depends on the node, so the real ends are worked out in startWithTarget; the
// factors are kept apart in byX_ and byY_.
ScaleBy::ScaleBy(float duration, float scaleX, float scaleY)
    : ScaleTo(duration, 1, 1), byX_(scaleX), byY_(scaleY) {}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const {
    return new ScaleBy(duration_, byX_, byY_);
}

ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal: once the scale is 0, no multiplication brings it back. One
    // zero axis is enough to refuse the whole reverse.
    if (byX_ == 0 || byY_ == 0) return noReverse("ScaleBy to nothing");
    return new ScaleBy(duration_, 1 / byX_, 1 / byY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale that the base class has just read, so the order matters. Each start
    // multiplies anew: a factor of 2 takes 1 to 2, and a second run takes 2 to 4.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ---- RotateBy / RotateTo ---------------------------------------------------------------------

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

RotateBy* RotateBy::clone() const {
    return new RotateBy(duration_, degrees_);
}

RotateBy* RotateBy::reverse() const {
    return new RotateBy(duration_, -degrees_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not wrapped, so 720 degrees really makes two full turns.
    if (target_) target_->setRotation(start_ + degrees_ * t);
}

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

RotateTo* RotateTo::clone() const {
    return new RotateTo(duration_, end_);
}

RotateTo* RotateTo::reverse() const {
    return noReverse("RotateTo");
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The remainder drops whole turns, leaving a value between -360 and 360, so one correction
    // below is enough. From 725 to 10 the difference is -715, the remainder -355, and the turn
    // becomes 5.
    turn_ = std::fmod(end_ - target->getRotation(), 360.0f);
    // More than half a turn is shorter the other way: from 0 to 270 gives -90, and from 350 to 10
    // the -340 becomes 20 in the next line. Exactly half a turn keeps its sign.
    if (turn_ > 180) turn_ -= 360;
    if (turn_ < -180) turn_ += 360;
}

void RotateTo::update(float t) {
    // Counted back from the goal: the first frame shows the start angle give or take whole turns
    // (which look the same), and the last lands exactly on the goal.
    if (target_) target_->setRotation(end_ - turn_ * (1 - t));
}

// ---- FadeTo / FadeIn / FadeOut ---------------------------------------------------------------

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return new FadeTo(duration_, end_);
}

FadeTo* FadeTo::reverse() const {
    return noReverse("FadeTo");
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // start_ is a float, so the sum may leave 0..255 under an overshooting ease before toChannel
    // clamps it.
    if (target_) target_->setOpacity(toChannel(start_ + (end_ - start_) * t));
}

// Fades from whatever opacity the node has at the start, not from 0; a node that is already opaque
// shows no change.
FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}

FadeIn* FadeIn::clone() const {
    return new FadeIn(duration_);
}

FadeTo* FadeIn::reverse() const {
    return new FadeOut(duration_);
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}

FadeOut* FadeOut::clone() const {
    return new FadeOut(duration_);
}

// Ends at full opacity, even if the node was half transparent before it faded out.
FadeTo* FadeOut::reverse() const {
    return new FadeIn(duration_);
}

// ---- TintBy / TintTo -------------------------------------------------------------------------

TintBy::TintBy(float duration, float deltaRed, float deltaGreen, float deltaBlue)
    : ActionInterval(duration), delta_{deltaRed, deltaGreen, deltaBlue} {}

RefPtr<TintBy> TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return RefPtr<TintBy>(new TintBy(duration, deltaRed, deltaGreen, deltaBlue));
}

TintBy* TintBy::clone() const {
    return new TintBy(duration_, delta_[0], delta_[1], delta_[2]);
}

// Undoes the tint exactly only when no channel was clamped: 200 plus 100 stops at 255, and the
// reverse then ends at 155.
TintBy* TintBy::reverse() const {
    return new TintBy(duration_, -delta_[0], -delta_[1], -delta_[2]);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    Color3B color = target->getColor();
    start_[0] = color.r;
    start_[1] = color.g;
    start_[2] = color.b;
}

void TintBy::update(float t) {
    if (!target_) return;
    // The clamp affects what the node gets, not the running sum, so a channel that hits its limit
    // stays there while the others go on.
    target_->setColor({toChannel(start_[0] + delta_[0] * t), toChannel(start_[1] + delta_[1] * t),
                       toChannel(start_[2] + delta_[2] * t)});
}

TintTo::TintTo(float duration, Color3B color) : TintBy(duration, 0, 0, 0), end_(color) {}

RefPtr<TintTo> TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

RefPtr<TintTo> TintTo::create(float duration, Color3B color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}

TintTo* TintTo::clone() const {
    return new TintTo(duration_, end_);
}

TintBy* TintTo::reverse() const {
    return noReverse("TintTo");
}

void TintTo::startWithTarget(Node* target) {
    TintBy::startWithTarget(target);
    // Uses the start colour the base class has just recorded, so it must follow that call. The
    // differences are floats and may be negative.
    delta_[0] = end_.r - start_[0];
    delta_[1] = end_.g - start_[1];
    delta_[2] = end_.b - start_[2];
}

// ---- Blink -----------------------------------------------------------------------------------

Blink::Blink(float duration, int times) : ActionInterval(duration), times_(times) {}

RefPtr<Blink> Blink::create(float duration, int times) {
    // Also guards the division by times_ in update.
    if (times < 1) {
        GLIMBO_WARN("Blink: %d blinks; there must be at least one", times);
        return nullptr;
    }
    return RefPtr<Blink>(new Blink(duration, times));
}

Blink* Blink::clone() const {
    return new Blink(duration_, times_);
}

// A blink has no direction: played backwards it would be the same number of blinks, so a copy will
// do.
Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Has to be read before the first update, which may already hide the node.
    wasVisible_ = target->isVisible();
}

void Blink::stop() {
    // Needed even after a full run: with 2 blinks a slice is 0.5, so t = 1 has remainder 0 and the
    // last update leaves the node hidden. It comes before the base class's stop so as not to
    // depend on what that does to target_.
    if (target_) target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // Each blink is hidden for the first half of its slice of time and shown for the second.
    if (!target_) return;
    float slice = 1.0f / static_cast<float>(times_);
    // With 2 blinks, t = 0.2 is in the first half of its slice and hides the node, 0.3 shows it,
    // and 0.6 hides it again.
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

// ---- DelayTime -------------------------------------------------------------------------------

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return new DelayTime(duration_);
}

// Waiting is the same in both directions, so the copy keeps just the duration.
DelayTime* DelayTime::reverse() const {
    return clone();
}

} // namespace glimbo
