/*
 * These tests pin the exact integer results of single polylines and of sets of polylines: bounds,
 * scaling, turning, mirroring, fitting, splitting, lengths, crossings, drawing and the stored byte
 * form. Points go in through one helper and come back out as a plain vector, so whole shapes are
 * compared in one expectation. The tests share no state and can run in any order, but within a
 * test the steps often build on the shape left by the step before. Set members are created with
 * new, handed to the set and not deleted by the test.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/Polyline.h"
#include "tests/ArchiveTestUtil.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"

namespace {

// The vector lives only until the return, so the polyline needs its own copy of the points.
CPolyline Make(std::initializer_list<CPoint> pts)
{
    std::vector<CPoint> v(pts);
    return CPolyline(v.data(), static_cast<int>(v.size()));
}

std::vector<CPoint> Points(const CPolyline& p) { return p.Vector(); }


}  // namespace

TEST(CPolyline, ClosedTest)
{
    // Equal first and last points are not enough: two points never count as closed, while three
    // with matching ends do.
    EXPECT_FALSE(Make({{1, 1}, {1, 1}}).IsClosed());
    EXPECT_TRUE(Make({{1, 1}, {5, 5}, {1, 1}}).IsClosed());
    EXPECT_FALSE(Make({{1, 1}, {5, 5}, {1, 2}}).IsClosed());
    EXPECT_FALSE(CPolyline().IsClosed());
}

TEST(CPolyline, BoundRectIsInclusiveAndEmptyIsZero)
{
    EXPECT_EQ(CPolyline().GetBoundRect(), CRect(0, 0, 0, 0));
    // Right and bottom are the largest coordinates themselves, 5 and 7, not one past them.
    EXPECT_EQ(Make({{5, -3}, {-2, 7}, {4, 4}}).GetBoundRect(), CRect(-2, -3, 5, 7));
}

TEST(CPolyline, ScaleRoundsHalfAwayFromZeroAndRefusesOutOfRange)
{
    struct Case { CPoint in; double sx, sy; CPoint centre; CPoint out; };
    // Each result is centre + (point - centre) * factor. In the third row x is 5 + 5 * 2 = 15 and
    // y is 5 + 15 * 3 = 50. The first two rows land on 0.5 and -0.5, which round to 1 and -1.
    const Case cases[] = {
        {{1, 1}, 0.5, 0.5, {0, 0}, {1, 1}},
        {{-1, -1}, 0.5, 0.5, {0, 0}, {-1, -1}},
        {{10, 20}, 2.0, 3.0, {5, 5}, {15, 50}},
        {{3, 3}, -1.0, 1.0, {0, 0}, {-3, 3}},
    };
    for (const auto& c : cases) {
        CPolyline p = Make({c.in});
        ASSERT_TRUE(p.Scale(c.sx, c.sy, c.centre.x, c.centre.y));
        EXPECT_EQ(p.GetAt(0), c.out);
    }
    CPolyline big = Make({{0, 0}, {1500000000, 0}});
    // 1500000000 * 2 exceeds the 32-bit range. The first point would have fitted, yet the refusal
    // must leave every point as it was.
    EXPECT_FALSE(big.Scale(2, 2, 0, 0));
    EXPECT_EQ(Points(big), (std::vector<CPoint>{{0, 0}, {1500000000, 0}}));
    // The offset fits but the fixed point plus the offset does not.
    CPolyline edge = Make({{2000000000, 0}});
    EXPECT_FALSE(edge.Scale(1.5, 1, 1000000000, 0));
}

TEST(CPolyline, RotateTurnsCounterClockwiseOnTheSheet)
{
    CPolyline p = Make({{10, 0}, {0, 0}});
    p.Rotate(90);
    // The centre is (5, 0) and y grows downwards, so the point 5 to its right moves to 5 above it,
    // at y = -5.
    EXPECT_EQ(Points(p), (std::vector<CPoint>{{5, -5}, {5, 5}}));

    // Rotating about a far point moves the centre around it first.
    CPolyline q = Make({{10, 0}, {20, 0}});  // centre (15, 0)
    q.RotateAbout(90, 0, 0);                // centre -> (0, -15)
    EXPECT_EQ(Points(q), (std::vector<CPoint>{{0, -10}, {0, -20}}));
}

TEST(CPolyline, MirrorAboutCentreAndLine)
{
    CPolyline p = Make({{0, 0}, {10, 4}});
    p.Mirror(0);
    // Axis 0 flips x about the centre of the bounds, here x = 5, and axis 1 flips y about y = 2.
    // Point order is kept, so the first point becomes (10, 0).
    EXPECT_EQ(Points(p), (std::vector<CPoint>{{10, 0}, {0, 4}}));
    p.Mirror(1);
    EXPECT_EQ(Points(p), (std::vector<CPoint>{{10, 4}, {0, 0}}));
    p.Mirror(7);  // any other axis: unchanged
    EXPECT_EQ(Points(p), (std::vector<CPoint>{{10, 4}, {0, 0}}));

    CPolyline m = Make({{10, 0}, {20, 0}});
    m.MirrorAt(0, 0, 0);
    EXPECT_EQ(Points(m), (std::vector<CPoint>{{-10, 0}, {-20, 0}}));
    m.MirrorAt(1, 0, 100);
    // Axis 1 maps y to 2 * 100 - y, so 0 becomes 200, and x stays untouched.
    EXPECT_EQ(Points(m), (std::vector<CPoint>{{-10, 200}, {-20, 200}}));
}

TEST(CPolyline, FitToRectKeepsTopLeftAndHandlesReversedRects)
{
    CPolyline p = Make({{0, 0}, {100, 50}});
    ASSERT_TRUE(p.FitToRect(0, 0, 1000, 1000, TRUE));
    // The width would allow a factor of 10 and the height 20. With proportions kept, the smaller
    // one applies to both, giving 1000 by 500 placed at the top left.
    EXPECT_EQ(p.GetBoundRect(), CRect(0, 0, 1000, 500));

    CPolyline q = Make({{10, 10}, {20, 30}});
    ASSERT_TRUE(q.FitToRect(100, 100, 200, 300, FALSE));
    EXPECT_EQ(Points(q), (std::vector<CPoint>{{100, 100}, {200, 300}}));

    // Right < left mirrors horizontally before mapping.
    CPolyline r = Make({{0, 0}, {10, 10}});
    ASSERT_TRUE(r.FitToRect(100, 0, 0, 100, FALSE));
    EXPECT_EQ(Points(r), (std::vector<CPoint>{{100, 0}, {0, 100}}));

    // Zero height keeps the factor 1.
    CPolyline line = Make({{0, 5}, {10, 5}});
    ASSERT_TRUE(line.FitToRect(0, 0, 20, 40, FALSE));
    // The width gives a factor of 2. The height of 0 can't be divided by, so y is only moved from
    // 5 to the top edge at 0.
    EXPECT_EQ(Points(line), (std::vector<CPoint>{{0, 0}, {20, 0}}));
}

TEST(CPolyline, SplitAtClosedAndOpen)
{
    CPolyline sq = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // A closed shape is opened in place, so there is no second piece to return. It now starts at
    // vertex 2, the doubled closing point is dropped, and the new first point is shifted by (1, 1)
    // so that the ends differ.
    EXPECT_EQ(sq.SplitAt(2), nullptr);
    EXPECT_EQ(Points(sq), (std::vector<CPoint>{{11, 11}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}));
    EXPECT_FALSE(sq.IsClosed());

    CPolyline tri = Make({{0, 0}, {10, 0}, {0, 0}});  // closed with 3 points: too short
    EXPECT_EQ(tri.SplitAt(1), nullptr);
    EXPECT_EQ(tri.GetSize(), 3);

    CPolyline open = Make({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    // Both end points and indices outside the range are refused without changing the polyline.
    for (int n : {0, 3, -1, 99}) {
        EXPECT_EQ(open.SplitAt(n), nullptr);
        EXPECT_EQ(open.GetSize(), 4);
    }
    // The caller owns the returned tail. The split vertex ends up in both pieces, unmoved in the
    // first and shifted by (1, 1) in the tail.
    std::unique_ptr<CPolyline> tail(open.SplitAt(1));
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(Points(open), (std::vector<CPoint>{{0, 0}, {10, 0}}));
    EXPECT_EQ(Points(*tail), (std::vector<CPoint>{{11, 1}, {20, 0}, {30, 0}}));
}

TEST(CPolyline, LengthBetweenVertices)
{
    CPolyline sq = Make({{0, 0}, {3, 4}, {3, 10}, {0, 10}, {0, 0}});
    EXPECT_EQ(sq.GetLengthBetween(0, 0, 3, 10), 11);   // 5 + 6
    EXPECT_EQ(sq.GetLengthBetween(3, 4, 0, 10), 9);    // 6 + 3
    // With the same start and end the walk doesn't stop at once but runs round to the closing
    // point: 5 + 6 + 3 + 10 = 24.
    EXPECT_EQ(sq.GetLengthBetween(0, 0, 0, 0), 24);    // the whole perimeter
    CPolyline diag = Make({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_EQ(diag.GetLengthBetween(0, 0, 2, 2), 2);   // 1.41 truncated twice
    EXPECT_EQ(diag.GetLengthBetween(9, 9, 2, 2), 0);   // not a vertex: stays in range
}

TEST(CPolyline, IntersectionsAreUniqueAndSkipCollinearOverlap)
{
    CPolyline a = Make({{0, 0}, {10, 10}, {20, 0}});
    CPolyline b = Make({{0, 10}, {10, 10}, {20, 10}});  // touches a's vertex through two segment pairs
    std::vector<CPoint> hits;
    a.GetIntersections(b, hits);
    EXPECT_EQ(hits, (std::vector<CPoint>{{10, 10}}));

    CPolyline c = Make({{0, 0}, {10, 0}});
    CPolyline d = Make({{5, 0}, {15, 0}});
    // Clearing before each call keeps earlier points from being mistaken for new hits.
    hits.clear();
    c.GetIntersections(d, hits);
    EXPECT_TRUE(hits.empty());

    // A crossing at a non-integer point is truncated toward zero.
    CPolyline e = Make({{0, 0}, {3, 1}});
    CPolyline f = Make({{0, 1}, {3, 0}});
    hits.clear();
    e.GetIntersections(f, hits);
    // The lines cross at (1.5, 0.5), which becomes (1, 0).
    EXPECT_EQ(hits, (std::vector<CPoint>{{1, 0}}));

    CPolyline g = Make({{-10, -10}, {-20, -20}});
    CPolyline h = Make({{100, 100}, {200, 100}});
    hits.clear();
    g.GetIntersections(h, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(CPolyline, DrawHandsThePointsToTheDevice)
{
    RecordingDC dc;
    CPolyline p = Make({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_TRUE(p.Draw(&dc));
    auto calls = dc.CallsOf(RecordingDC::Op::Polyline);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].points, Points(p));
    // The device's result is passed on as the result of drawing.
    dc.result = FALSE;
    EXPECT_FALSE(p.Draw(&dc));
}

TEST(CPolyline, RecordBytesAndRoundTrip)
{
    CPolyline p = Make({{1, -2}, {0x01020304, 5}});
    auto bytes = StoreRecord(p);
    // The record is a 4-byte count, then x and y of each point in 4 bytes, low byte first. That
    // makes 4 + 2 * 8 = 20 bytes, with -2 stored as FE FF FF FF.
    EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 5, 0, 0, 0}));
    // Loading must replace these three points, not append to them.
    CPolyline back = Make({{9, 9}, {9, 9}, {9, 9}});
    LoadRecord(back, bytes);
    EXPECT_EQ(Points(back), Points(p));
}

TEST(CPolyline, ReadingRefusesCountsBeyondTheData)
{
    CPolyline p;
    try {
        LoadRecord(p, {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4});
        FAIL() << "huge count accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // The count promises two points but only one follows. A negative count, as in the next check,
    // raises a different exception type.
    EXPECT_THROW(LoadRecord(p, {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}), CArchiveException);
    EXPECT_THROW(LoadRecord(p, {0xFF, 0xFF, 0xFF, 0xFF}), CInvalidArgException);
}

TEST(CPolyPolyline, BoundRectUnionIncludesEmptyMembersAsOrigin)
{
    CPolyPolyline set;
    set.Add(new CPolyline(Make({{10, 10}, {20, 30}})));
    EXPECT_EQ(set.GetBoundRect(), CRect(10, 10, 20, 30));
    set.Add(new CPolyline);
    // The empty member counts as the rectangle (0, 0, 0, 0), which pulls left and top from 10 to
    // 0.
    EXPECT_EQ(set.GetBoundRect(), CRect(0, 0, 20, 30));
    EXPECT_EQ(CPolyPolyline().GetBoundRect(), CRect(0, 0, 0, 0));
    // A horizontal line is no "empty rectangle" here.
    CPolyPolyline lines;
    lines.Add(new CPolyline(Make({{0, 0}, {10, 0}})));
    lines.Add(new CPolyline(Make({{-5, 7}, {3, 7}})));
    EXPECT_EQ(lines.GetBoundRect(), CRect(-5, 0, 10, 7));
}

TEST(CPolyPolyline, ConstructFromRunsCopyAppendAndSizing)
{
    const CPoint pts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    const int counts[] = {2, 3};
    CPolyPolyline set(pts, counts, 2);
    ASSERT_EQ(set.GetSize(), 2);
    // The runs lie back to back, so the second member starts at index 2, right after the first
    // run's two points.
    EXPECT_EQ(Points(*set[1]), (std::vector<CPoint>{{2, 2}, {3, 3}, {4, 4}}));

    CPolyPolyline copy;
    EXPECT_TRUE(copy.Copy(&set));
    EXPECT_TRUE(copy.Append(set));
    ASSERT_EQ(copy.GetSize(), 4);
    // Appending must clone the members; with shared pointers, a change or deletion through one set
    // would reach the other.
    EXPECT_NE(copy[2], set[0]);
    EXPECT_EQ(Points(*copy[3]), Points(*set[1]));
    // A null source is reported as failure, and the target is still emptied.
    EXPECT_FALSE(copy.Copy(nullptr));
    EXPECT_EQ(copy.GetSize(), 0);

    set.SetSizeDeleting(4);
    EXPECT_EQ(set.GetSize(), 4);
    // Growing fills the new slots with null, so code walking such a set must expect null members.
    EXPECT_EQ(set[3], nullptr);
    set.SetSizeDeleting(1);
    EXPECT_EQ(set.GetSize(), 1);
    set.Add(new CPolyline);
    // Asking for more members than the two present just empties the set.
    set.DeleteHead(12345, 5);
    EXPECT_EQ(set.GetSize(), 0);
}

TEST(CPolyPolyline, ScaleIsAllOrNothing)
{
    CPolyPolyline set;
    set.Add(new CPolyline(Make({{1, 1}, {2, 2}})));
    set.Add(new CPolyline(Make({{0, 0}, {1500000000, 0}})));
    CPolyline* firstMember = set[0];
    EXPECT_FALSE(set.Scale(2, 2, 0, 0));
    // The member is still the same object after a refusal, so pointers held elsewhere stay valid.
    EXPECT_EQ(set[0], firstMember);
    EXPECT_EQ(Points(*set[0]), (std::vector<CPoint>{{1, 1}, {2, 2}}));
    EXPECT_EQ(Points(*set[1]), (std::vector<CPoint>{{0, 0}, {1500000000, 0}}));
    EXPECT_TRUE(set.Scale(0.5, 0.5, 0, 0));
    EXPECT_EQ(Points(*set[1]), (std::vector<CPoint>{{0, 0}, {750000000, 0}}));
}

TEST(CPolyPolyline, FitToRectCentresRotateAndMirrorUseTheSetCentre)
{
    CPolyPolyline set;
    set.Add(new CPolyline(Make({{0, 0}, {100, 50}})));
    ASSERT_TRUE(set.FitToRect(0, 0, 1000, 1000, TRUE));
    // Unlike a single polyline, a set is centred in the spare space: 1000 - 500 leaves 500, half
    // of it above.
    EXPECT_EQ(set.GetBoundRect(), CRect(0, 250, 1000, 750));

    CPolyPolyline two;
    two.Add(new CPolyline(Make({{0, 0}, {10, 0}})));
    two.Add(new CPolyline(Make({{20, 0}, {30, 0}})));  // set centre (15, 0)
    two.Mirror(0);
    // Every x becomes 30 - x about the common centre, so the members swap sides. Flipping each
    // about its own centre would leave them in place.
    EXPECT_EQ(Points(*two[0]), (std::vector<CPoint>{{30, 0}, {20, 0}}));
    EXPECT_EQ(Points(*two[1]), (std::vector<CPoint>{{10, 0}, {0, 0}}));
    two.Rotate(90);
    EXPECT_EQ(two.GetBoundRect(), CRect(15, -15, 15, 15));
}

TEST(CPolyPolyline, IntersectionsOfSets)
{
    CPolyPolyline a, b;
    a.Add(new CPolyline(Make({{0, 5}, {10, 5}})));
    a.Add(new CPolyline(Make({{0, 8}, {10, 8}})));
    b.Add(new CPolyline(Make({{5, 0}, {5, 10}})));
    // Hits follow the order of the first set's members.
    EXPECT_EQ(a.GetIntersections(b), (std::vector<CPoint>{{5, 5}, {5, 8}}));
}

TEST(CPolyPolyline, RecordRoundTripAndFailedReadKeepsNothing)
{
    CPolyPolyline set;
    set.Add(new CPolyline(Make({{1, 2}})));
    set.Add(new CPolyline);
    auto bytes = StoreRecord(set);
    // A member count comes first, then each member's own record; the empty one is just a zero
    // count.
    EXPECT_EQ(bytes, (std::vector<BYTE>{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    CPolyPolyline back;
    back.Add(new CPolyline(Make({{7, 7}})));
    back.Add(new CPolyline);
    back.Add(new CPolyline);
    LoadRecord(back, bytes);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(Points(*back[0]), (std::vector<CPoint>{{1, 2}}));
    EXPECT_EQ(back[1]->GetSize(), 0);

    // Cut short inside the second member: the error reaches the caller.
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 2);
    CPolyPolyline partial;
    EXPECT_THROW(LoadRecord(partial, cut), CArchiveException);
    // The first member was complete in the data, yet it isn't kept either.
    EXPECT_EQ(partial.GetSize(), 0);
    EXPECT_THROW(LoadRecord(partial, {0x00, 0x00, 0x00, 0x10}), CArchiveException);
}
