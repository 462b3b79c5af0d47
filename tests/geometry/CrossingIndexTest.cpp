/*
 * Checks that the crossing index returns the same points in the same order as the direct pairwise
 * search. Random polyline sets are searched both ways, for a whole set and for a single polyline,
 * and small fixed sets cover empty, distant and touching input.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CrossingIndex.h"
#include "geometry/Polyline.h"

namespace {

// A set of random polylines in a box; small coordinates make shared
// vertices, touching ends and collinear pieces frequent.
void RandomSet(std::mt19937& random, CPolyPolyline& set, int members, int points, int range)
{
    std::uniform_int_distribution<int> coordinate(0, range);
    for (int m = 0; m < members; ++m) {
        auto* line = new CPolyline;
        for (int i = 0; i < points; ++i) line->Add(CPoint(coordinate(random), coordinate(random)));
        // Every second member is closed. Two-point lines stay open, since closing one would
        // retrace its single segment.
        if (m % 2 == 0 && line->GetSize() > 2) line->Add(line->GetAt(0));
        set.Add(line);
    }
}

TEST(CrossingIndexTest, SamePointsInTheSameOrderAsThePlainSearch)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        CPolyPolyline a, b;
        // The range cycles through 20, 1000 and 2000000, from crowded grids to widely spread
        // points.
        const int range = round % 3 == 0 ? 20 : round % 3 == 1 ? 1000 : 2000000;
        RandomSet(random, a, 1 + round % 4, 2 + round % 17, range);
        RandomSet(random, b, 1 + round % 3, 2 + round % 29, range);
        const CCrossingIndex index(b);
        EXPECT_EQ(index.Find(a), a.GetIntersections(b));
        std::vector<CPoint> plain;
        a.GetAt(0)->GetIntersections(*b.GetAt(0), plain);
        // GetIntersections appends to plain, so visiting the members in order builds the expected
        // sequence.
        for (int j = 1; j < b.GetSize(); ++j) a.GetAt(0)->GetIntersections(*b.GetAt(j), plain);
        EXPECT_EQ(index.Find(*a.GetAt(0)), plain);
    }
}

TEST(CrossingIndexTest, EmptySetsAndFarApartSets)
{
    CPolyPolyline empty, far, near;
    far.Add(new CPolyline);
    far.GetAt(0)->Add(CPoint(100000, 100000));
    far.GetAt(0)->Add(CPoint(100010, 100010));
    near.Add(new CPolyline);
    near.GetAt(0)->Add(CPoint(0, 0));
    near.GetAt(0)->Add(CPoint(10, 10));
    EXPECT_TRUE(CCrossingIndex(empty).Find(near).empty());
    EXPECT_TRUE(CCrossingIndex(near).Find(empty).empty());
    EXPECT_TRUE(CCrossingIndex(far).Find(near).empty());
    // Segments that only touch at an end still meet.
    CPolyPolyline touching;
    touching.Add(new CPolyline);
    touching.GetAt(0)->Add(CPoint(10, 10));
    touching.GetAt(0)->Add(CPoint(20, 0));
    // Both lines end at (10, 10), so exactly one point is expected.
    EXPECT_EQ(CCrossingIndex(near).Find(touching), touching.GetIntersections(near));
    EXPECT_EQ(CCrossingIndex(near).Find(touching).size(), 1u);
}

}  // namespace
