// Affine transforms (composition order, inverse, rectangles) and rectangle hit tests on the edges.
#include "engine/base/Math.h"

#include <gtest/gtest.h>

#include <string>

namespace glimbo {
namespace {

// Checks affine transforms and rectangles against results worked out by hand, with two small
// builders supplying the rotations and scalings. Points turn clockwise with y pointing up, so 90
// degrees sends (1, 0) to (0, -1). Inverses and edge hits run as parameterised suites, where a new
// case is one more entry in the list. Rotated results are compared within a tolerance because sine
// and cosine are rounded.
AffineTransform rotationClockwise(float degrees) {
    float r = degreesToRadians(degrees);
    return {std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0};
}

AffineTransform scaling(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

TEST(AffineTransformTest, ThenAppliesTheLeftTransformFirst) {
    AffineTransform move = AffineTransform::translation(10, 0);
    AffineTransform turn = rotationClockwise(90);
    Vec2 p(1, 0);
    // Move first: (1, 0) goes to (11, 0), then turns to (0, -11). The other order turns to (0, -1)
    // and then moves to (10, -1).
    EXPECT_TRUE(move.then(turn).apply(p).fuzzyEquals({0, -11}, 1e-5f));
    EXPECT_TRUE(turn.then(move).apply(p).fuzzyEquals({10, -1}, 1e-5f));
    AffineTransform chain = scaling(2, 3).then(move).then(turn);
    EXPECT_TRUE(chain.apply({1, 1}).fuzzyEquals(turn.apply(move.apply(scaling(2, 3).apply({1, 1}))), 1e-5f));
}

struct InverseCase {
    // Becomes the end of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    AffineTransform transform;
};

class InverseTest : public ::testing::TestWithParam<InverseCase> {};

TEST_P(InverseTest, InverseUndoesTheTransformOnBothSides) {
    const AffineTransform& t = GetParam().transform;
    AffineTransform inv = t.inverted();
    // The origin shows up a wrong translation by itself, since scaling and rotation leave it in
    // place.
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(-120.5f, 64)}) {
        EXPECT_TRUE(inv.apply(t.apply(p)).fuzzyEquals(p, 1e-3f)) << p.x << ", " << p.y;
        EXPECT_TRUE(t.apply(inv.apply(p)).fuzzyEquals(p, 1e-3f)) << p.x << ", " << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Math, InverseTest,
    ::testing::Values(InverseCase{"translation", AffineTransform::translation(5, -9)},
                      InverseCase{"scale", scaling(2, 0.25f)}, InverseCase{"rotation", rotationClockwise(33)},
                      InverseCase{"shear_and_move", {1, 0.5f, -0.3f, 2, 40, -12}},
                      InverseCase{"composed", scaling(-1, 3)
                                                  .then(rotationClockwise(120))
                                                  .then(AffineTransform::translation(100, 200))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AffineTransformTest, SingularTransformInvertsToIdentityRatherThanInfinity) {
    // A zero x factor squashes all points onto one line, so no inverse exists and dividing by the
    // zero determinant would give infinities.
    EXPECT_EQ(scaling(0, 1).inverted(), AffineTransform::identity());
}

TEST(AffineTransformTest, ApplyToRectGivesTheBoundsOfTheTransformedCorners) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(AffineTransform::translation(5, 5).applyToRect(r), Rect(15, 25, 30, 40));
    // The mirror takes x from 10..40 to -40..-10; the result starts at the new minimum and its
    // width stays positive.
    EXPECT_EQ(scaling(-1, 2).applyToRect(r), Rect(-40, 40, 30, 80));
    Rect turned = rotationClockwise(90).applyToRect(r); // (x, y) -> (y, -x)
    EXPECT_NEAR(turned.minX(), 20, 1e-4f);
    EXPECT_NEAR(turned.minY(), -40, 1e-4f);
    EXPECT_NEAR(turned.size.width, 40, 1e-4f);
    EXPECT_NEAR(turned.size.height, 30, 1e-4f);
    // The box around a 2 by 2 square turned by 45 degrees is as wide as the square's diagonal,
    // about 2.83.
    Rect diamond = rotationClockwise(45).applyToRect(Rect(0, 0, 2, 2));
    EXPECT_NEAR(diamond.size.width, 2 * std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(diamond.size.height, 2 * std::sqrt(2.0f), 1e-4f);
}

struct ContainsCase {
    Vec2 point;
    bool inside;
};

class RectContainsTest : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(RectContainsTest, EdgesCountAsInside) {
    Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.containsPoint(GetParam().point), GetParam().inside)
        << GetParam().point.x << ", " << GetParam().point.y;
}

// The rectangle spans x 10..40 and y 20..60. The first five points lie on its corners and edges,
// far ones included; the other four lie just past one side each.
INSTANTIATE_TEST_SUITE_P(Math, RectContainsTest,
                         ::testing::Values(ContainsCase{{10, 20}, true}, ContainsCase{{40, 60}, true},
                                           ContainsCase{{10, 60}, true}, ContainsCase{{25, 20}, true},
                                           ContainsCase{{40, 40}, true}, ContainsCase{{9.99f, 30}, false},
                                           ContainsCase{{40.01f, 30}, false},
                                           ContainsCase{{25, 60.01f}, false},
                                           ContainsCase{{25, 19.99f}, false}));

TEST(RectTest, TouchingRectanglesIntersectAndUnionCoversBoth) {
    Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.intersectsRect(Rect(10, 10, 5, 5)));
    EXPECT_FALSE(a.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // The union also covers the gap between the two: x runs from -5 to 10 and y from 0 to 21, so
    // the size is 15 by 21.
    EXPECT_EQ(a.unionWith(Rect(-5, 20, 1, 1)), Rect(-5, 0, 15, 21));
}

} // namespace
} // namespace glimbo
