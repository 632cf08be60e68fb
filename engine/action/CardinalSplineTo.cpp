// Cardinal splines: a Hermite curve per segment, with tangents taken from the neighbouring points
// (the end points count as their own neighbours, so the path starts and ends on them).
#include "engine/action/CardinalSplineTo.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace glimbo {

RefPtr<PointArray> PointArray::create(std::initializer_list<Vec2> points) {
    // The explicit vector picks the overload below; passing the list on as it is would choose this
    // one again and recurse without end.
    return create(std::vector<Vec2>(points));
}

RefPtr<PointArray> PointArray::create(std::vector<Vec2> points) {
    return RefPtr<PointArray>(new PointArray(std::move(points)));
}

// The index is signed so that callers can ask for a neighbour beyond either end. With 4 points,
// index -1 gives point 0 and index 4 gives point 3.
Vec2 PointArray::getControlPointAtIndex(long index) const {
    // An empty array has no valid range to clamp to: the upper bound would be -1, below the lower
    // bound 0, which std::clamp does not allow.
    if (points_.empty()) return {};
    index = std::clamp(index, 0L, static_cast<long>(points_.size()) - 1);
    return points_[static_cast<size_t>(index)];
}

PointArray* PointArray::reverse() const {
    return new PointArray({points_.rbegin(), points_.rend()});
}

// Offsets (0, 0), (10, 0), (10, 5) become (0, 0), (0, -5), (-10, -5): the order is turned round
// and (10, 5) taken from each. The amount is read from this array, not from the copy, so it stays
// the same while the copy's points change.
PointArray* PointArray::reverseOffsets() const {
    PointArray* back = reverse();
    if (points_.empty()) return back;
    for (Vec2& p : back->points_)
        p -= points_.back();
    return back;
}

Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t) {
    const float t2 = t * t, t3 = t2 * t;
    const float s = (1 - tension) / 2;
    // The Hermite basis with tangents s * (p2 - p0) at p1 and s * (p3 - p1) at p2, gathered per point.
    const float h10 = t3 - 2 * t2 + t, h11 = t3 - t2;
    const float b0 = -s * h10;
    const float b1 = 2 * t3 - 3 * t2 + 1 - s * h11;
    const float b2 = -2 * t3 + 3 * t2 + s * h10;
    const float b3 = s * h11;
    return p0 * b0 + p1 * b1 + p2 * b2 + p3 * b3;
}

namespace {

// Each create() asks this before it touches the points. It keeps the rule pathAt() relies on, that
// there is at least one point.
bool checkPoints(const PointArray* points, const char* actionName) {
    if (!points || points->count() == 0) {
        GLIMBO_WARN("%s: no points to follow", actionName);
        return false;
    }
    return true;
}

} // namespace

// ---- CardinalSplineTo ------------------------------------------------------------------------

CardinalSplineTo::CardinalSplineTo(float duration, PointArray* points, float tension)
    : PathAction(duration), points_(points), tension_(tension) {}

RefPtr<CardinalSplineTo> CardinalSplineTo::create(float duration, const RefPtr<PointArray>& points,
                                                  float tension) {
    if (!checkPoints(points, "CardinalSplineTo")) return nullptr;
    // The action takes its own copy, so points the caller adds to its array later do not bend this
    // path.
    return RefPtr<CardinalSplineTo>(new CardinalSplineTo(duration, points->clone(), tension));
}

// Unlike create(), this shares the point array with the original; a point added through
// getPoints() on one shows in both.
CardinalSplineTo* CardinalSplineTo::clone() const {
    return new CardinalSplineTo(duration_, points_, tension_);
}

// The points are positions in the parent, so turning their order round is enough. The By version
// has to measure them afresh as well.
CardinalSplineTo* CardinalSplineTo::reverse() const {
    return new CardinalSplineTo(duration_, points_->reverse(), tension_);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    PathAction::startWithTarget(target);
    // pathOrigin() is virtual: here it returns the start position, in the By classes zero. If the
    // node starts at (0, 0) and the first point is (5, 0), the offset at t 0 is (5, 0), not zero.
    pathStart_ = pathOrigin(target->getPosition());
}

// With 5 points there are 4 segments: t 0.6 scales to 2.4, which is segment 2 at local 0.4, shaped
// by points 1 to 4. At t 1 the scaled value 4 is clamped to segment 3 with local 1, which lands on
// the last point.
Vec2 CardinalSplineTo::pathAt(float t) const {
    const long last = static_cast<long>(points_->count()) - 1;
    // A single point has no segment, and the clamp below would get an upper bound under its lower
    // one.
    if (last == 0) return points_->getControlPointAtIndex(0);
    // Segment `segment` runs from point `segment` to the next; t past either end extrapolates its end
    // segment.
    const float scaled = t * static_cast<float>(last);
    const long segment = std::clamp(static_cast<long>(std::floor(scaled)), 0L, last - 1);
    const float local = scaled - static_cast<float>(segment);
    return cardinalSplineAt(points_->getControlPointAtIndex(segment - 1),
                            points_->getControlPointAtIndex(segment),
                            points_->getControlPointAtIndex(segment + 1),
                            points_->getControlPointAtIndex(segment + 2), tension_, local);
}

Vec2 CardinalSplineTo::offsetAt(float t) const {
    return pathAt(t) - pathStart_;
}

// ---- CardinalSplineBy ------------------------------------------------------------------------

RefPtr<CardinalSplineBy> CardinalSplineBy::create(float duration, const RefPtr<PointArray>& points,
                                                  float tension) {
    if (!checkPoints(points, "CardinalSplineBy")) return nullptr;
    return RefPtr<CardinalSplineBy>(new CardinalSplineBy(duration, points->clone(), tension));
}

CardinalSplineBy* CardinalSplineBy::clone() const {
    return new CardinalSplineBy(duration_, points_, tension_);
}

// The way back starts wherever the node then is, so its offsets must begin at zero again; plain
// reverse() would begin with the old last offset.
CardinalSplineBy* CardinalSplineBy::reverse() const {
    return new CardinalSplineBy(duration_, points_->reverseOffsets(), tension_);
}

// ---- CatmullRomTo / CatmullRomBy -------------------------------------------------------------

RefPtr<CatmullRomTo> CatmullRomTo::create(float duration, const RefPtr<PointArray>& points) {
    if (!checkPoints(points, "CatmullRomTo")) return nullptr;
    return RefPtr<CatmullRomTo>(new CatmullRomTo(duration, points->clone()));
}

// Overridden so that a copy keeps its own type; the inherited clone() would make a plain
// CardinalSplineTo.
CatmullRomTo* CatmullRomTo::clone() const {
    return new CatmullRomTo(duration_, points_);
}

CatmullRomTo* CatmullRomTo::reverse() const {
    return new CatmullRomTo(duration_, points_->reverse());
}

RefPtr<CatmullRomBy> CatmullRomBy::create(float duration, const RefPtr<PointArray>& points) {
    if (!checkPoints(points, "CatmullRomBy")) return nullptr;
    return RefPtr<CatmullRomBy>(new CatmullRomBy(duration, points->clone()));
}

CatmullRomBy* CatmullRomBy::clone() const {
    return new CatmullRomBy(duration_, points_);
}

// Goes through reverseOffsets() like CardinalSplineBy, because these points are offsets too.
CatmullRomBy* CatmullRomBy::reverse() const {
    return new CatmullRomBy(duration_, points_->reverseOffsets());
}

} // namespace glimbo
