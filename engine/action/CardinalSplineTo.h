// Moves along a smooth curve through a list of points (a cardinal spline).
//
// The time is split evenly between the segments between consecutive points, however long each
// segment is. Tension shapes the curve: each point's tangent is (1 - tension) / 2 times the chord
// from the point before it to the point after it, so 1 gives straight lines and lower values
// rounder curves. CatmullRomTo / CatmullRomBy are the tension-0.5 curves the game's paths use.
// The spline moves add up with other moves like MoveBy does.
#pragma once

#include "engine/action/IntervalActions.h"

#include <initializer_list>
#include <vector>

namespace glimbo {

class PointArray : public Ref {
public:
    static RefPtr<PointArray> create(std::initializer_list<Vec2> points = {});
    static RefPtr<PointArray> create(std::vector<Vec2> points);

    void addControlPoint(Vec2 point) { points_.push_back(point); }
    // Clamped to the first and last points.
    Vec2 getControlPointAtIndex(long index) const;
    size_t count() const { return points_.size(); }
    const std::vector<Vec2>& getControlPoints() const { return points_; }
    // A new array with the points in the opposite order.
    PointArray* reverse() const;
    // The points in the opposite order, measured from the last one: the way back along a path of offsets.
    PointArray* reverseOffsets() const;
    PointArray* clone() const { return new PointArray(points_); }

private:
    explicit PointArray(std::vector<Vec2> points) : points_(std::move(points)) {}
    std::vector<Vec2> points_;
};

// The point of a cardinal spline segment from p1 to p2 (p0 and p3 are its neighbours) at t in 0..1.
Vec2 cardinalSplineAt(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float tension, float t);

// The points are positions in the parent; the first is usually where the node starts.
class CardinalSplineTo : public PathAction {
public:
    static RefPtr<CardinalSplineTo> create(float duration, const RefPtr<PointArray>& points, float tension);
    CardinalSplineTo* clone() const override;
    // The same path travelled backwards.
    CardinalSplineTo* reverse() const override;
    void startWithTarget(Node* target) override;
    PointArray* getPoints() const { return points_.get(); }
    float getTension() const { return tension_; }

protected:
    CardinalSplineTo(float duration, PointArray* points, float tension);
    Vec2 offsetAt(float t) const override;
    // Where the path itself is at progress t.
    Vec2 pathAt(float t) const;
    // What pathAt is measured against: the start position for To, the origin for By.
    virtual Vec2 pathOrigin(Vec2 start) const { return start; }

    RefPtr<PointArray> points_;
    float tension_;
    Vec2 pathStart_;
};

// The points are offsets from where the node starts; the first is usually (0, 0).
class CardinalSplineBy : public CardinalSplineTo {
public:
    static RefPtr<CardinalSplineBy> create(float duration, const RefPtr<PointArray>& points, float tension);
    CardinalSplineBy* clone() const override;
    // Back along the same path, from where this one ends to where it started.
    CardinalSplineBy* reverse() const override;

protected:
    CardinalSplineBy(float duration, PointArray* points, float tension)
        : CardinalSplineTo(duration, points, tension) {}
    Vec2 pathOrigin(Vec2) const override { return {}; }
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static constexpr float kTension = 0.5f;
    static RefPtr<CatmullRomTo> create(float duration, const RefPtr<PointArray>& points);
    CatmullRomTo* clone() const override;
    CatmullRomTo* reverse() const override;

private:
    CatmullRomTo(float duration, PointArray* points) : CardinalSplineTo(duration, points, kTension) {}
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static RefPtr<CatmullRomBy> create(float duration, const RefPtr<PointArray>& points);
    CatmullRomBy* clone() const override;
    CatmullRomBy* reverse() const override;

private:
    CatmullRomBy(float duration, PointArray* points)
        : CardinalSplineBy(duration, points, CatmullRomTo::kTension) {}
};

} // namespace glimbo
