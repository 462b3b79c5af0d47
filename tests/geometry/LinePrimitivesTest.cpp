#include <gtest/gtest.h>

#include "geometry/BoldSide.h"

TEST(CBoldSide, UpdateLineNormalisesTheSmallerCoefficient)
{
    struct Case { double x1, y1, x2, y2, a, b, c; };
    const Case cases[] = {
        {0, 3, 10, 3, 0, 1, -3},      // horizontal: b becomes 1, c divided by the old b (-10)
        {5, 0, 5, 10, 1, 0, -5},      // vertical: a becomes 1
        {0, 0, 10, 20, -2, 1, 0},     // |a| > |b|: divide by b
        {0, 0, 20, 10, 1, -2, 0},     // otherwise divide by a
        {1, 1, 1, 1, 0, 0, 0},        // degenerate: stays as computed
        {0, 1, 4, 3, 1, -2, 2},       // a=2, b=-4, c=4 -> divide by a
    };
    for (const auto& c : cases) {
        CBoldSide s(c.x1, c.y1, c.x2, c.y2);
        EXPECT_DOUBLE_EQ(s.a, c.a) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_DOUBLE_EQ(s.b, c.b);
        EXPECT_DOUBLE_EQ(s.c, c.c);
        // Both end points lie on the line.
        EXPECT_NEAR(s.LineValue(c.x1, c.y1), 0.0, 1e-9);
        EXPECT_NEAR(s.LineValue(c.x2, c.y2), 0.0, 1e-9);
    }
}

TEST(CBoldSide, IntersectRules)
{
    struct Case { double a[4], b[4]; int hit; double x, y; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, 1, 5, 5},
        {{5, 0, 5, 10}, {0, 3, 10, 3}, 1, 5, 3},
        {{0, 0, 10, 0}, {0, 5, 10, 5}, 0, 0, 0},          // parallel
        {{0, 0, 10, 0}, {5, 0, 15, 0}, 0, 0, 0},          // collinear overlap
        {{0, 0, 10, 0}, {20, -5, 20, 5}, 0, 0, 0},        // boxes apart
        {{0, 0, 10, 0}, {5, 1, 5, 10}, 0, 0, 0},          // would cross beyond the end
        {{0, 0, 10, 0}, {5, 0.00001, 5, 10}, 1, 5, 0},    // touching within the box tolerance
        {{0, 0, 10, 10}, {10, 10, 20, 0}, 1, 10, 10},     // shared end point
    };
    for (const auto& c : cases) {
        CBoldSide a(c.a[0], c.a[1], c.a[2], c.a[3]);
        CBoldSide b(c.b[0], c.b[1], c.b[2], c.b[3]);
        tagBoldPoint p;
        ASSERT_EQ(a.Intersect(b, &p), c.hit) << c.a[0] << "," << c.a[1] << " vs " << c.b[0] << "," << c.b[1];
        if (c.hit) {
            EXPECT_NEAR(p.x, c.x, 1e-4);
            EXPECT_NEAR(p.y, c.y, 1e-4);
        }
    }
}

TEST(EnginePrimitives, SamePointAndAngles)
{
    EXPECT_TRUE(IsSamePoint({1, 1}, {1.000015, 0.999985}));
    EXPECT_FALSE(IsSamePoint({1, 1}, {1.00003, 1}));
    EXPECT_NEAR(AngleBetween({1, 0}, {0, 5}), 3.14159265358979 / 2, 1e-12);
    EXPECT_NEAR(AngleBetween({1, 0}, {-2, 0}), 3.14159265358979, 1e-12);
    EXPECT_DOUBLE_EQ(AngleBetween({0, 0}, {1, 0}), 3.14159265358979323846 / 2);  // zero vector: dot 0
    EXPECT_DOUBLE_EQ(Length(3, 4), 5.0);
    tagBoldPoint m = Minus({5, 7}, 2, 3);
    EXPECT_DOUBLE_EQ(m.x, 3);
    EXPECT_DOUBLE_EQ(m.y, 4);
}
