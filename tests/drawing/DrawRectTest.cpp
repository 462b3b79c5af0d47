/*
 * Checks how CDrawRect turns a kind, a count, two radii and a rotation into an outline, and how
 * handles, conversion, commands and storage work on that result. Tests set the parameters directly
 * and then call Update(0), which limits them and rebuilds the outline and the flattened polyline
 * that the helpers read. Radii are held in local units, while handles and reported radii are in
 * sheet units, so the scales enter most of the expected numbers. Records hold the parameters and
 * no outline, so loading has to rebuild the shape.
 */
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawRect.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// The local square at scale 1: local units are document units.
const CRect kSquare(0, 0, 30000, 30000);

// Kind and count are set after construction without an update, so a test must call Update(0)
// before it looks at the outline or polyline.
std::unique_ptr<CDrawRect> MakeRect(const CRect& r, int kind, int count)
{
    auto rect = std::make_unique<CDrawRect>(r, 0);
    rect->m_nKind = kind;
    rect->m_nCount = count;
    return rect;
}

// Returns the node positions of the first path and leaves out the control points.
std::vector<CPoint> Anchors(const CDrawObject& o)
{
    std::vector<CPoint> out;
    const CBezierPoint* path = o.m_outline.GetAt(0);
    for (const CBezierSegment& n : *path) out.push_back(n.Anchor());
    return out;
}

// Returns the flattened outline of the last successful update. For a closed shape the first point
// appears again at the end.
std::vector<CPoint> FirstPolyline(const CDrawObject& o)
{
    const CPolyline* line = o.m_pPolylines->GetAt(0);
    return std::vector<CPoint>(line->begin(), line->end());
}

// Node positions worked out independently of the program, kept as a fixture.
std::map<std::string, std::vector<CPoint>> LoadOutlines()
{
    std::map<std::string, std::vector<CPoint>> out;
    std::ifstream in(std::string(VANTRELIA_TEST_DATA) + "/drawing/rect-outlines.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        int count = 0;
        fields >> name >> count;
        std::vector<CPoint>& points = out[name];
        for (int i = 0; i < count; ++i) {
            CPoint p;
            fields >> p.x >> p.y;
            points.push_back(p);
        }
    }
    return out;
}

// The inner block closes the archive before the bytes are taken from the file, so the record is
// complete.
std::vector<BYTE> StoreObject(CDrawObject& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&o);
        ar.Close();
    }
    return file.Data();
}

// Reads with no document attached to the archive, so the result can be destroyed without one.
std::unique_ptr<CDrawRect> LoadRect(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return std::unique_ptr<CDrawRect>(ar.ReadObjectOf<CDrawRect>());
}

class DrawRectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawGlobals();
        RegisterDrawingClasses();
    }
    void TearDown() override { ResetDrawGlobals(); }
};

}  // namespace

TEST_F(DrawRectTest, RectangleConstructorStretchesTheLocalSquare)
{
    CDrawRect r(CRect(1000, 2000, 61000, 17000), 5);
    EXPECT_EQ(r.m_rcLocal, CRect(0, 0, 30000, 30000));
    // The rectangle is 60000 wide and 15000 high over a local square of 30000, which gives 60000 /
    // 30000 = 2 and 15000 / 30000 = 0.5. The position goes into the translation alone.
    EXPECT_DOUBLE_EQ(r.m_dScaleX, 2.0);
    EXPECT_DOUBLE_EQ(r.m_dScaleY, 0.5);
    EXPECT_EQ(r.m_ptLocalAnchor, CPoint(0, 0));
    EXPECT_EQ(r.m_ptTranslation, CPoint(1000, 2000));
    EXPECT_EQ(r.GetAttribute(), 5);
    ASSERT_TRUE(r.Update(0));
    EXPECT_EQ(FirstPolyline(r), (std::vector<CPoint>{{1000, 2000}, {61000, 2000}, {61000, 17000}, {1000, 17000},
                                                     {1000, 2000}}));

    CDrawRect d;
    // A default rectangle has no size of its own yet: -1 in the radii and the count means that no
    // value was chosen.
    EXPECT_EQ(d.m_nKind, 0);
    EXPECT_EQ(d.m_nRadiusX, -1);
    EXPECT_EQ(d.m_nRadiusY, -1);
    EXPECT_EQ(d.m_nCount, -1);
    EXPECT_EQ(d.m_nStarRotation, 0);
    EXPECT_TRUE(d.m_bAutoRadius);
    EXPECT_DOUBLE_EQ(d.m_dScaleX, 0.01);
}

TEST_F(DrawRectTest, ARectangleAtTheEndsOfTheRangeKeepsItsCornersAndItsBoundsStopThere)
{
    // The bounds grow one unit on every side, except where the range ends.
    struct Case {
        CRect rect;
        CRect bound;
    };
    const Case cases[] = {
        {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)},
        {CRect(INT_MIN, 0, 0, INT_MAX), CRect(INT_MIN, -1, 1, INT_MAX)},
        {CRect(INT_MIN + 1, -5, INT_MAX - 1, 5), CRect(INT_MIN, -6, INT_MAX, 6)},
    };
    for (const Case& c : cases) {
        CDrawRect r(c.rect, 0);
        EXPECT_EQ(r.m_rcBound, c.bound);
        EXPECT_EQ(r.m_rcPolyBounds, c.bound);
        EXPECT_EQ(r.m_ptTranslation, c.rect.TopLeft());
        EXPECT_EQ(r.m_ptHandles[3], c.rect.BottomRight());
    }
}

TEST_F(DrawRectTest, OutlinesMatchTheConstructionToTheUnit)
{
    const auto expected = LoadOutlines();
    struct Case {
        const char* name;
        int kind;
        int count;
    };
    const Case cases[] = {
        {"triangle", kRectEllipse, 3},         {"star5", kRectStar, 5},
        {"rounded_count1", kRectShapedCorners, 1}, {"rounded_count0", kRectShapedCorners, 0},
        {"rounded_countm1", kRectShapedCorners, -1}, {"ellipse", kRectEllipse, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto it = expected.find(c.name);
        // Stops here on a missing name, since the iterator is dereferenced below.
        ASSERT_NE(it, expected.end());
        auto r = MakeRect(kSquare, c.kind, c.count);
        ASSERT_TRUE(r->Update(0));
        EXPECT_EQ(Anchors(*r), it->second);
        EXPECT_TRUE(r->m_outline.GetAt(0)->IsClosedPath());
        // Straight sides only: the flattened outline is the nodes, closed.
        std::vector<CPoint> closed = it->second;
        closed.push_back(closed.front());
        EXPECT_EQ(FirstPolyline(*r), closed);
    }
}

TEST_F(DrawRectTest, NodeCountsOfTheKinds)
{
    struct Case {
        int kind;
        int count;
        int nodes;
    };
    // An ellipse takes its count as the number of nodes, with 180 for zero or less and 360 as the
    // upper limit. A star has two nodes a point, and a count of 2 falls back to five points.
    // Shaped corners use 3 nodes a corner for count 0 (a notch), 2 for count 1 (a straight cut)
    // and 46 from count 2 on, so 4 * 46 = 184.
    const Case cases[] = {
        {kRectPlain, -1, 4},          {kRectEllipse, -1, 180},      {kRectEllipse, 0, 180},
        {kRectEllipse, 7, 7},         {kRectStar, 2, 10},           {kRectStar, 7, 14},
        {kRectShapedCorners, 0, 12},  {kRectShapedCorners, 1, 8},   {kRectShapedCorners, 2, 184},
        {kRectShapedCorners, 4, 184}, {kRectEllipse, 500, 360},
    };
    for (const Case& c : cases) {
        auto r = MakeRect(kSquare, c.kind, c.count);
        ASSERT_TRUE(r->Update(0)) << c.kind << " " << c.count;
        EXPECT_EQ(r->m_outline.GetAt(0)->GetSize(), c.nodes) << c.kind << " " << c.count;
    }
}

TEST_F(DrawRectTest, NotchedCornersTurnInAtTheArcCentres)
{
    auto r = MakeRect(kSquare, kRectShapedCorners, 0);
    ASSERT_TRUE(r->Update(0));
    const auto a = Anchors(*r);
    // The automatic radius is a quarter of the side, 30000 / 4 = 7500. Each corner has three nodes
    // with the arc centre in the middle, so the centres are nodes 1, 4, 7 and 10. The corners
    // follow in the order top-left, bottom-left, bottom-right, top-right.
    EXPECT_EQ(a[0], CPoint(7500, 0));
    EXPECT_EQ(a[1], CPoint(7500, 7500));
    EXPECT_EQ(a[2], CPoint(0, 7500));
    EXPECT_EQ(a[4], CPoint(7500, 22500));
    EXPECT_EQ(a[7], CPoint(22500, 22500));
    EXPECT_EQ(a[10], CPoint(22500, 7500));
}

TEST_F(DrawRectTest, StarWithFullDepthCollapsesInnerPointsOntoTheCentre)
{
    auto r = MakeRect(kSquare, kRectStar, 2);
    r->m_bAutoRadius = FALSE;
    // For a star the radius is the depth of the notches: inner points lie at half size minus
    // radius from the centre. Cut to 15000, that leaves 15000 - 15000 = 0, so the inner points,
    // which are the odd nodes, all fall on the centre.
    r->m_nRadiusX = 20000;  // cut to the half size
    r->m_nRadiusY = 15000;
    ASSERT_TRUE(r->Update(0));
    EXPECT_EQ(r->m_nRadiusX, 15000);
    const auto a = Anchors(*r);
    ASSERT_EQ(a.size(), 10u);
    for (int i = 1; i < 10; i += 2) EXPECT_EQ(a[i], CPoint(15000, 15000)) << i;
    EXPECT_EQ(r->m_ptStarInner, CPoint(15000, 15000));
}

TEST_F(DrawRectTest, StarBaseAngleAndRotationDrag)
{
    auto r = MakeRect(kSquare, kRectStar, 5);
    r->m_nSelectionMode = 1;
    ASSERT_TRUE(r->Update(0));
    // The first inner point lies between the top point and the next outer point.
    EXPECT_NEAR(r->m_dStarBaseAngle, -54 * 3.14159265358979 / 180, 1e-3);
    CPoint inner;
    ASSERT_TRUE(r->GetHandlePoint(inner, 10));
    EXPECT_EQ(inner, r->m_ptStarInner);

    // Dragging straight right of the centre turns the first inner point there.
    ASSERT_TRUE(r->DragHandle(10, 25000, 15000, 0));
    // The new rotation is the dragged direction minus the base angle, 0 - (-54) = 54. Only the
    // direction counts: the pointer is 10000 from the centre, but the inner point keeps its
    // distance of 7500.
    EXPECT_EQ(r->m_nStarRotation, 54);
    EXPECT_EQ(Anchors(*r)[1], CPoint(22500, 15000));

    // On the centre the rotation stays.
    ASSERT_TRUE(r->DragHandle(10, 15000, 15000, 0));
    EXPECT_EQ(r->m_nStarRotation, 54);
}

TEST_F(DrawRectTest, AutomaticRadiusIsCircularOnTheSheet)
{
    // Twice as wide as high on the sheet: scales 4/3 and 2/3.
    auto r = MakeRect(CRect(0, 0, 40000, 20000), kRectShapedCorners, -1);
    ASSERT_TRUE(r->Update(0));
    // The radius is a quarter of the shorter side on the sheet, 20000 / 4 = 5000. Divided by the
    // scales this is 5000 / (4/3) = 3750 across and 5000 / (2/3) = 7500 down, so the corner is
    // round on the sheet though not in local units.
    EXPECT_EQ(r->m_nRadiusX, 3750);
    EXPECT_EQ(r->m_nRadiusY, 7500);
    CPoint radius;
    EXPECT_TRUE(r->GetCornerRadius(radius));
    EXPECT_EQ(radius, CPoint(5000, 5000));

    r->m_nCount = 4;
    ASSERT_TRUE(r->Update(0));
    // With count 4 the automatic radii are half of those for count -1.
    EXPECT_EQ(r->m_nRadiusX, 1875);
    EXPECT_EQ(r->m_nRadiusY, 3750);
    // The reported radius does not halve.
    EXPECT_TRUE(r->GetCornerRadius(radius));
    EXPECT_EQ(radius, CPoint(5000, 5000));

    r->m_bAutoRadius = FALSE;
    EXPECT_FALSE(r->GetCornerRadius(radius));
    // Without the automatic radius the stored values are reported as they are: 1875 * 4/3 and 3750
    // * 2/3 both give 2500. The return value tells whether the radius is automatic.
    EXPECT_EQ(radius, CPoint(2500, 2500));
}

TEST_F(DrawRectTest, RadiusLimitsAndCount)
{
    auto r = MakeRect(kSquare, kRectShapedCorners, 1);
    r->m_bAutoRadius = FALSE;
    r->m_nRadiusX = -40;
    r->m_nRadiusY = 99999;
    ASSERT_TRUE(r->Update(0));
    // Each radius is limited on its own to the range from 0 to half the local side, here 15000,
    // and Update writes the limited value back into the object.
    EXPECT_EQ(r->m_nRadiusX, 0);
    EXPECT_EQ(r->m_nRadiusY, 15000);

    r->m_nCount = 1000;
    ASSERT_TRUE(r->Update(0));
    EXPECT_EQ(r->m_nCount, 360);
}

TEST_F(DrawRectTest, UnknownKindLeavesTheOutlineAlone)
{
    auto r = MakeRect(kSquare, kRectPlain, -1);
    ASSERT_TRUE(r->Update(0));
    const auto before = FirstPolyline(*r);
    r->m_nKind = 7;
    EXPECT_FALSE(r->Update(0));
    // A refused update must leave the last good outline and polyline in place, so the object can
    // still be drawn. Clone gives null for such an object, which its callers have to expect.
    EXPECT_EQ(Anchors(*r).size(), 4u);
    EXPECT_EQ(FirstPolyline(*r), before);
    EXPECT_EQ(r->Clone(), nullptr);
}

TEST_F(DrawRectTest, RadiusHandle)
{
    auto r = MakeRect(CRect(0, 0, 60000, 30000), kRectShapedCorners, 1);  // scales 2 and 1
    r->m_nSelectionMode = 1;
    ASSERT_TRUE(r->Update(0));
    // In this mode the count is also the highest valid index: handle 9 exists and 10 does not.
    EXPECT_EQ(r->GetHandleCount(), 9);
    CPoint h;
    ASSERT_TRUE(r->GetHandlePoint(h, 9));
    // Automatic radius 7500 on the sheet: local 3750 x 7500 from the top-right corner.
    EXPECT_EQ(h, CPoint(52500, 7500));
    EXPECT_FALSE(r->GetHandlePoint(h, 10));

    // Free drag: the radii follow the point.
    ASSERT_TRUE(r->DragHandle(9, 50000, 4000, 0));
    EXPECT_FALSE(r->m_bAutoRadius);
    EXPECT_EQ(r->m_nRadiusX, 5000);
    EXPECT_EQ(r->m_nRadiusY, 4000);

    // Constrained past the centre: half the shorter side on the sheet, both axes.
    ASSERT_TRUE(r->DragHandle(9, 1000, 29000, kDragConstrain));
    CPoint radius;
    EXPECT_FALSE(r->GetCornerRadius(radius));
    // The shorter side on the sheet is 30000, so both radii stop at 15000 there. In local units
    // that is 15000 / 2 = 7500 across and 15000 down.
    EXPECT_EQ(radius, CPoint(15000, 15000));
    EXPECT_EQ(r->m_nRadiusX, 7500);
    EXPECT_EQ(r->m_nRadiusY, 15000);

    // Past the corner the radius cannot become negative.
    ASSERT_TRUE(r->DragHandle(9, 70000, -5000, 0));
    EXPECT_EQ(r->m_nRadiusX, 0);
    EXPECT_EQ(r->m_nRadiusY, 0);
}

TEST_F(DrawRectTest, HandleCountsAndSizeHandles)
{
    struct Case {
        int kind;
        int mode;
        int count;
    };
    const Case cases[] = {
        {kRectPlain, 1, 8}, {kRectEllipse, 1, 8}, {kRectShapedCorners, 1, 9}, {kRectStar, 1, 10},
        {kRectStar, 3, 8},  {kRectStar, 2, 5},    {kRectStar, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = MakeRect(kSquare, c.kind, -1);
        r->m_nSelectionMode = c.mode;
        EXPECT_EQ(r->GetHandleCount(), c.count) << c.kind << " " << c.mode;
        CPoint p;
        EXPECT_FALSE(r->GetHandlePoint(p, -1));
        // The first index past the end is count + 1, not count.
        EXPECT_FALSE(r->GetHandlePoint(p, c.count + 1));
    }
    auto r = MakeRect(kSquare, kRectStar, -1);
    r->m_nSelectionMode = 1;
    EXPECT_TRUE(r->HasSizeHandles(9));
    EXPECT_FALSE(r->HasSizeHandles(10));
    r->m_nSelectionMode = 2;
    EXPECT_FALSE(r->HasSizeHandles(1));
    r->m_nSelectionMode = 3;
    EXPECT_TRUE(r->HasSizeHandles(10));
}

TEST_F(DrawRectTest, ConvertRoundedRectangleToExactArcs)
{
    auto r = MakeRect(kSquare, kRectShapedCorners, -1);
    r->m_crColor = 0x123456;
    ASSERT_TRUE(r->Update(0));
    std::unique_ptr<CDrawCurve> curve(r->ConvertToCurve());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->m_crColor, 0x123456u);
    const CBezierPoint* path = curve->m_outline.GetAt(0);
    ASSERT_EQ(path->GetSize(), 8);
    EXPECT_TRUE(path->IsClosedPath());
    // A quarter circle needs a control distance of about 0.5523 times the radius, 7500 * 0.5523 =
    // 4142. The offsets are relative to the node, first the incoming and then the outgoing one;
    // the zero offsets belong to the straight sides. The arcs are exact curves here, not the 46
    // nodes a corner that the drawn outline uses.
    const CBezierSegment expected[8] = {
        Node(7500, 0, -4142, 0, 0, 0),      Node(22500, 0, 0, 0, 4142, 0),
        Node(30000, 7500, 0, -4142, 0, 0),  Node(30000, 22500, 0, 0, 0, 4142),
        Node(22500, 30000, 4142, 0, 0, 0),  Node(7500, 30000, 0, 0, -4142, 0),
        Node(0, 22500, 0, 4142, 0, 0),      Node(0, 7500, 0, 0, 0, -4142),
    };
    for (int i = 0; i < 8; ++i) {
        CBezierSegment n = path->GetAt(i);
        // Clears the flattening count in the copy, so that only the geometry and kind of the node
        // decide the comparison.
        n.flattenedCount = 0;
        EXPECT_EQ(n, expected[i]) << i;
    }
}

TEST_F(DrawRectTest, ConvertEllipseToFourSmoothNodes)
{
    auto r = MakeRect(kSquare, kRectEllipse, -1);
    ASSERT_TRUE(r->Update(0));
    std::unique_ptr<CDrawCurve> curve(r->ConvertToCurve());
    ASSERT_NE(curve, nullptr);
    const CBezierPoint* path = curve->m_outline.GetAt(0);
    ASSERT_EQ(path->GetSize(), 4);
    CBezierSegment expected[4] = {
        Node(15000, 0, -8284, 0, 8284, 0),
        Node(30000, 15000, 0, -8284, 0, 8284),
        Node(15000, 30000, 8284, 0, -8284, 0),
        Node(0, 15000, 0, 8284, 0, -8284),
    };
    for (int i = 0; i < 4; ++i) {
        expected[i].kind = 1;
        CBezierSegment n = path->GetAt(i);
        n.flattenedCount = 0;
        EXPECT_EQ(n, expected[i]) << i;
    }
}

TEST_F(DrawRectTest, ConvertOtherShapesTakesTheirPolygon)
{
    auto r = MakeRect(kSquare, kRectShapedCorners, 3);
    ASSERT_TRUE(r->Update(0));
    std::unique_ptr<CDrawCurve> curve(r->ConvertToCurve());
    ASSERT_NE(curve, nullptr);
    // With three steps a corner the shape has no simple arc form, so the curve takes over the
    // polygon of the last update node by node.
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 184);
    EXPECT_EQ(FirstPolyline(*curve), FirstPolyline(*r));
}

TEST_F(DrawRectTest, ConvertToPolylineCommandReplacesTheObject)
{
    CFakeDocument doc;
    // Accepts the new object and records it without taking ownership. The test therefore has to
    // own the curve itself, which it does by putting the pointer into a unique_ptr.
    struct PageDocument : CFakeDocument {
        std::vector<std::pair<CDrawObject*, BOOL>> added;
        BOOL AddObjectToCurrentPage(CDrawObject* o, BOOL back) override
        {
            added.emplace_back(o, back);
            return TRUE;
        }
    } page;
    auto r = MakeRect(kSquare, kRectEllipse, 6);
    ASSERT_TRUE(r->Update(0));
    r->m_pDocument = &page;
    EXPECT_TRUE(r->IsCommandEnabled(32880));
    ASSERT_TRUE(r->OnCommand(32880));
    ASSERT_EQ(page.added.size(), 1u);
    std::unique_ptr<CDrawObject> curve(page.added[0].first);
    EXPECT_EQ(page.added[0].second, FALSE);
    EXPECT_EQ(curve->m_pDocument, &page);
    EXPECT_EQ(curve->m_outline.GetAt(0)->GetSize(), 6);
    ASSERT_EQ(page.hints.size(), 1u);
    EXPECT_EQ(page.hints[0], (std::pair<long, CObject*>(5, curve.get())));
    // The fake document only records the removal, so the rectangle still exists and stays owned by
    // the test.
    EXPECT_EQ(page.removed, std::vector<CDrawObject*>{r.get()});
    // An object that still names a document detaches itself when deleted. Clearing both pointers
    // keeps those calls out of this test.
    curve->m_pDocument = nullptr;
    r->m_pDocument = nullptr;

    // A document without a page keeps the rectangle and drops the curve.
    r->m_pDocument = &doc;
    EXPECT_FALSE(r->OnCommand(32880));
    EXPECT_TRUE(doc.removed.empty());
    // The curve was dropped before it was given a document; otherwise its destructor would have
    // added an entry here.
    EXPECT_TRUE(doc.detached.empty());
    r->m_pDocument = nullptr;
}

TEST_F(DrawRectTest, CommandsAddedToTheBase)
{
    CDrawRect r;
    for (UINT id : {33108u, 33140u, 33141u, 33142u, 32880u, 32914u}) EXPECT_TRUE(r.IsCommandEnabled(id)) << id;
    EXPECT_FALSE(r.IsCommandEnabled(33143));
    // A command the rectangle does not handle is answered with FALSE, even with no document set.
    EXPECT_FALSE(r.OnCommand(32912));
}

TEST_F(DrawRectTest, RecordTrailerBytes)
{
    auto r = MakeRect(kSquare, kRectStar, 7);
    r->m_bAutoRadius = FALSE;
    r->m_nRadiusX = 100;
    r->m_nRadiusY = 200;
    r->m_nStarRotation = -15;
    ASSERT_TRUE(r->Update(0));
    const std::vector<BYTE> bytes = StoreObject(*r);
    // Class tag (0xFFFF, schema, name length, "CDrawRect"), the object record, the trailer.
    ASSERT_EQ(bytes.size(), 2u + 2u + 2u + 9u + 125u + 24u);
    const std::vector<BYTE> trailer(bytes.end() - 24, bytes.end());
    // The trailer holds kind, radius X, radius Y, count, star rotation and the automatic-radius
    // flag, low byte first. The rotation of -15 is stored as 0xFFFFFFF1.
    const std::vector<BYTE> expected = {3, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 7, 0, 0, 0,
                                        0xF1, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(trailer, expected);
    // The class tag carries the name and the schema.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("CDrawRect"), std::string::npos);

    auto loaded = LoadRect(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_nKind, kRectStar);
    EXPECT_EQ(loaded->m_nStarRotation, -15);
    EXPECT_FALSE(loaded->m_bAutoRadius);
    // The outline is not in the record, so equal nodes show that loading rebuilt it from the
    // parameters.
    EXPECT_EQ(Anchors(*loaded), Anchors(*r));
}

TEST_F(DrawRectTest, LoadingClampsTheCountAndShortRecordsFail)
{
    auto r = MakeRect(kSquare, kRectEllipse, 12);
    ASSERT_TRUE(r->Update(0));
    std::vector<BYTE> bytes = StoreObject(*r);
    // The count is the fourth value of the trailer.
    const std::size_t at = bytes.size() - 12;
    const std::int32_t count = 500;
    std::memcpy(&bytes[at], &count, 4);
    auto loaded = LoadRect(bytes);
    ASSERT_NE(loaded, nullptr);
    // The count is limited while loading and the outline follows the limited value, so 500 gives
    // 360 nodes.
    EXPECT_EQ(loaded->m_nCount, 360);
    EXPECT_EQ(loaded->m_outline.GetAt(0)->GetSize(), 360);

    // Cuts into the last value of the trailer, so that just one byte of it is left.
    bytes.resize(bytes.size() - 3);
    try {
        LoadRect(bytes);
        FAIL() << "a short record must not load";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST_F(DrawRectTest, CloneAndCopyKeepTheParameters)
{
    // Width and height differ, so the two scales differ as well and a copy that mixed them up
    // would show in the polyline.
    auto r = MakeRect(CRect(100, 200, 30100, 15200), kRectStar, 6);
    r->m_nStarRotation = 20;
    r->m_bPerforated = 1;
    ASSERT_TRUE(r->Update(0));
    std::unique_ptr<CDrawObject> copy(r->Clone());
    ASSERT_NE(copy, nullptr);
    auto* rect = dynamic_cast<CDrawRect*>(copy.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->m_nKind, kRectStar);
    EXPECT_EQ(rect->m_nCount, 6);
    EXPECT_EQ(rect->m_nStarRotation, 20);
    EXPECT_EQ(rect->m_bPerforated, 1);
    EXPECT_EQ(FirstPolyline(*rect), FirstPolyline(*r));
}

TEST_F(DrawRectTest, PlaceArcNodesNeverReachesTheEndAngle)
{
    std::vector<CBezierSegment> nodes(8);
    // Four steps over 360 degrees are 90 degrees each, starting on the positive x axis and turning
    // towards positive y. The end angle gets no node, since on a full circle it would lie on the
    // first one. The array must hold the count times the stride, here 4 * 2 = 8.
    PlaceArcNodes(nodes.data(), 0, 0, 1000, 1000, 0, 360, 4, 2);
    EXPECT_EQ(nodes[0].Anchor(), CPoint(1000, 0));
    EXPECT_EQ(nodes[2].Anchor(), CPoint(0, 1000));
    EXPECT_EQ(nodes[4].Anchor(), CPoint(-1000, 0));
    EXPECT_EQ(nodes[6].Anchor(), CPoint(0, -1000));
    EXPECT_EQ(nodes[1].Anchor(), CPoint(0, 0));  // stride 2 skips the odd nodes

    // A negative count starts half a step later.
    PlaceArcNodes(nodes.data(), 0, 0, 1000, 1000, 0, 360, -4, 1);
    EXPECT_EQ(nodes[0].Anchor(), CPoint(707, 707));
}

TEST_F(DrawRectTest, ExtremeRecordsStayDefined)
{
    // Values a damaged file could hold: the widest local bounds, zero and
    // huge scales, radii and counts at the limits.
    struct Case {
        CRect local;
        double sx, sy;
        int kind, count, rx, ry;
        BOOL autoRadius;
        // The first two cases have a local width of 2^32 - 1 and are therefore left out of the
        // conversion.
        bool convert;  // curves take local widths that fit in 32 bits
    };
    const Case cases[] = {
        {CRect(-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647), 1.0, 1.0, kRectShapedCorners, -1, 0, 0,
         TRUE, false},
        {CRect(-2147483647 - 1, 0, 2147483647, 10), 0.0, 0.0, kRectStar, -2147483647 - 1, 5, 5, TRUE, false},
        {CRect(0, 0, 30000, 30000), 1e300, -1e300, kRectEllipse, 2147483647, 0, 0, TRUE, true},
        {CRect(0, 0, 30000, 30000), 1.0, 1.0, kRectShapedCorners, 0, -2147483647 - 1, 2147483647, FALSE, true},
        {CRect(0, 0, 30000, 30000), 1.0, 1.0, kRectShapedCorners, -1, -2147483647 - 1, 2147483647, FALSE, true},
    };
    for (const Case& c : cases) {
        CDrawRect r;
        // The fields are set directly, as reading a record would, so no constructor has limited
        // them before Update sees them.
        r.m_rcLocal = c.local;
        r.m_dScaleX = c.sx;
        r.m_dScaleY = c.sy;
        r.m_nKind = c.kind;
        r.m_nCount = c.count;
        r.m_nRadiusX = c.rx;
        r.m_nRadiusY = c.ry;
        r.m_bAutoRadius = c.autoRadius;
        r.m_nSelectionMode = 1;
        // The result is not checked, as an update may be refused for such values. What must hold
        // either way is that the radii are not negative and the count is at most 360; it has no
        // lower limit because negative counts have a meaning.
        r.Update(0);
        EXPECT_GE(r.m_nRadiusX, 0);
        EXPECT_GE(r.m_nRadiusY, 0);
        EXPECT_LE(r.m_nCount, 360);
        CPoint p;
        r.GetCornerRadius(p);
        r.GetHandlePoint(p, 9);
        // Drags to the far ends of the range, where a plain int subtraction from the corner or the
        // centre would overflow. Handle 10 is dragged for every kind, including those that have no
        // such handle.
        r.DragHandle(9, 2147483647, -2147483647 - 1, kDragConstrain);
        r.DragHandle(10, -2147483647 - 1, 2147483647, 0);
        if (c.convert) std::unique_ptr<CDrawCurve> curve(r.ConvertToCurve());
    }
}
