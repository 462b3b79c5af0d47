#include <gtest/gtest.h>

#include "platform/Rect.h"

TEST(CRect, NormaliseCentreAndHitTest)
{
    CRect r(10, 20, -4, -7);
    EXPECT_TRUE(r.IsRectEmpty());
    r.NormalizeRect();
    EXPECT_EQ(r, CRect(-4, -7, 10, 20));
    EXPECT_EQ(r.CenterPoint(), CPoint(3, 6));  // (6/2, 13/2) truncated
    EXPECT_EQ(CRect(-5, -5, 0, 0).CenterPoint(), CPoint(-2, -2));  // toward zero
    EXPECT_TRUE(r.PtInRect(CPoint(-4, -7)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 0)));  // right edge exclusive
    EXPECT_EQ(r.Width(), 14);
    EXPECT_EQ(r.Height(), 27);
}

TEST(CRect, UnionIgnoresEmptyAndIntersectionMayBeEmpty)
{
    CRect u;
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 10, 10), CRect(5, 5, 5, 20)));
    EXPECT_EQ(u, CRect(0, 0, 10, 10));
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 10, 10), CRect(20, -5, 30, 5)));
    EXPECT_EQ(u, CRect(0, -5, 30, 10));

    CRect i;
    EXPECT_TRUE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(i, CRect(5, 5, 10, 10));
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(i.IsRectNull());
}
