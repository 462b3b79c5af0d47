/*
 * Checks the geometry classes from the bottom up: tolerance comparisons, boxes, matrices and
 * vertex arrays first, then lines, polygons and polygon sets, and at the end copying, archive
 * records and the debug dump. The record tests push an object through Store into a byte vector and
 * through Load back into a fresh object, so both directions of Serialize are checked against each
 * other. Some of them also count or alter the raw bytes, which ties them to the record layout.
 * Polygons are filled directly through m_vertices, so their box has to be calculated before a
 * point test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/GeoLine.h"
#include "geometry/GeoPolyPolyline.h"
#include "geometry/Polyline.h"
#include "platform/Archive.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"

namespace {

// Runs the writer on an archive over a memory file and returns the bytes. The inner scope closes
// and destroys the archive before Detach takes the buffer, so no output can still be pending in
// the archive and the archive never outlives its file's contents.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Counterpart of Store. Exceptions thrown by the reader pass through to the caller, which the test
// with the cut matrix record depends on.
template <class F>
void Load(const std::vector<BYTE>& bytes, F read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Builds a polygon with a ready box. The vertices go straight into the array, which knows nothing
// of the polygon's box, so CalcBoundBox has to follow the last Add.
std::unique_ptr<CGeoPolyline> Polygon(std::initializer_list<CVector> pts)
{
    auto pl = std::make_unique<CGeoPolyline>();
    for (const CVector& p : pts) pl->m_vertices.Add(p.x, p.y, p.z);
    pl->CalcBoundBox();
    return pl;
}

CGeoLine Segment(CVector a, CVector b) { return CGeoLine(a, b); }

// One row of the point-in-polygon table. The name is printed when the row fails, since all rows
// share a single EXPECT line.
struct InsideCase {
    const char* name;
    std::vector<CVector> polygon;
    CVector point;
    bool inside;
};

}  // namespace

// --- values and containers ------------------------------------------------------

TEST(GeoValues, ToleranceRules)
{
    // The pairs bracket the tolerance: a difference of 0.000015 still counts as equal and 0.0001
    // does not. The ordering comparisons follow the same band, so 1.000015 is not greater than 1.0
    // and 0.999985 still counts as at least 1.0.
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.000015));
    EXPECT_FALSE(IsNearlyEqual(1.0, 1.0001));
    EXPECT_FALSE(IsGreaterTol(1.000015, 1.0));
    EXPECT_TRUE(IsGreaterTol(1.0001, 1.0));
    EXPECT_TRUE(IsAtLeastTol(0.999985, 1.0));
    EXPECT_TRUE(CVector(1, 2, 3) == CVector(1.00001, 2, 3));
    EXPECT_FALSE(CVector(1, 2, 3) == CVector(1, 2, 3.001));
}

TEST(GeoBox, UnionIgnoresInvalidBoxesAndSinglePoints)
{
    CGeoBox box;
    box.Reset();
    box.Include({0, 0, 0});
    box.Include({10, 10, 0});
    CGeoBox invalid;
    invalid.Reset();
    // Gives the invalid box a limit that would pull minx down to -100 if Union looked at the
    // numbers without checking validity first.
    invalid.minx = -100;
    box.Union(invalid);
    EXPECT_EQ(box.minx, 0.0);
    CGeoBox point;
    point.Reset();
    // A box holding one point has no extent on any axis. Union leaves it out, so maxx stays 10 and
    // does not become 50.
    point.Include({50, 50, 50});
    box.Union(point);
    EXPECT_EQ(box.maxx, 10.0);
    // Flat only in z, with an extent in x and y, so this box does count: the union grows to minx
    // -5 and maxy 30.
    CGeoBox flat;
    flat.Reset();
    flat.Include({-5, -5, 0});
    flat.Include({20, 30, 0});
    box.Union(flat);
    EXPECT_EQ(box.minx, -5.0);
    EXPECT_EQ(box.maxy, 30.0);
    EXPECT_EQ(box.valid, 1);
}

TEST(GeoBox, OutsideOnlyBeyondTolerance)
{
    CGeoBox box;
    box.Reset();
    box.Include({0, 0, 0});
    box.Include({10, 10, 0});
    EXPECT_FALSE(box.IsOutside({10.000015, 5, 0}));
    EXPECT_TRUE(box.IsOutside({10.0001, 5, 0}));
    // The box has no height, as both points lie at z = 0. A point at z = 1 is therefore outside
    // although its x and y are well within.
    EXPECT_TRUE(box.IsOutside({5, 5, 1}));
}

TEST(GeoMatrix, IdentityAndTranslation)
{
    CGeoMatrix m;
    EXPECT_EQ(m.GetRows(), 4);
    EXPECT_EQ(m.GetCols(), 4);
    EXPECT_EQ(m.GetSize(), 16);
    const CVector p(1.5, -2, 3);
    const CVector q = m.TransformPoint(p);
    EXPECT_EQ(q.x, 1.5);
    EXPECT_EQ(q.y, -2.0);
    EXPECT_EQ(q.z, 3.0);
    // Row 0, column 3 holds the x translation: 1.5 + 5 = 6.5. Indices are row first, then column.
    m.At(0, 3) = 5.0;
    EXPECT_EQ(m.TransformPoint(p).x, 6.5);
    m.Fill(2.0);
    EXPECT_EQ(m[5], 2.0);
    // Transforming a point needs the full 4 by 4 size; other dimensions raise an exception instead
    // of giving a result.
    CGeoMatrix small;
    small.SetDimensions(2, 3);
    EXPECT_THROW(small.TransformPoint(p), CInvalidArgException);
}

TEST(GeoMatrix, RecordKeepsItsOwnSize)
{
    CGeoMatrix m;
    m.SetDimensions(2, 3);
    for (int i = 0; i < 6; ++i) m[i] = i * 1.5;
    const auto bytes = Store([&](CArchive& ar) { SerializeMatrix(m, ar); });
    // Two 4-byte dimensions make 8 bytes, then come six doubles of 8 bytes each, 56 in total. The
    // dimensions travel with the record, so the default 4 by 4 matrix below takes on 2 by 3 when
    // it loads.
    EXPECT_EQ(bytes.size(), 8u + 6u * 8u);
    CGeoMatrix back;
    Load(bytes, [&](CArchive& ar) { SerializeMatrix(back, ar); });
    EXPECT_EQ(back.GetRows(), 2);
    EXPECT_EQ(back.GetCols(), 3);
    EXPECT_EQ(back[5], 7.5);
    // A size block cut short is the end of the file.
    const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + 5);
    EXPECT_THROW(Load(cut, [&](CArchive& ar) { SerializeMatrix(back, ar); }), CArchiveException);
}

TEST(GeoArrays, VerticesAndOwningArray)
{
    CGeoVertices v;
    EXPECT_TRUE(v.Add(1, 2, 3));
    // Copying an array onto itself must keep its contents; clearing the target before reading the
    // source would leave it empty.
    EXPECT_TRUE(v.CopyFrom(v));
    EXPECT_EQ(v.GetSize(), 1);
    CGeoVertices w;
    EXPECT_TRUE(w.CopyFrom(v));
    EXPECT_EQ(w[0].z, 3.0);
    const auto bytes = Store([&](CArchive& ar) { v.Serialize(ar); });
    // A 4-byte count followed by three doubles for the single vertex.
    EXPECT_EQ(bytes.size(), 4u + 24u);

    TPArray<CGeoPolyline> owned;
    EXPECT_TRUE(owned.Add(new CGeoPolyline));
    EXPECT_TRUE(owned.Add(new CGeoPolyline));
    owned.RemoveAll();
    EXPECT_EQ(owned.GetSize(), 0);
    owned.Add(new CGeoPolyline);  // deleted with the array
}

// --- lines ------------------------------------------------------------------------

TEST(GeoLine, OrientationDistanceAndPointOn)
{
    CGeoLine l = Segment({0, 0, 0}, {10, 0, 0});
    // Points below the segment on the sheet (y growing downwards) give +1.
    EXPECT_EQ(l.Orientation({5, 5, 0}), 1);
    EXPECT_EQ(l.Orientation({5, -5, 0}), -1);
    // Beyond the end of the segment but on its infinite line, so the orientation is 0. Orientation
    // judges the line, whereas IsPointOn below also respects the ends.
    EXPECT_EQ(l.Orientation({20, 0, 0}), 0);
    // The nearest point is (5, 0, 0), and the offset of 3 in y and 4 in z gives 5, so z takes part
    // in the distance. The next two points lie past the ends: there the distance runs to the end
    // point, 3 along and 4 across, and is 5 where the infinite line would give 4.
    EXPECT_DOUBLE_EQ(l.DistanceTo({5, 3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(l.DistanceTo({-3, 4, 0}), 5.0);
    EXPECT_DOUBLE_EQ(l.DistanceTo({13, 4, 0}), 5.0);
    EXPECT_TRUE(l.IsPointOn({5, 0.00001, 0}));
    EXPECT_FALSE(l.IsPointOn({5, 0.001, 0}));
    EXPECT_FALSE(l.IsPointOn({11, 0, 0}));
}

TEST(GeoLine, CrossesWhenMeetingButNotWhenParallel)
{
    const CGeoLine a = Segment({0, 0, 0}, {10, 0, 0});
    EXPECT_TRUE(a.Crosses(Segment({5, 0, 0}, {5, 10, 0})));    // an end on the other segment
    // The last check of this test asks about the same two segments with the roles swapped and gets
    // FALSE. The result depends on which segment is the caller, so swapping them is not a harmless
    // change.
    EXPECT_TRUE(Segment({10, 0, 0}, {10, 10, 0}).Crosses(a));  // meeting at an end point
    EXPECT_TRUE(a.Crosses(Segment({5, -5, 0}, {5, 5, 0})));
    EXPECT_FALSE(a.Crosses(Segment({0, 1, 0}, {10, 1, 0})));
    EXPECT_FALSE(a.Crosses(Segment({5, 1, 0}, {5, 10, 0})));
    // Boxes that only touch at the right side count as apart.
    EXPECT_FALSE(a.Crosses(Segment({10, 0, 0}, {10, 10, 0})));
}

TEST(GeoLine, PointAtClampsAndAppliesTheMatrix)
{
    CGeoLine l = Segment({0, 0, 0}, {10, 20, 0});
    EXPECT_EQ(l.PointAt(0.5).y, 10.0);
    EXPECT_EQ(l.PointAt(-1.0).x, 0.0);
    EXPECT_EQ(l.PointAt(2.0).y, 20.0);
    l.m_pMatrix = new CGeoMatrix;
    // Row 1, column 3 is the y translation. The end point has y = 20, so PointAt(1.0) gives 120:
    // the matrix is applied after the position on the segment is found.
    l.m_pMatrix->At(1, 3) = 100.0;
    EXPECT_EQ(l.PointAt(1.0).y, 120.0);
    // The result is a plain 0, without even the matrix offset of 100.
    EXPECT_EQ(l.PointAt(0.5, 0.5).y, 0.0);  // no surface evaluation on a line
}

// --- polygons -----------------------------------------------------------------------

TEST(GeoPolyline, PointInsideTable)
{
    // The same square is listed with and without its first vertex repeated at the end, because
    // both forms must give the same answers.
    const std::vector<CVector> square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<CVector> closedSquare{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    const std::vector<CVector> ell{{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
    // The tip of the V at (5, 5), the bulge vertex at (12, 5) and the star's inner vertices at y =
    // 6 are level with tested points. A horizontal ray meets two edges at such a vertex, so a
    // crossing count must treat a mere touch differently from a real passage.
    const std::vector<CVector> notch{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // For the point (11.5, 8) the edge from (12, 5) to (10, 10) is at x = 10.8, so the point is
    // outside although the box reaches to 12.
    const std::vector<CVector> bulge{{0, 0, 0}, {10, 0, 0}, {12, 5, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<CVector> star{{0, 0, 0},   {6, 4, 0}, {12, 0, 0}, {8, 6, 0},
                                    {12, 12, 0}, {6, 8, 0}, {0, 12, 0}, {4, 6, 0}};
    const std::vector<InsideCase> cases{
        {"square centre", square, {5, 5, 0}, true},
        {"square right of box", square, {15, 5, 0}, false},
        {"square on right edge", square, {10, 5, 0}, true},
        {"square on top edge", square, {5, 0, 0}, true},
        {"square on a vertex", square, {10, 10, 0}, true},
        {"square near edge inside", square, {9.99, 5, 0}, true},
        {"closed square centre", closedSquare, {5, 5, 0}, true},
        {"closed square on edge", closedSquare, {10, 5, 0}, true},
        {"closed square inside", closedSquare, {2, 7, 0}, true},
        {"L arm", ell, {15, 5, 0}, true},
        {"L foot", ell, {5, 15, 0}, true},
        {"L notch", ell, {15, 15, 0}, false},
        {"L inner corner", ell, {10, 10, 0}, true},
        {"L ray through inner corner", ell, {5, 10, 0}, true},
        {"ray touches a V tip", notch, {2, 5, 0}, true},
        {"inside the V", notch, {5, 2, 0}, false},
        {"ray passes through a vertex", bulge, {5, 5, 0}, true},
        {"beyond the bulge vertex", bulge, {11.5, 8, 0}, false},
        {"star centre", star, {6, 6, 0}, true},
        {"star dent", star, {6, 1, 0}, false},
        {"star ray through two vertices", star, {1, 6, 0}, false},
        {"star arm", star, {2, 2, 0}, true},
    };
    for (const InsideCase& c : cases) {
        auto pl = std::make_unique<CGeoPolyline>();
        for (const CVector& p : c.polygon) pl->m_vertices.Add(p.x, p.y, p.z);
        pl->CalcBoundBox();
        EXPECT_EQ(pl->IsPointInside(c.point), c.inside ? TRUE : FALSE) << c.name;
    }
}

TEST(GeoPolyline, PointOnBoundary)
{
    auto pl = Polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    EXPECT_TRUE(pl->IsPointOnBoundary({0, 5, 0}));  // on the closing edge
    EXPECT_TRUE(pl->IsPointOnBoundary({10, 10, 0}));
    EXPECT_FALSE(pl->IsPointOnBoundary({5, 5, 0}));
    CGeoPolyline empty;
    EXPECT_FALSE(empty.IsPointOnBoundary({0, 0, 0}));
}

TEST(GeoPolyline, ConvexAndWholeBoxFlags)
{
    auto tri = Polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    tri->m_nConvex = 1;
    // The diagonal from (0, 0) to (10, 10) is the deciding edge: (8, 2) lies on the triangle's
    // side of it and (2, 8) on the other, while both are within the box.
    EXPECT_TRUE(tri->IsPointInside({8, 2, 0}));
    EXPECT_FALSE(tri->IsPointInside({2, 8, 0}));
    // With this flag the box alone decides, even though the convex flag is still set. That is why
    // (2, 8) now counts as inside, while (20, 8) is beyond the box and stays outside.
    tri->m_nWholeBox = 1;
    EXPECT_TRUE(tri->IsPointInside({2, 8, 0}));
    EXPECT_FALSE(tri->IsPointInside({20, 8, 0}));
}

TEST(GeoPolyline, TransformsRecomputeTheBox)
{
    auto pl = Polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_TRUE(pl->Translate({5, 0, 1}));
    EXPECT_EQ(pl->m_box.minx, 5.0);
    EXPECT_EQ(pl->m_box.maxz, 1.0);
    // Scaling works from the origin, not from the polygon's corner: after the move x runs from 5
    // to 15, so maxx becomes 30, and maxy is 10 * 3 = 30.
    EXPECT_TRUE(pl->Scale({2, 3, 1}));
    EXPECT_EQ(pl->m_box.maxx, 30.0);
    EXPECT_EQ(pl->m_box.maxy, 30.0);
    auto unit = Polygon({{10, 0, 0}});
    // acos(0) is a quarter turn. The point travels (10, 0, 0), (0, 10, 0), (0, 0, 10) and back to
    // (10, 0, 0), which fixes the sense of rotation about each axis. The cosine of a rounded
    // quarter turn is not exactly 0, hence the small margin.
    EXPECT_TRUE(unit->RotateZ(std::acos(0.0)));
    EXPECT_NEAR(unit->m_vertices[0].x, 0.0, 1e-12);
    EXPECT_NEAR(unit->m_vertices[0].y, 10.0, 1e-12);
    EXPECT_TRUE(unit->RotateX(std::acos(0.0)));
    EXPECT_NEAR(unit->m_vertices[0].z, 10.0, 1e-12);
    EXPECT_TRUE(unit->RotateY(std::acos(0.0)));
    EXPECT_NEAR(unit->m_vertices[0].x, 10.0, 1e-12);
    EXPECT_NEAR(unit->m_box.maxx, 10.0, 1e-12);
}

// --- sets, conversions, copies and records ----------------------------------------

TEST(GeoPolyPolyline, EmptySetKeepsItsBox)
{
    CGeoPolyPolyline set;
    set.m_box.Reset();
    set.m_box.Include({1, 2, 3});
    // With no members there is nothing to calculate from, and the box set by hand stays as it was.
    set.CalcBoundBox();
    EXPECT_EQ(set.m_box.minx, 1.0);
    EXPECT_EQ(set.m_box.valid, 1);
    ASSERT_TRUE(set.SetCount(2));
    set.m_members[0]->m_vertices.Add(0, 0, 0);
    set.m_members[0]->m_vertices.Add(5, 5, 0);
    set.m_members[1]->m_vertices.Add(-5, 2, 0);
    set.m_members[1]->m_vertices.Add(1, 9, 0);
    set.CalcBoundBox();
    // The limits come from different members: minx from the second one's -5, against 0 in the
    // first, and maxy from its 9, against 5.
    EXPECT_EQ(set.m_box.minx, -5.0);
    EXPECT_EQ(set.m_box.maxy, 9.0);
    EXPECT_TRUE(set.Translate({1, 0, 0}));
    EXPECT_EQ(set.m_box.minx, -4.0);
    set.m_nAttribute = 7;
    set.PropagateAttribute();
    EXPECT_EQ(set.m_members[1]->m_nAttribute, 7);
}

TEST(GeoConversion, IntegerPolylinesBecomeEntities)
{
    CPolyPolyline set;
    auto* a = new CPolyline;
    for (CPoint p : {CPoint(0, 0), CPoint(100, 0), CPoint(100, 100), CPoint(0, 0)}) a->Add(p);
    set.Add(a);
    // The conversion returns a new object that the caller has to delete.
    std::unique_ptr<CVantreliaGeoPolyPolyline> geo(set.ToGeoPolyPolyline());
    ASSERT_EQ(geo->m_members.GetSize(), 1);
    EXPECT_EQ(geo->GetType(), 3);
    EXPECT_EQ(geo->m_nFlag, 1);
    EXPECT_EQ(geo->m_members[0]->GetType(), 2);
    // The closing point equal to the first is kept as a vertex of its own, so four points give
    // four vertices.
    EXPECT_EQ(geo->m_members[0]->m_vertices.GetSize(), 4);
    EXPECT_TRUE(set.IsSameAs(*geo));
    geo->m_members[0]->m_vertices[1].z = 42.0;  // z does not count
    EXPECT_TRUE(set.IsSameAs(*geo));
    geo->m_members[0]->m_vertices[2].x = 101.0;
    EXPECT_FALSE(set.IsSameAs(*geo));
    // The vertices were edited directly, so the box is out of date and must be renewed before the
    // point tests.
    geo->CalcBoundBox();
    EXPECT_TRUE(geo->m_members[0]->IsPointInside({60, 30, 0}));
    EXPECT_FALSE(geo->m_members[0]->IsPointInside({30, 60, 0}));
}

TEST(GeoCopy, CopiesMatrixAndChildAndRefusesOtherClasses)
{
    auto pl = Polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    pl->m_pMatrix = new CGeoMatrix;
    pl->m_pMatrix->At(0, 3) = 10.0;
    pl->m_nAttribute = 3;
    // Rebuild derives a child with as many vertices as the parent. Here there is no surface to
    // evaluate, so vertex i is simply (i, 0, 0) and the third has x = 2.
    ASSERT_TRUE(pl->Rebuild(nullptr, 2));
    ASSERT_NE(pl->GetChild(), nullptr);
    const auto* child = static_cast<const CGeoPolyline*>(pl->GetChild());
    ASSERT_EQ(child->m_vertices.GetSize(), 3);
    EXPECT_EQ(child->m_vertices[2].x, 2.0);  // without a surface: (i, 0, 0)
    EXPECT_EQ(child->m_nAttribute, 3);

    CGeoPolyline copy;
    ASSERT_TRUE(copy.CopyFrom(*pl));
    ASSERT_NE(copy.m_pMatrix, nullptr);
    EXPECT_EQ(copy.m_pMatrix->At(0, 3), 10.0);
    ASSERT_NE(copy.GetChild(), nullptr);
    // The copy gets a child of its own. Sharing the pointer would tie the two entities' lifetimes
    // together.
    EXPECT_NE(copy.GetChild(), pl->GetChild());
    EXPECT_EQ(copy.m_vertices.GetSize(), 3);

    CGeoLine line;
    EXPECT_FALSE(line.CopyFrom(*pl));
    CGeoPolyPolyline set;
    // The class has to match exactly: a converted set is refused as a source for a plain set,
    // although both hold polylines.
    EXPECT_FALSE(set.CopyFrom(CVantreliaGeoPolyPolyline()));

    // Rebuilding with mode 1 and a surface maps through the surface.
    CGeoPolyline surface;
    ASSERT_TRUE(pl->Rebuild(&surface, 1));
    EXPECT_EQ(static_cast<const CGeoPolyline*>(pl->GetChild())->m_vertices[1].x, 0.0);
    ASSERT_TRUE(pl->Rebuild(&surface, 0));
    // Mode 0 takes the parent's vertex through the parent's matrix even when a surface is given: x
    // = 4 plus the translation of 10 is 14.
    EXPECT_EQ(static_cast<const CGeoPolyline*>(pl->GetChild())->m_vertices[1].x, 14.0);
}

TEST(GeoRecord, SetRoundTripWithMatrixAndChild)
{
    CGeoPolyPolyline set;
    ASSERT_TRUE(set.SetCount(2));
    set.m_members[0]->m_vertices.Add(1, 2, 3);
    set.m_members[0]->m_nConvex = 1;
    // The second member carries a matrix and a child and the first has neither, so one record
    // covers the optional parts both present and absent.
    set.m_members[1]->m_vertices.Add(4, 5, 6);
    set.m_members[1]->m_vertices.Add(7, 8, 9);
    set.m_members[1]->m_pMatrix = new CGeoMatrix;
    set.m_members[1]->m_pMatrix->At(2, 3) = -1.0;
    ASSERT_TRUE(set.m_members[1]->Rebuild(nullptr, 0));
    set.m_dParameter = 2.5;
    set.m_nValue = 9;
    set.CalcBoundBox();
    const auto bytes = Store([&](CArchive& ar) { EXPECT_TRUE(set.Serialize(ar)); });

    CGeoPolyPolyline back;
    Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(back.Serialize(ar)); });
    ASSERT_EQ(back.m_members.GetSize(), 2);
    EXPECT_EQ(back.m_dParameter, 2.5);
    EXPECT_EQ(back.m_nValue, 9);
    EXPECT_EQ(back.m_members[0]->m_nConvex, 1);
    EXPECT_EQ(back.m_members[1]->m_vertices[1].z, 9.0);
    ASSERT_NE(back.m_members[1]->m_pMatrix, nullptr);
    EXPECT_EQ(back.m_members[1]->m_pMatrix->At(2, 3), -1.0);
    ASSERT_NE(back.m_members[1]->GetChild(), nullptr);
    EXPECT_EQ(back.m_box.maxx, set.m_box.maxx);

    // A line record ends in 24 bytes of zero.
    CGeoLine line = Segment({1, 2, 3}, {4, 5, 6});
    const auto lineBytes = Store([&](CArchive& ar) { line.Serialize(ar); });
    // The qualified call bypasses the override and writes the base part alone. The remainder of
    // the line record is then two points of three doubles, 48 bytes, and the closing 24.
    const auto baseBytes = Store([&](CArchive& ar) { line.CGeoEntity::Serialize(ar); });
    EXPECT_EQ(lineBytes.size(), baseBytes.size() + 48u + 24u);
    CGeoLine lineBack;
    Load(lineBytes, [&](CArchive& ar) { EXPECT_TRUE(lineBack.Serialize(ar)); });
    EXPECT_EQ(lineBack.m_end.z, 6.0);
}

TEST(GeoRecord, ConvertedSetIsWrittenWithoutMembers)
{
    CVantreliaGeoPolyPolyline set;
    set.m_members.Add(new CVantreliaGeoPolyline);
    const auto bytes = Store([&](CArchive& ar) { EXPECT_TRUE(set.Serialize(ar)); });
    CVantreliaGeoPolyPolyline back;
    Load(bytes, [&](CArchive& ar) { EXPECT_TRUE(back.Serialize(ar)); });
    // The member added before writing does not come back; a reader of such a record gets an empty
    // set.
    EXPECT_EQ(back.m_members.GetSize(), 0);
    EXPECT_EQ(back.GetType(), 3);
}

TEST(GeoRecord, UnknownChildTypeFails)
{
    CGeoPolyline pl;
    // Only the base part is written, because a whole polyline record would put its vertices behind
    // the flag and the byte patched below would be a different one.
    auto bytes = Store([&](CArchive& ar) { pl.CGeoEntity::Serialize(ar); });
    // The has-child flag is the last field of the base record.
    bytes[bytes.size() - 4] = 1;
    const std::vector<BYTE> type{1, 0, 0, 0};  // a line cannot be a child
    bytes.insert(bytes.end(), type.begin(), type.end());
    CGeoPolyline back;
    Load(bytes, [&](CArchive& ar) { EXPECT_FALSE(back.CGeoEntity::Serialize(ar)); });
    EXPECT_EQ(CreateGeoEntity(1), nullptr);
}

TEST(GeoRecord, EndlesslyNestedChildrenAreRefused)
{
    // Builds a chain of the given depth below a local polyline and returns its bytes. Each new
    // child is hung on the previous one, so the depth of the record equals the number of levels.
    auto write = [](int levels) {
        CGeoPolyline top;
        CGeoEntity* e = &top;
        for (int i = 0; i < levels; ++i) {
            e->m_pChild = new CGeoPolyline;
            e = e->m_pChild;
        }
        return Store([&](CArchive& ar) { top.Serialize(ar); });
    };
    CGeoPolyline shallow, deep;
    Load(write(3), [&](CArchive& ar) { EXPECT_TRUE(shallow.Serialize(ar)); });
    // Three levels load and 200 are refused, so the depth limit lies somewhere between. Loading
    // recurses once per child, and without a limit the file's contents would decide how much stack
    // is used.
    Load(write(200), [&](CArchive& ar) { EXPECT_FALSE(deep.Serialize(ar)); });
    // The refusal leaves nothing behind for the next record.
    Load(write(3), [&](CArchive& ar) { EXPECT_TRUE(deep.Serialize(ar)); });
}

TEST(GeoDump, TextsOfTheDebugDump)
{
    std::string text;
    // The sink is shared by the whole program and this one refers to the local text. It has to be
    // put back before the test returns, or later output would write to a destroyed string.
    const DebugOutputSink previous = SetDebugOutputSink([&](const std::string& s) { text += s; });
    CGeoLine line = Segment({1, 2, 3}, {4.5, 5, 6});
    line.Dump(1);
    CGeoPolyPolyline set;
    set.SetCount(1);
    set.m_members[0]->m_vertices.Add(0.5, 1, 0);
    set.Dump(0);
    SetDebugOutputSink(previous);
    // The argument of Dump is the indentation in tabs. The line starts at one tab; the set starts
    // at none and puts its vertices one tab deeper than the member heading. Lines print four
    // decimals and vertices ten.
    EXPECT_EQ(text,
              "\t(1.0000,2.0000,3.0000)-(4.5000,5.0000,6.0000)\n"
              "P0:\n"
              "\tV0:(0.5000000000,1.0000000000,0.0000000000)\n");
}
