/*
 * Feeds hand-made contours to WeldTracedContours and examines the curve it returns. Overlapping
 * closed contours must come back as their union, while open strokes are carried over. The tests
 * also compare the page's objects before and after the call, so work done on the page must leave
 * nothing behind. The caller owns the returned curve, hence the unique_ptr.
 */
#include "app/shapes/ContourWelding.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "drawing/DrawCurve.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

class ContourWeldingTest : public ShapeCommandFixture {
protected:
    static CBezierPoint* Path(std::initializer_list<CPoint> points, int closed)
    {
        auto* path = new CBezierPoint;
        for (const CPoint& p : points) path->Add(CBezierSegment(p));
        path->closed = closed;
        return path;
    }
    // Collects the nodes of all paths into one set, so neither the start node nor the direction of
    // a welded outline matters. Which path a node belongs to is lost, so path counts are checked
    // separately.
    static std::set<std::pair<int, int>> AnchorsOf(const CDrawCurve& curve)
    {
        std::set<std::pair<int, int>> out;
        for (const CBezierPoint* path : curve.m_outline)
            for (const CBezierSegment& node : *path) out.insert({node.x, node.y});
        return out;
    }
};

TEST_F(ContourWeldingTest, CrossingSquaresWeldAndTheStrokeIsKept)
{
    const std::vector<CDrawObject*> before = PageObjects();
    CBezierPointArray contours;
    contours.Add(Path({{0, 0}, {0, 20000}, {20000, 20000}, {20000, 0}}, 1));
    // The squares share the area from 10000 to 20000 on both axes. Their borders cross at
    // 20000,10000 and 10000,20000, which become nodes; the corners 10000,10000 and 20000,20000 lie
    // inside the other square and must vanish.
    contours.Add(Path({{10000, 10000}, {10000, 30000}, {30000, 30000}, {30000, 10000}}, 1));
    contours.Add(Path({{50000, 0}, {60000, 0}}, 0));
    std::unique_ptr<CDrawCurve> curve(WeldTracedContours(&contours, view.get(), &doc));
    ASSERT_NE(curve, nullptr);
    // The union outline and the stroke.
    ASSERT_EQ(curve->m_outline.GetSize(), 2);
    const auto anchors = AnchorsOf(*curve);
    EXPECT_TRUE(anchors.count({20000, 10000}));
    EXPECT_TRUE(anchors.count({10000, 20000}));
    EXPECT_FALSE(anchors.count({10000, 10000})) << "no inner arc of the union";
    EXPECT_FALSE(anchors.count({20000, 20000}));
    EXPECT_TRUE(anchors.count({50000, 0}));
    EXPECT_TRUE(anchors.count({60000, 0}));
    EXPECT_EQ(PageObjects(), before) << "no piece is left on the page";
}

TEST_F(ContourWeldingTest, NothingOverlappingGivesTheCurveOfAllContours)
{
    const std::vector<CDrawObject*> before = PageObjects();
    CBezierPointArray contours;
    contours.Add(Path({{0, 0}, {0, 5000}, {5000, 5000}, {5000, 0}}, 1));
    // A gap of 5000 separates this square from the first, so there is nothing to merge.
    contours.Add(Path({{10000, 0}, {10000, 5000}, {15000, 5000}, {15000, 0}}, 1));
    contours.Add(Path({{20000, 0}, {30000, 0}}, 0));
    std::unique_ptr<CDrawCurve> curve(WeldTracedContours(&contours, view.get(), &doc));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->m_outline.GetSize(), 3);
    // Paths are compared by index, so the input order must be kept. The input is still read here,
    // which requires the call to leave the contours intact.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curve->m_outline[i]->closed, contours[i]->closed);
        EXPECT_EQ(curve->m_outline[i]->GetSize(), contours[i]->GetSize());
    }
    EXPECT_EQ(PageObjects(), before);
}

TEST_F(ContourWeldingTest, WithoutTheSheetsViewNothingIsStarted)
{
    const std::vector<CDrawObject*> before = PageObjects();
    CBezierPointArray contours;
    contours.Add(Path({{0, 0}, {0, 20000}, {20000, 20000}, {20000, 0}}, 1));
    contours.Add(Path({{10000, 10000}, {10000, 30000}, {30000, 30000}, {30000, 10000}}, 1));
    // These are the squares that weld in the first test, so the null result comes from the missing
    // view and not from the shapes.
    EXPECT_EQ(WeldTracedContours(&contours, nullptr, &doc), nullptr);
    EXPECT_EQ(PageObjects(), before);
    EXPECT_EQ(contours.GetSize(), 2) << "the contours stay the caller's";
}

} // namespace
