/*
 * Checks how drawn objects are hit, moved, mirrored and dragged with the mouse. Hit tests work in
 * document units but take their tolerance in screen pixels, through the scale of a fake view. A
 * resize runs as BeginDrag, which saves the fixed point, centre and aspect, followed by DragHandle
 * calls with absolute mouse positions. Selection mode 1 makes the handles resize, while mode 2
 * makes them rotate or slant. An object with a group id passes handle hits and drags on to the
 * frame that the view holds for that id.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"

namespace {

// Converts degrees to radians for the standard trigonometric functions.
constexpr double kDeg = 0.017453292522222223;

// Builds a closed rectangle with its top-left corner at the origin and scale 1, so local and
// document coordinates agree until a test changes the transform. Handle 1 is then (0, 0), handle 3
// is (w, h) and handle 0 the centre.
CDrawCurve MakeBox(int w, int h)
{
    return CDrawCurve(Path({Node(0, 0), Node(w, 0), Node(w, h), Node(0, h)}, true), nullptr);
}

std::vector<CPoint> Points(const CDrawObject& o, int i = 0) { return o.m_pPolylines->GetAt(i)->Vector(); }

// ---------------------------------------------------------------- hit tests

TEST(DrawHitTest, SegmentDistanceSq)
{
    CDrawObject o;
    struct Case {
        CPoint a, b, p;
        int expected;
    };
    // The result is the squared distance to the segment, not to the endless line through it: (103,
    // -4) lies 3 past B, giving 9 + 16 = 25 instead of 16. For the diagonal the foot is (5, 5),
    // giving 25 + 25 = 50.
    const Case cases[] = {
        {{5, 5}, {5, 5}, {8, 9}, 25},                      // degenerate segment: distance to A
        {{0, 0}, {100, 0}, {50, 7}, 49},                   // projection inside
        {{0, 0}, {100, 0}, {-3, 4}, 25},                   // before A
        {{0, 0}, {100, 0}, {103, -4}, 25},                 // beyond B
        {{0, 0}, {10, 10}, {0, 10}, 50},                   // diagonal, foot in the middle
        {{0, 0}, {1, 0}, {2000000000, 0}, 2147483647},     // saturates
        {{0, 0}, {3, 0}, {1, 1}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(o.SegmentDistanceSq(c.a, c.b, c.p), c.expected);
}

TEST(DrawHitTest, OutlineOfAClosedShape)
{
    CFakeView view;
    view.scale = 0.1;  // 4 pixels are 40 micrometres
    CDrawCurve box = MakeBox(1000, 1000);
    // A hit returns the squared distance to the nearest edge, here 30 * 30, and a miss returns -1.
    // The tolerance of 40 matters only outside the shape: 30 beyond the right edge still hits, 41
    // does not.
    EXPECT_EQ(box.HitTestOutline(500, 30, &view), 900);     // near the top edge
    EXPECT_EQ(box.HitTestOutline(500, 500, &view), 250000);  // inside, far from every edge: still a hit
    EXPECT_EQ(box.HitTestOutline(1030, 500, &view), 900);   // just outside, within the tolerance
    EXPECT_EQ(box.HitTestOutline(1041, 500, &view), -1);    // outside the grown bounds
    EXPECT_EQ(box.HitTestOutline(500, -39, &view), 1521);
}

TEST(DrawHitTest, OpenPolylineCountsItsClosingSegmentForInside)
{
    CFakeView view;
    view.scale = 0.1;
    // Inside and distance use different edges. (900, 300) is inside thanks to the implied
    // diagonal, but its value is measured to the drawn right edge: 100 * 100. (480, 520) is only
    // about 28 from the diagonal, less than the tolerance of 40, and still misses.
    CDrawCurve corner(Path({Node(0, 0), Node(1000, 0), Node(1000, 1000)}, false), nullptr);
    // Inside the triangle that the implicit closing segment completes.
    EXPECT_EQ(corner.HitTestOutline(900, 300, &view), 10000);
    // Across the closing diagonal: outside, and too far from the drawn segments.
    EXPECT_EQ(corner.HitTestOutline(300, 900, &view), -1);
    // Near the closing segment but outside: the segment itself never counts as a hit.
    EXPECT_EQ(corner.HitTestOutline(480, 520, &view), -1);
}

TEST(DrawHitTest, FrameWithoutPolylinesSaturatesItsFarCornerDistance)
{
    CFakeView view;
    CDrawObject frame;
    SetTransform(frame, CRect(-100000, -100000, 100000, 100000), {}, {}, 1, 1, 0, 0, false);
    // Nothing has updated this object, so its handles have to be computed before a hit test can
    // use them.
    frame.RecalcHandles();
    ASSERT_EQ(frame.m_pPolylines, nullptr);
    // Without polylines the value is the squared distance to the farthest corner. For the small
    // frame below that is 30 * 30 + 40 * 40 = 2500; here it would be 20000000000, which does not
    // fit an int and stops at the largest one.
    EXPECT_EQ(frame.HitTestOutline(0, 0, &view), 2147483647);

    CDrawObject small;
    SetTransform(small, CRect(0, 0, 30, 40), {}, {}, 1, 1, 0, 0, false);
    small.RecalcHandles();
    EXPECT_EQ(small.HitTestOutline(0, 0, &view), 2500);
    EXPECT_EQ(small.HitTestOutline(100, 100, &view), -1);
}

TEST(DrawHitTest, HandlesBodyAndMiss)
{
    CFakeView view;
    view.scale = 0.1;
    CDrawCurve box = MakeBox(1000, 1000);
    // HitTestHandle returns the handle number from 1 to 8, -1 for the body and 0 for a miss. The
    // reach of 4 pixels applies per axis: (1040, 960) is 40 off on both axes and still hits,
    // although its straight distance is about 57.
    box.m_nSelectionMode = 1;
    EXPECT_EQ(box.HitTestHandle(1000, 1000, &view), 3);
    EXPECT_EQ(box.HitTestHandle(1040, 960, &view), 3);   // 4 pixels off
    EXPECT_EQ(box.HitTestHandle(1000, 500, &view), 6);
    EXPECT_EQ(box.HitTestHandle(500, 500, &view), -1);   // the centre belongs to the body
    EXPECT_EQ(box.HitTestHandle(1049, 500, &view), 0);   // beyond 4 pixels: outside the body
    EXPECT_EQ(box.HitTestHandle(1100, 500, &view), 0);   // outside the grown rectangle

    box.m_nSelectionMode = 2;  // five handles: 6 is not one of them
    // Mode 2 offers no handle in the middle of the right edge, so this point, which lies within
    // reach of handle 6, counts as part of the body.
    EXPECT_EQ(box.HitTestHandle(990, 500, &view), -1);
    EXPECT_EQ(box.HitTestHandle(1000, 500, &view), 0);  // right edge of the local bounds is outside
    EXPECT_EQ(box.HitTestHandle(500, 0, &view), 5);
}

TEST(DrawHitTest, HighestNumberedHandleWinsOnATinyObject)
{
    CFakeView view;
    view.scale = 0.1;
    CDrawCurve tiny = MakeBox(20, 20);
    tiny.m_nSelectionMode = 1;
    // The reach of 40 units covers all the handles of a box 20 units wide, so distance does not
    // decide here. The highest number, 8, wins.
    EXPECT_EQ(tiny.HitTestHandle(10, 10, &view), 8);
}

TEST(DrawHitTest, GroupedObjectsAskTheirFrame)
{
    CFakeView view;
    view.scale = 0.1;
    CDrawCurve frame = MakeBox(2000, 2000);
    frame.m_nSelectionMode = 1;
    CDrawCurve member = MakeBox(1000, 1000);
    member.m_nSelectionMode = 1;
    member.m_nGroupId = 4;
    EXPECT_EQ(member.HitTestHandle(2000, 2000, &view), 0);  // no frame in the selection
    view.frames[4] = &frame;
    EXPECT_EQ(member.HitTestHandle(2000, 2000, &view), 3);
    // This point is the member's own bottom-right corner. The answer comes from the frame, though,
    // and for its 2000 x 2000 square the point is merely inside.
    EXPECT_EQ(member.HitTestHandle(1000, 1000, &view), -1);
}

TEST(DrawHitTest, BoundsTests)
{
    CDrawCurve box = MakeBox(1000, 1000);
    // Turned by 45 degrees, a square of side 1000 is about 1414 wide, so its bounds reach about
    // 207 beyond the old edges on each side.
    box.SetRotation(45, nullptr);
    EXPECT_TRUE(box.IsInsideRect(CRect(-2000, -2000, 2000, 2000)));
    const CRect b = box.m_rcBound;
    EXPECT_FALSE(box.IsInsideRect(CRect(b.left, b.top, b.right, b.bottom)));  // right and bottom exclusive
    EXPECT_TRUE(box.IsInsideRect(CRect(b.left, b.top, b.right + 1, b.bottom + 1)));
    EXPECT_TRUE(box.PtInBounds(b.right, box.m_ptHandles[0].y));  // on the grown edge
    // A corner of the bound rectangle lies outside the turned square.
    EXPECT_FALSE(box.PtInBounds(b.left + 5, b.top + 5));
    EXPECT_FALSE(box.PtInBounds(b.right + 2, box.m_ptHandles[0].y));
}

// ---------------------------------------------------------------- moves and mirror

TEST(DrawMove, MovesEverythingButTheLocalAnchor)
{
    CDrawCurve box = MakeBox(1000, 500);
    // The anchor is in local units, so a move leaves it alone and changes the translation.
    // Handles, bounds and polylines are in document units and must all shift by the same amount,
    // or hit tests and drawing would disagree.
    const CPoint anchor = box.m_ptLocalAnchor;
    const std::vector<CPoint> before = Points(box);
    CSize applied;
    box.MoveBy(applied, 300, -200);
    EXPECT_EQ(applied, CSize(300, -200));
    EXPECT_EQ(box.m_ptLocalAnchor, anchor);
    EXPECT_EQ(box.m_ptTranslation, CPoint(300, -200));
    EXPECT_EQ(box.m_ptHandles[3], CPoint(1300, 300));
    EXPECT_EQ(box.m_rcBound, CRect(300, -200, 1300, 300));
    EXPECT_EQ(box.m_rcPolyBounds, CRect(300, -200, 1300, 300));
    const std::vector<CPoint> after = Points(box);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], CPoint(before[i].x + 300, before[i].y - 200));
    // The pivot of a box is its centre, and it follows the move: (500, 250) becomes (800, 50).
    EXPECT_EQ(box.GetPivot(), CPoint(800, 50));
}

// An axis that would pass the limit of 214748364 is refused whole, not shortened. With the right
// edge 1000 short of it, a dx of 1000 is applied in full and 1001 gives 0. The axes are judged
// separately, so the other one may still move.
TEST(DrawMove, ClampPerAxis)
{
    struct Case {
        CPoint at;
        int dx, dy;
        CSize applied;
    };
    const Case cases[] = {
        {{0, 0}, 0, 300000000, {0, 0}},                          // refused in y, nothing to do
        {{0, 0}, 5, 300000000, {5, 0}},                          // y refused, x kept
        {{214747364, 0}, 0, 0, {0, 0}},
        {{214747364, 0}, 0, 0, {0, 0}},
        {{214747364, 5}, 0, 7, {0, 7}},
        {{214747364, 0}, -10, 0, {-10, 0}},
        {{214746364, 0}, 1000, 0, {1000, 0}},                    // right edge lands on the limit
        {{214746364, 0}, 1001, 0, {0, 0}},                       // one past it
        {{-214748364, 0}, -1, 3, {0, 3}},                        // left edge already at the limit
        {{0, -214748364}, 2, -1, {2, 0}},
    };
    for (const Case& c : cases) {
        CDrawCurve box = MakeBox(1000, 1000);
        CSize ignored;
        // The first move only brings the box to its starting position.
        box.MoveBy(ignored, c.at.x, c.at.y);
        const CRect before = box.m_rcBound;
        // The preset 99 shows that MoveBy writes both components even when it refuses the move.
        CSize applied(99, 99);
        box.MoveBy(applied, c.dx, c.dy);
        EXPECT_EQ(applied, c.applied) << c.at.x << "," << c.at.y << " by " << c.dx << "," << c.dy;
        CRect expected = before;
        expected.OffsetRect(c.applied.cx, c.applied.cy);
        EXPECT_EQ(box.m_rcBound, expected);
    }
}

TEST(DrawMove, MirrorAboutTheCentreOrAnAxis)
{
    CDrawCurve tri(Path({Node(0, 0), Node(1000, 0), Node(0, 600)}, true), nullptr);
    tri.SetRotation(30, nullptr);
    const std::vector<CPoint> before = Points(tri);
    // Mirroring about the centre maps x to 2 * centreX - x and leaves y alone. The rotation
    // changes its sign along with the mirror flag, because a mirrored shape turns the other way.
    const int centreX = tri.m_ptHandles[0].x;
    const double S = tri.m_dS, C = tri.m_dC;
    tri.Mirror(0, nullptr);
    EXPECT_TRUE(tri.m_bMirrored);
    EXPECT_EQ(tri.m_nRotation, -30);
    EXPECT_EQ(tri.m_dS, S);
    EXPECT_EQ(tri.m_dC, C);
    std::vector<CPoint> after = Points(tri);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], CPoint(2 * centreX - before[i].x, before[i].y)) << i;
    // The stored rotation and flag describe the same S and C when recomputed.
    tri.RecalcRotation();
    EXPECT_NEAR(tri.m_dS, S, 1e-15);
    EXPECT_NEAR(tri.m_dC, C, 1e-15);

    // The axis is passed as a pointer, where null stands for the object's own centre. A second
    // mirror clears the flag but does not undo the first: about x = 5000, a point x goes to 10000
    // - x.
    const int axis = 5000;
    tri.Mirror(0, &axis);
    EXPECT_FALSE(tri.m_bMirrored);
    after = Points(tri);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], CPoint(2 * axis - (2 * centreX - before[i].x), before[i].y)) << i;
}

// ---------------------------------------------------------------- angles

TEST(DrawAngles, RotationAngleIsContinuousLeftOfTheCentre)
{
    CDrawCurve box = MakeBox(1000, 1000);
    // The last two arguments give the direction of the dragged corner, the first two that of the
    // mouse. The mouse is straight opposite the corner here, which asks for half a turn.
    const int left = box.CalcRotationAngle(-1000, 0, 1000, 0);
    const int above = box.CalcRotationAngle(-1000, -1, 1000, 0);
    const int below = box.CalcRotationAngle(-1000, 1, 1000, 0);
    EXPECT_EQ(left, 180);
    // Next to the half turn the result may be 180, 179 or -179. The jump from 180 to -179 is 359,
    // and 359 % 358 = 1, so it counts as one degree like any other small step.
    EXPECT_LE(std::abs(left - above) % 358, 1);
    EXPECT_LE(std::abs(left - below) % 358, 1);
    for (int r : {left, above, below}) {
        EXPECT_GE(r, -179);
        EXPECT_LE(r, 180);
    }
    // Zero height: the left corners lie on the axis too.
    CDrawCurve flat(Path({Node(0, 0), Node(1000, 0)}, false), nullptr);
    // The corner lies to the left here, so a mouse on the left asks for no turn and one on the
    // right for 180 degrees.
    EXPECT_EQ(flat.CalcRotationAngle(-1000, 0, -500, 0), 0);
    EXPECT_EQ(flat.CalcRotationAngle(1000, 0, -500, 0), 180);
}

// Mouse position (relative to the centre) that asks for `degrees` of
// rotation when dragging the bottom-right corner of a square.
CPoint RotationMouse(const CDrawObject& o, double degrees)
{
    // The corner lies at 45 degrees in coordinates where y grows downwards, so a positive rotation
    // lowers the angle: 22 degrees asked gives 23. The radius of 100000 keeps the rounding to
    // whole units far below one degree.
    const double g = (45.0 - degrees) * kDeg;
    return CPoint(o.m_ptHandles[0].x + static_cast<int>(std::lround(100000 * std::cos(g))),
                  o.m_ptHandles[0].y + static_cast<int>(std::lround(100000 * std::sin(g))));
}

// With kDragConstrain the rotation goes to the nearest multiple of 45, and 22 degrees past one is
// already enough to move on: 111 = 90 + 21 falls back to 90, while 112 = 90 + 22 goes up to 135.
// Negative angles behave the same way.
TEST(DrawDrag, RotationWithAndWithoutSnapping)
{
    struct Case {
        double asked;
        int flags, stored;
    };
    const Case cases[] = {
        {22, 0, 22}, {22, kDragConstrain, 45}, {21, kDragConstrain, 0}, {-22, kDragConstrain, -45},
        {-21, kDragConstrain, 0}, {100, 0, 100}, {-170, 0, -170}, {111, kDragConstrain, 90},
        {112, kDragConstrain, 135},
    };
    for (const Case& c : cases) {
        CDrawCurve box = MakeBox(1000, 1000);
        box.m_nSelectionMode = 2;
        const CPoint mouse = RotationMouse(box, c.asked);
        EXPECT_TRUE(box.DragHandle(3, mouse.x, mouse.y, c.flags));
        EXPECT_EQ(box.m_nRotation, c.stored) << c.asked << " flags " << c.flags;
        EXPECT_EQ(box.m_ptHandles[0], CPoint(500, 500));  // turned about the centre
        // The translation was (0, 0) and now holds the centre, the point that the turn leaves in
        // place.
        EXPECT_EQ(box.m_ptTranslation, CPoint(500, 500));
    }
}

TEST(DrawDrag, RotationOfAMirroredObjectUsesTheSwappedCorner)
{
    CDrawCurve box = MakeBox(1000, 1000);
    box.Mirror(0, nullptr);
    box.m_nSelectionMode = 2;
    // Mirroring has moved handle 3 to the lower left, (0, 1000). Measured from its unmirrored
    // place at (1000, 1000), this mouse position would ask for a quarter turn instead of none.
    const CPoint corner = box.m_ptHandles[3];
    // Dragging handle 3 onto itself keeps the rotation.
    EXPECT_TRUE(box.DragHandle(3, corner.x, corner.y, 0));
    EXPECT_EQ(box.m_nRotation, 0);
    EXPECT_EQ(box.m_ptHandles[3], corner);
}

// The slant is limited to 75 degrees either way. With kDragConstrain it steps by 15 towards zero,
// not to the nearest step as rotation does: 74 gives 60, -29 gives -15 and 14 gives 0.
TEST(DrawDrag, SlantWithAndWithoutSnapping)
{
    struct Case {
        double asked;
        int flags, stored;
    };
    const Case cases[] = {{30, 0, 30}, {80, 0, 75}, {-80, 0, -75}, {74, kDragConstrain, 60},
                          {-29, kDragConstrain, -15}, {14, kDragConstrain, 0}};
    for (const Case& c : cases) {
        CDrawCurve box = MakeBox(1000, 1000);
        box.m_nSelectionMode = 2;
        // The mouse is placed 10000 above the centre, so the sideways offset is 10000 times the
        // tangent: 5774 for 30 degrees.
        const int a = static_cast<int>(std::lround(10000 * std::tan(c.asked * kDeg)));
        EXPECT_TRUE(box.DragHandle(5, 500 + a, 500 - 10000, c.flags));
        EXPECT_EQ(box.m_nSlant, c.stored) << c.asked;
        EXPECT_DOUBLE_EQ(box.m_dK, -std::tan(c.stored * kDeg));
    }
}

TEST(DrawDrag, SlantIsIgnoredOnTheCentreLineOrWithoutHeight)
{
    CDrawCurve box = MakeBox(1000, 1000);
    box.m_nSelectionMode = 2;
    // The mouse is level with the centre, which leaves no height to measure an angle against. The
    // drag is refused with FALSE and the slant stays.
    EXPECT_FALSE(box.DragHandle(5, 900, 500, 0));
    EXPECT_EQ(box.m_nSlant, 0);

    CDrawCurve flat(Path({Node(0, 0), Node(1000, 0)}, false), nullptr);
    flat.m_nSelectionMode = 2;
    EXPECT_FALSE(flat.DragHandle(5, 900, -400, 0));
    EXPECT_EQ(flat.m_nSlant, 0);
}

TEST(DrawDrag, SlantAngleUsesHalfTheHeightAtLeast)
{
    CDrawCurve box = MakeBox(1000, 1000);
    // Mouse 100 above the centre, 500 right: the height 500 is used, 45 degrees.
    EXPECT_EQ(box.CalcSlantAngle(500, -100), 45);
    EXPECT_EQ(box.CalcSlantAngle(500, 100), 45);  // below counts like above
    // The height used is 500, and the arctangent of 100000 / 500 is about 89.7 degrees. The
    // fraction is cut off, so the result is -89 and not -90.
    EXPECT_EQ(box.CalcSlantAngle(-100000, -1), -89);
}

// One resize: the handle dragged, the absolute mouse position and the flags, then the expected x
// and y scales and the places of handles 1 and 3. Those two opposite corners fix the whole
// rectangle, flips included.
struct ResizeCase {
    const char* name;
    int handle;
    CPoint mouse;
    int flags;
    double sx, sy;
    CPoint h1, h3;
};

// A 1000 x 1000 square at the origin, scale 1.
const ResizeCase kResizeCases[] = {
    {"corner free", 3, {2000, 1500}, 0, 2, 1.5, {0, 0}, {2000, 1500}},
    {"corner constrained width drives", 3, {2000, 1500}, kDragConstrain, 2, 2, {0, 0}, {2000, 2000}},
    {"corner constrained height drives", 3, {1200, 3000}, kDragConstrain, 3, 3, {0, 0}, {3000, 3000}},
    {"top-left corner", 1, {-1000, 500}, 0, 2, 0.5, {-1000, 500}, {1000, 1000}},
    {"edge ignores constrain", 6, {3000, 777}, kDragConstrain, 3, 1, {0, 0}, {3000, 1000}},
    {"bottom edge", 7, {123, 250}, 0, 1, 0.25, {0, 0}, {1000, 250}},
    {"about the centre", 3, {1500, 1000}, kDragFromCenter, 2, 1, {-500, 0}, {1500, 1000}},
    {"flip through the anchor", 3, {-1000, 500}, 0, -1, 0.5, {0, 0}, {-1000, 500}},
    {"constrained flip keeps the aspect", 3, {-2000, 500}, kDragConstrain, -2, 2, {0, 0}, {-2000, 2000}},
    {"zero extent keeps the scale", 3, {0, 400}, 0, 1, 0.4, {0, 0}, {1000, 400}},
};

class DrawResize : public ::testing::TestWithParam<ResizeCase> {};

// A scale is the mouse's distance from the fixed point divided by the original extent. When
// constrained, the larger magnitude drives both axes and each keeps its sign: (-2000, 500) asks
// for -2 and 0.5 and gets -2 and 2. From the centre, (1500, 1000) gives 1000 / 500 = 2 and 500 /
// 500 = 1.
TEST_P(DrawResize, Drag)
{
    const ResizeCase& c = GetParam();
    CDrawCurve box = MakeBox(1000, 1000);
    box.m_nSelectionMode = 1;
    CPoint start;
    // BeginDrag has to come first, since the drag measures from the anchor it saves. The fallback
    // point (-1, -1) must not show up in start for a handle that exists.
    box.BeginDrag(start, c.handle, -1, -1);
    EXPECT_EQ(start, box.m_ptHandles[c.handle]);
    EXPECT_TRUE(box.DragHandle(c.handle, c.mouse.x, c.mouse.y, c.flags));
    EXPECT_DOUBLE_EQ(box.m_dScaleX, c.sx);
    EXPECT_DOUBLE_EQ(box.m_dScaleY, c.sy);
    EXPECT_DOUBLE_EQ(box.m_dAspect, c.sx / c.sy);
    EXPECT_EQ(box.m_ptHandles[1], c.h1);
    EXPECT_EQ(box.m_ptHandles[3], c.h3);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawResize, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& param) {
                             std::string n = param.param.name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so "corner free" becomes "corner_free". Case names
                             // must still differ after this replacement.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(DrawDrag, ResizeKeepsTheAnchorAfterEarlierSteps)
{
    CDrawCurve box = MakeBox(1000, 1000);
    box.m_nSelectionMode = 1;
    CPoint start;
    box.BeginDrag(start, 1, 0, 0);  // the anchor is handle 3, (1000, 1000)
    // The steps are measured from the saved anchor, so errors do not add up from one to the next.
    // The last mouse position lies beyond the anchor by (1000, 2000) and flips the box on both
    // axes, still with handle 3 in place.
    for (CPoint mouse : {CPoint(-500, -500), CPoint(200, -1000), CPoint(2000, 3000)}) {
        box.DragHandle(1, mouse.x, mouse.y, 0);
        EXPECT_EQ(box.m_ptHandles[3], CPoint(1000, 1000));
        EXPECT_EQ(box.m_ptHandles[1], mouse);
    }
}

TEST(DrawDrag, ResizeOfARotatedMirroredObjectFollowsItsAxes)
{
    CDrawCurve box = MakeBox(1000, 500);
    box.SetRotation(90, nullptr);
    box.Mirror(0, nullptr);
    box.m_nSelectionMode = 1;
    CPoint start;
    box.BeginDrag(start, 3, 0, 0);
    const CPoint fixed = box.m_ptHandles[1];
    // Drag the corner to where it already is: nothing changes.
    EXPECT_TRUE(box.DragHandle(3, start.x, start.y, 0));
    // The mouse offset is taken back through the rotation in floating point, so the scales are
    // compared with a small tolerance and not exactly.
    EXPECT_NEAR(box.m_dScaleX, 1.0, 1e-9);
    EXPECT_NEAR(box.m_dScaleY, 1.0, 1e-9);
    EXPECT_EQ(box.m_ptHandles[1], fixed);
    // Twice as far from the fixed corner: twice the size.
    const CPoint far(2 * start.x - fixed.x, 2 * start.y - fixed.y);
    EXPECT_TRUE(box.DragHandle(3, far.x, far.y, 0));
    EXPECT_NEAR(box.m_dScaleX, 2.0, 1e-9);
    EXPECT_NEAR(box.m_dScaleY, 2.0, 1e-9);
    EXPECT_EQ(box.m_ptHandles[1], fixed);
    EXPECT_EQ(box.m_ptHandles[3], far);
}

TEST(DrawDrag, HandlesOutsideOneToEightDoNothing)
{
    CDrawCurve box = MakeBox(1000, 1000);
    box.m_nSelectionMode = 1;
    CPoint start;
    // Handle 0 has a position, the centre, so BeginDrag can report it. Handle 9 has none and gets
    // the caller's fallback. DragHandle refuses both.
    box.BeginDrag(start, 0, 7, 8);
    EXPECT_EQ(start, CPoint(500, 500));
    box.BeginDrag(start, 9, 7, 8);
    EXPECT_EQ(start, CPoint(7, 8));  // the fallback point
    for (int handle : {0, 9, -1}) {
        EXPECT_FALSE(box.DragHandle(handle, 5000, 5000, 0));
        EXPECT_EQ(box.m_dScaleX, 1.0);
        EXPECT_EQ(box.m_ptHandles[3], CPoint(1000, 1000));
    }
}

TEST(DrawDrag, BeginDragSavesAnchorCentreAndAspect)
{
    CDrawCurve box = MakeBox(1000, 1000);
    box.m_nSelectionMode = 1;
    box.m_dScaleX = 3.0;
    box.m_dScaleY = 0.0;
    CPoint start;
    box.BeginDrag(start, 6, 0, 0);
    // Handle 8 is opposite handle 6, so it is the point that stays fixed while 6 is dragged.
    EXPECT_EQ(box.m_ptDragAnchor, box.m_ptHandles[8]);
    EXPECT_EQ(box.m_ptDragCenter, box.m_ptHandles[0]);
    // The aspect is the x scale divided by the y scale. A y scale of zero is replaced by this huge
    // value, which makes the aspect practically 0 instead of infinite.
    EXPECT_EQ(box.m_dDragAspect, 3.0 / 3.4028234663852886e38);
    box.m_dScaleY = -0.0;
    box.BeginDrag(start, 6, 0, 0);
    EXPECT_EQ(box.m_dDragAspect, 3.0 / 3.4028234663852886e38);
    // This value is not zero, but it is small enough to be replaced too. Its sign is kept, whereas
    // the negative zero above gave a positive result.
    box.m_dScaleY = -1e-40;
    box.BeginDrag(start, 6, 0, 0);
    EXPECT_EQ(box.m_dDragAspect, 3.0 / -3.4028234663852886e38);
}

// Stands in for a group frame and records what reaches it. The result 7 differs from TRUE and
// FALSE, so a test can tell that the frame's own answer came back.
class CSpyFrame : public CDrawObject {
public:
    int drags = 0, lastHandle = 0, lastFlags = 0, mode = -1, editMode = -1;
    BOOL DragHandle(int handle, int, int, int flags) override
    {
        ++drags;
        lastHandle = handle;
        lastFlags = flags;
        return 7;
    }
    void SetSelectionMode(int m, int e) override
    {
        mode = m;
        editMode = e;
    }
};

TEST(DrawDrag, GroupedObjectsPassTheDragToTheirFrame)
{
    CFakeView view;
    CFakeDocument doc;
    doc.view = &view;
    CDrawCurve member = MakeBox(1000, 1000);
    member.m_pDocument = &doc;
    member.m_nGroupId = 2;
    member.m_nSelectionMode = 1;
    // The frame is looked up through the document's view. With none registered for group 2 the
    // drag ends with 0, and the member does not fall back to resizing itself.
    EXPECT_EQ(member.DragHandle(3, 5000, 5000, 0), 0);  // no frame selected
    CSpyFrame frame;
    view.frames[2] = &frame;
    EXPECT_EQ(member.DragHandle(3, 5000, 5000, kDragCoarse | kDragConstrain), 7);
    EXPECT_EQ(frame.drags, 1);
    EXPECT_EQ(frame.lastHandle, 3);
    EXPECT_EQ(frame.lastFlags, kDragCoarse | kDragConstrain);
    // The member itself has not changed, as the drag went to the frame alone.
    EXPECT_EQ(member.m_ptHandles[3], CPoint(1000, 1000));

    // Selecting a grouped curve selects its frame with mode 1.
    member.SetSelectionMode(2, kCurveEditNodes);
    EXPECT_EQ(frame.mode, 1);
    EXPECT_EQ(frame.editMode, kCurveEditNodes);
    // The member still stores the mode it was given, 2, although its frame received 1.
    EXPECT_EQ(member.m_nSelectionMode, 2);
    EXPECT_EQ(member.GetEditMode(), kCurveEditNodes);
    // The base passes its own mode on.
    CDrawObject plain;
    plain.m_pDocument = &doc;
    plain.m_nGroupId = 2;
    plain.SetSelectionMode(3, 0);
    EXPECT_EQ(frame.mode, 3);
    EXPECT_EQ(plain.m_nSelectionMode, 3);
    // The fake document goes away with this test, so the objects are detached from it before they
    // are destroyed.
    member.m_pDocument = nullptr;
    plain.m_pDocument = nullptr;
}

}  // namespace
