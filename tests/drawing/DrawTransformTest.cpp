/*
 * Pins down how a drawing object maps local points to document points and back, and how its
 * setters change that mapping. The transform tests write the fields through SetTransform and check
 * the mapped points, handles, bounds and pivot. The setter tests start from curves built by
 * MakeBox or Path and check the stored values, the scales and the point that has to stay put.
 * Expected values are literal results of the rounding, so a changed order of steps or rounding
 * mode shows up as a failed comparison.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"

namespace {

// One row of the mapping table: doc is the expected image of local under the transform given by
// the other fields. Angles are whole degrees.
struct MapCase {
    const char* name;
    CPoint anchor, translation;
    double sx, sy;
    int rotation, slant;
    bool mirrored;
    CPoint local, doc;
};

// The rows fix the order of steps: subtract the anchor, scale, slant, mirror and rotate, then
// translate. Rotation by 90 takes (x, y) to (y, -x), as y grows downwards. With the mirror, (10,
// 20) first becomes (-10, 20) and then (20, 10); mirroring after the rotation would give (-20,
// -10) instead. A slant moves x by -y * tan(slant), so 1000 at -30 degrees gives 577.
const MapCase kMapCases[] = {
    {"identity", {0, 0}, {100, 200}, 1, 1, 0, 0, false, {10, 20}, {110, 220}},
    {"scale about anchor", {5, 5}, {0, 0}, 0.5, 0.5, 0, 0, false, {15, 25}, {5, 10}},
    {"rounds half away from zero", {0, 0}, {0, 0}, 0.01, 0.01, 0, 0, false, {150, -150}, {2, -2}},
    {"rotation 90 turns x up", {0, 0}, {1000, 1000}, 1, 1, 90, 0, false, {10, 20}, {1020, 990}},
    {"rotation 180", {0, 0}, {0, 0}, 1, 1, 180, 0, false, {10, 20}, {-10, -20}},
    {"slant 45 leans the top right", {0, 0}, {0, 0}, 1, 1, 0, 45, false, {10, 20}, {-10, 20}},
    {"slant -30", {0, 0}, {0, 0}, 1, 1, 0, -30, false, {0, 1000}, {577, 1000}},
    {"mirror negates x before translating", {0, 0}, {100, 0}, 2, 1, 0, 0, true, {10, 20}, {80, 20}},
    {"mirror with rotation 90", {0, 0}, {0, 0}, 1, 1, 90, 0, true, {10, 20}, {20, 10}},
    {"negative scale", {0, 0}, {0, 0}, -1, 2, 0, 0, false, {10, 20}, {-10, 40}},
};

class DrawMapping : public ::testing::TestWithParam<MapCase> {};

TEST_P(DrawMapping, LocalToDocAndBack)
{
    const MapCase& c = GetParam();
    CDrawObject o;
    SetTransform(o, CRect(0, 0, 100, 100), c.anchor, c.translation, c.sx, c.sy, c.rotation, c.slant, c.mirrored);
    EXPECT_EQ(o.LocalToDoc(c.local), c.doc);
    CPoint out;
    EXPECT_EQ(o.TransformPoint(out, c.local.x, c.local.y), c.doc);
    // The inverse comes back to the local point up to the rounding of a scale below 1.
    const CPoint back = o.DocToLocal(c.doc);
    // One document unit covers 1 / scale local units, so that much can be lost in rounding: 2 at
    // scale 0.5 and 100 at 0.01. In the 0.01 row, 150 maps to 2 and comes back as 200, which is
    // off by 50. The slack is taken from sx alone, which suffices because the rows with a scale
    // below 1 use the same value on both axes.
    const int slack = std::fabs(c.sx) < 1 || std::fabs(c.sy) < 1 ? static_cast<int>(1 / std::fabs(c.sx)) : 1;
    EXPECT_LE(std::abs(back.x - c.local.x), slack);
    EXPECT_LE(std::abs(back.y - c.local.y), slack);
    // Vectors ignore anchor and translation.
    const CPoint v = o.LocalToDocVector(c.local.x - c.anchor.x, c.local.y - c.anchor.y);
    EXPECT_EQ(v, CPoint(c.doc.x - c.translation.x, c.doc.y - c.translation.y));
    const CPoint lv = o.DocToLocalVector(v.x, v.y);
    EXPECT_LE(std::abs(lv.x - (c.local.x - c.anchor.x)), slack);
    EXPECT_LE(std::abs(lv.y - (c.local.y - c.anchor.y)), slack);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawMapping, ::testing::ValuesIn(kMapCases),
                         [](const ::testing::TestParamInfo<MapCase>& param) {
                             std::string n = param.param.name;
                             // The test framework accepts letters, digits and underscores in these
                             // names, and they have to be unique within the suite. "slant -30"
                             // becomes "slant__30", so new rows need names that still differ after
                             // the replacement.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(DrawTransform, UnitTransformInvertsExactlyUnderRotationAndMirror)
{
    for (int rotation : {0, 30, 90, -135}) {
        for (bool mirrored : {false, true}) {
            CDrawObject o;
            SetTransform(o, CRect(0, 0, 100, 100), {3, 4}, {500, -700}, 1, 1, rotation, 0, mirrored);
            for (CPoint p : {CPoint(0, 0), CPoint(1000, 0), CPoint(-250, 777)}) {
                // Both directions round. A rounding error of up to 0.5 on each axis can turn into
                // about 0.71 on one axis when rotated back, and the second rounding can make that
                // a full unit.
                const CPoint back = o.DocToLocal(o.LocalToDoc(p));
                EXPECT_LE(std::abs(back.x - p.x), 1) << rotation << mirrored;
                EXPECT_LE(std::abs(back.y - p.y), 1) << rotation << mirrored;
            }
            // Without rotation, whole coordinates stay whole at scale 1, mirrored or not, so no
            // tolerance is needed.
            if (rotation == 0) {
                EXPECT_EQ(o.DocToLocal(o.LocalToDoc(CPoint(-250, 777))), CPoint(-250, 777));
            }
        }
    }
}

TEST(DrawTransform, MirrorRuleOfSineAndCosine)
{
    CDrawObject o;
    SetTransform(o, CRect(), {}, {}, 1, 1, 30, 0, true);
    // The factor converts degrees to radians and is slightly larger than pi / 180.
    // EXPECT_DOUBLE_EQ allows just 4 units in the last place, so a more exact factor here would
    // fail the comparison.
    EXPECT_DOUBLE_EQ(o.m_dS, -std::sin(-30 * 0.017453292522222223));
    EXPECT_DOUBLE_EQ(o.m_dC, std::cos(-30 * 0.017453292522222223));
    o.m_nSlant = 20;
    o.RecalcSlant();
    // The mirror leaves the slant factor's sign alone: SetSlantClamps expects the same -tan for
    // objects that are not mirrored.
    EXPECT_DOUBLE_EQ(o.m_dK, -std::tan(20 * 0.017453292522222223));
}

TEST(DrawTransform, ExtremeCoordinatesSaturateInsteadOfOverflowing)
{
    CDrawObject o;
    SetTransform(o, CRect(), {}, {2147483000, -2147483000}, 1000, 1000, 0, 0, false);
    // 2000000 * 1000 + 2147483000 is about 4.1 billion, beyond a 32-bit int, so each axis stops at
    // its limit. The minimum is written as a subtraction because 2147483648 does not fit an int
    // literal.
    EXPECT_EQ(o.LocalToDoc(2000000, -2000000), CPoint(2147483647, -2147483647 - 1));
    SetTransform(o, CRect(), {}, {}, 0, 0, 0, 0, false);
    // Dividing 10 by a scale of 0 gives infinity, which ends at the largest int.
    EXPECT_EQ(o.DocToLocal(10, 10), CPoint(2147483647, 2147483647));
    EXPECT_EQ(o.DocToLocal(0, 0), CPoint(0, 0));  // 0 / 0 maps to 0, not to garbage
}

TEST(DrawTransform, ReferencePointsOfTheLocalBounds)
{
    CDrawObject o;
    o.m_rcLocal = CRect(-5, -3, 10, 8);
    // Index 0 is the centre, 1 to 4 are the corners clockwise from the top left, and 5 to 8 are
    // the midpoints of the top, right, bottom and left edges. Halves are cut off: (-5 + 10) / 2
    // gives 2. Handles and pivot use the same numbering.
    const CPoint expected[9] = {{2, 2}, {-5, -3}, {10, -3}, {10, 8}, {-5, 8}, {2, -3}, {10, 2}, {2, 8}, {-5, 2}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(o.GetLocalRefPoint(i), expected[i]) << i;
    // Indices outside 0 to 8 yield the origin rather than reading past the table.
    EXPECT_EQ(o.GetLocalRefPoint(-1), CPoint(0, 0));
    EXPECT_EQ(o.GetLocalRefPoint(9), CPoint(0, 0));
}

TEST(DrawTransform, HandlesBoundsAndPivot)
{
    CDrawObject o;
    SetTransform(o, CRect(0, 0, 1000, 500), {0, 0}, {100, 100}, 2, 1, 0, 0, false);
    o.m_nRefIndex = 3;
    // The index was written directly, so this call is what brings the pivot in line with the
    // handles.
    o.RecalcHandles();
    const CPoint expected[9] = {{1100, 350}, {100, 100},  {2100, 100}, {2100, 600}, {100, 600},
                                {1100, 100}, {2100, 350}, {1100, 600}, {100, 350}};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(o.m_ptHandles[i], expected[i]) << i;
    EXPECT_EQ(o.m_rcBound, CRect(100, 100, 2100, 600));
    EXPECT_EQ(o.m_ptPivot, CPoint(2100, 600));
    EXPECT_EQ(o.GetPivotHandleIndex(), 3);

    // Turned a quarter: top-right goes above the anchor.
    SetTransform(o, CRect(0, 0, 1000, 500), {0, 0}, {100, 100}, 2, 1, 90, 0, false);
    o.RecalcHandles();
    // The scaled corner (2000, 0) turns to (0, -2000), and the translation makes it (100, -1900).
    // The bounds are then rebuilt from the turned corners, so width and height swap.
    EXPECT_EQ(o.m_ptHandles[2], CPoint(100, -1900));
    EXPECT_EQ(o.m_ptHandles[3], CPoint(600, -1900));
    EXPECT_EQ(o.m_rcBound, CRect(100, -1900, 600, 100));
}

TEST(DrawTransform, SetReferencePoint)
{
    CDrawObject o;
    SetTransform(o, CRect(100, 100, 300, 200), {100, 100}, {1000, 1000}, 1, 1, 0, 0, false);
    o.RecalcHandles();
    EXPECT_TRUE(o.SetReferencePoint(-1));
    EXPECT_EQ(o.GetReferencePoint(), -1);
    // -1 is a valid choice, unlike other negative values. The local origin lies 100 before the
    // anchor on both axes, hence 1000 - 100 = 900.
    EXPECT_EQ(o.GetPivot(), CPoint(900, 900));  // the local origin
    EXPECT_EQ(o.GetPivotHandleIndex(), -1);
    EXPECT_TRUE(o.SetReferencePoint(6));
    EXPECT_EQ(o.GetPivot(), CPoint(1200, 1050));
    EXPECT_EQ(o.GetPivotHandleIndex(), 6);
    // A refused index leaves both the old index and the old pivot in place.
    for (int bad : {9, -2}) {
        EXPECT_FALSE(o.SetReferencePoint(bad));
        EXPECT_EQ(o.GetReferencePoint(), 6);
        EXPECT_EQ(o.GetPivot(), CPoint(1200, 1050));
    }
}

TEST(DrawTransform, HandleCountAndHandlePoints)
{
    CDrawObject o;
    SetTransform(o, CRect(0, 0, 10, 10), {}, {}, 1, 1, 0, 0, false);
    o.RecalcHandles();
    struct Case {
        int mode, count;
        BOOL sizeHandles;
    };
    // The count leaves out the centre, so valid handle indices run from 0 to the count inclusive.
    // In mode 0 that leaves just the centre.
    for (Case c : {Case{0, 0, TRUE}, Case{1, 8, TRUE}, Case{2, 5, FALSE}, Case{3, 8, TRUE}}) {
        o.m_nSelectionMode = c.mode;
        EXPECT_EQ(o.GetHandleCount(), c.count) << c.mode;
        EXPECT_EQ(o.HasSizeHandles(), c.sizeHandles) << c.mode;
        CPoint p;
        EXPECT_TRUE(o.GetHandlePoint(p, 0));  // the centre always exists
        EXPECT_EQ(p, CPoint(5, 5));
        EXPECT_EQ(o.GetHandlePoint(p, c.count), TRUE) << c.mode;
        EXPECT_FALSE(o.GetHandlePoint(p, c.count + 1)) << c.mode;
        EXPECT_FALSE(o.GetHandlePoint(p, -1));
    }
}

TEST(DrawTransform, RectangleConstructor)
{
    CDrawObject o(CRect(10, 20, 110, 70), 5);
    EXPECT_EQ(o.GetAttribute(), 5);
    ASSERT_NE(o.m_pPolylines, nullptr);
    EXPECT_EQ(o.m_pPolylines->GetSize(), 0);
    // This constructor widens both bounds by one unit on each side, while the handles stay on the
    // exact rectangle.
    EXPECT_EQ(o.m_rcBound, CRect(9, 19, 111, 71));
    EXPECT_EQ(o.m_rcPolyBounds, CRect(9, 19, 111, 71));
    EXPECT_EQ(o.m_ptTranslation, CPoint(10, 20));
    EXPECT_EQ(o.m_ptHandles[0], CPoint(60, 45));
    EXPECT_EQ(o.m_ptHandles[1], CPoint(10, 20));
    EXPECT_EQ(o.m_ptHandles[2], CPoint(110, 20));
    EXPECT_EQ(o.m_ptHandles[3], CPoint(110, 70));
    EXPECT_EQ(o.m_ptHandles[4], CPoint(10, 70));
    // The edge midpoints are not filled in by the constructor; handle 5 stays at zero until the
    // handles are recalculated.
    EXPECT_EQ(o.m_ptHandles[5], CPoint(0, 0));
    EXPECT_EQ(o.m_nSelectionMode, 0);
    EXPECT_TRUE(o.IsEmpty());
}

TEST(DrawTransform, DefaultsFollowTheObjectColour)
{
    g_crObjectColor = 0x123456;
    CDrawObject o;
    // The colour is taken from the global at construction. Resetting before the checks keeps the
    // changed value away from later tests even when a check fails.
    ResetDrawGlobals();
    EXPECT_EQ(o.m_crColor, 0x123456u);
    // The base class starts at 0.01 on the x axis, whereas a curve starts at 1 on both, so curve
    // tests can read local units as document units.
    EXPECT_EQ(o.m_dScaleX, 0.01);
    EXPECT_EQ(o.m_nAnchorIndex, -1);
    EXPECT_EQ(o.m_nOffsetParam1, 100);
    EXPECT_EQ(o.m_nOffsetParam2, 100);
    EXPECT_EQ(o.m_bOutputEnabled, 1);
    EXPECT_EQ(o.m_pPolylines, nullptr);
    CDrawCurve c;
    EXPECT_EQ(c.m_dScaleX, 1.0);
    EXPECT_EQ(c.m_dScaleY, 1.0);
}

// ---------------------------------------------------------------- properties and setters

CDrawCurve MakeBox(int w, int h)
{
    // The nodes have zero-length handles, so the sides are straight and the local bounds are
    // exactly w by h.
    return CDrawCurve(Path({Node(0, 0), Node(w, 0), Node(w, h), Node(0, h)}, true), nullptr);
}

TEST(DrawSetters, SetRotationWrapsIntoMinus179To359)
{
    struct Case {
        int in, stored;
    };
    // Angles from -179 to 359 are kept as they are, so 270 does not become -90. Others move by
    // full turns until they fit: -540 goes to -180, and then once more to 180.
    for (Case c : {Case{270, 270}, Case{-180, 180}, Case{-181, 179}, Case{720, 0}, Case{359, 359},
                   Case{-179, -179}, Case{540, 180}, Case{-540, 180}, Case{-90, -90}}) {
        CDrawCurve box = MakeBox(100, 100);
        box.SetRotation(c.in, nullptr);
        EXPECT_EQ(box.m_nRotation, c.stored) << c.in;
    }
}

TEST(DrawSetters, SetSlantClamps)
{
    // The tangent grows without limit towards 90 degrees, so the slant stops at 89 either way.
    for (auto [in, stored] : {std::pair{100, 89}, std::pair{-100, -89}, std::pair{30, 30}}) {
        CDrawCurve box = MakeBox(100, 100);
        box.SetSlant(in, nullptr);
        EXPECT_EQ(box.m_nSlant, stored);
        EXPECT_DOUBLE_EQ(box.m_dK, -std::tan(stored * 0.017453292522222223));
    }
}

TEST(DrawSetters, FixedPointStaysWhereItIs)
{
    CDrawCurve box = MakeBox(1000, 500);
    // This has to be a copy: the setters rewrite the handles while the fixed point is still in
    // use. The checks allow no drift, even after several changes in a row.
    const CPoint corner = box.m_ptHandles[3];
    box.SetRotation(30, &corner);
    EXPECT_EQ(box.m_ptHandles[3], corner);
    box.SetSlant(20, &corner);
    EXPECT_EQ(box.m_ptHandles[3], corner);
    box.SetSize(3000, 1000, &corner);
    EXPECT_EQ(box.m_ptHandles[3], corner);
    EXPECT_DOUBLE_EQ(box.m_dScaleX, 3.0);
    EXPECT_DOUBLE_EQ(box.m_dScaleY, 2.0);
}

TEST(DrawSetters, SetSizeLeavesTheScaleOfAnAxisWithoutExtent)
{
    CDrawCurve line(Path({Node(0, 0), Node(0, 400)}, false), nullptr);
    line.SetSize(500, 2000, nullptr);
    // The line has no width to divide by, so its x scale stays at 1 instead of becoming infinite;
    // the y scale is 2000 / 400 = 5.
    EXPECT_EQ(line.m_dScaleX, 1.0);
    EXPECT_DOUBLE_EQ(line.m_dScaleY, 5.0);
    EXPECT_EQ(line.m_ptHandles[3], CPoint(0, 2000));
}

TEST(DrawSetters, PropertiesChangeAboutTheCentre)
{
    CDrawCurve box = MakeBox(1000, 500);
    box.m_nOffsetParam2 = 33;
    CSize size;
    int rotation = -1, slant = -1, attribute = -1, param = -1;
    box.GetProperties(&size, &rotation, &slant, &attribute, &param);
    EXPECT_EQ(size, CSize(1000, 500));
    EXPECT_EQ(rotation, 0);
    EXPECT_EQ(slant, 0);
    EXPECT_EQ(attribute, 0);
    EXPECT_EQ(param, 33);
    // Each output is optional, and null pointers are skipped.
    box.GetProperties(nullptr, nullptr, nullptr, nullptr, nullptr);

    const CPoint centre = box.m_ptHandles[0];
    const CSize newSize(2000, 250);
    const int newRotation = 400, newSlant = 95, newAttribute = 9, newParam = 44;
    EXPECT_TRUE(box.SetProperties(&newSize, &newRotation, &newSlant, &newAttribute, &newParam));
    EXPECT_EQ(box.m_ptHandles[0], centre);
    // SetRotation would store 40 and SetSlant 89 for these inputs; this path applies neither rule.
    EXPECT_EQ(box.m_nRotation, 400);  // stored as given
    EXPECT_EQ(box.m_nSlant, 95);
    EXPECT_EQ(box.GetAttribute(), 9);
    EXPECT_EQ(box.m_nOffsetParam2, 44);
    CSize got;
    box.GetSize(got);
    // The size is the local extent times the scale, so the rotation and slant set alongside do not
    // alter it.
    EXPECT_EQ(got, newSize);
}

TEST(DrawSetters, SetPropertiesGivesZeroScaleWithoutExtent)
{
    CDrawObject line;
    SetTransform(line, CRect(0, 0, 0, 400), {}, {}, 1, 1, 0, 0, false);
    const CSize size(500, 800);
    line.SetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    // Unlike SetSize, this writes 0 for an axis without extent.
    EXPECT_EQ(line.m_dScaleX, 0.0);
    EXPECT_DOUBLE_EQ(line.m_dScaleY, 2.0);

    // A curve then treats the vanished scale of its flat axis as unset.
    CDrawCurve curve(Path({Node(0, 0), Node(0, 400)}, false), nullptr);
    curve.SetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(curve.m_dScaleX, 1.0);
}

TEST(DrawSetters, SetAspect)
{
    CDrawCurve box = MakeBox(1000, 500);
    box.m_dScaleY = 2.0;
    // The x scale becomes aspect * y scale, 1.5 * 2 = 3, and the returned width is 1000 * 3. The y
    // scale is left alone.
    EXPECT_EQ(box.SetAspect(1.5), 3000);
    EXPECT_DOUBLE_EQ(box.m_dScaleX, 3.0);
    EXPECT_EQ(box.SetAspect(0.0), 0);  // 1000 * 2 * FLT_MIN rounds to 0
    EXPECT_EQ(box.m_dAspect, 1.1754943508222875e-38);
    // The width would be 1000 * 2 * 1e9, so it is capped at a tenth of the largest int. The x
    // scale and the aspect are then worked back from the capped width, which keeps all three
    // consistent.
    EXPECT_EQ(box.SetAspect(1e9), 214748364);
    EXPECT_DOUBLE_EQ(box.m_dScaleX, 214748.364);
    EXPECT_DOUBLE_EQ(box.m_dAspect, 214748.364 / 2.0);

    CDrawCurve line(Path({Node(0, 0), Node(0, 400)}, false), nullptr);
    EXPECT_EQ(line.SetAspect(2.0), 0);
    // Without width there is nothing to cap, so the scale follows the aspect directly.
    EXPECT_EQ(line.m_dScaleX, 2.0);
}

}  // namespace
