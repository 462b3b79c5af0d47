// The computations behind the Subtract Shape and Weeding dialogs, without
// their windows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveTestSupport.h"
#include "ShapeOpsTestSupport.h"
#include "drawing/DrawGlobals.h"
#include "drawing/PreviewGeoOpe.h"
#include "drawing/PreviewPaint.h"
#include "drawing/PreviewWeed.h"
#include "geometry/HatchLineGenerator.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"

namespace {

// Base fixture for the dialog tests. A test fills selection, builds a dialog on it and calls the
// dialog's handlers directly. The draw globals are reset before and after each test, so settings
// left by one test can't reach the next.
class ShapeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDrawGlobals(); }
    // This runs before the fixture's members are destroyed, so document, selection and prompter
    // still exist while the globals are reset.
    void TearDown() override { ResetDrawGlobals(); }

    // Returns the recorded message texts in the order they were shown. Tests compare the whole
    // vector, so a repeated or extra message fails as surely as a wrong one.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    CFakeDocument document;
    CWorkList selection;
    ScriptedPrompter prompter;
    // Declared after prompter because it holds a reference to it. Members are destroyed in reverse
    // order, so the scope ends while the prompter is still alive.
    ScopedPrompter scope{prompter};
};

// These texts are compared whole, so a change of wording in the dialog has to be made here too.
const std::string kNotOverlapping = "The shapes are not overlapping, so a new shape cannot be formed.";
const std::string kStraightLine = "A straight line is selected, so a new shape cannot be formed.";

// Puts the outlines of several curves into one path set, which Clipper treats as their union under
// the nonzero rule. It takes ownership and deletes each curve, so pass newly built ones and not
// curves that are in selection.
ClipperLib::Paths PathsOf(std::initializer_list<CDrawCurve*> curves)
{
    ClipperLib::Paths all;
    for (CDrawCurve* c : curves) {
        const ClipperLib::Paths p = ToPaths(*c);
        all.insert(all.end(), p.begin(), p.end());
        delete c;
    }
    return all;
}

// ---------------------------------------------------------------- subtract

TEST_F(ShapeDialogsTest, TwoCutLineRectanglesKeepTheirKind)
{
    // The rectangles share the area from (10000, 5000) to (20000, 10000), which is 50,000,000 of
    // the first one's 200,000,000. The difference is an L-shape of 150,000,000 with six corners.
    selection.list.AddTail(RectCurve(0, 0, 20000, 10000));
    selection.list.AddTail(RectCurve(10000, 5000, 30000, 15000));
    CPreviewGeoOpe dialog(&document, &selection.list);
    // The caller sets the line kind from the selection before OnInitDialog. Two unperforated
    // curves give 0, and then just the button for kind 0 is enabled.
    dialog.m_nLineKind = selection.list.GetPerforatedState();
    ASSERT_EQ(dialog.m_nLineKind, 0);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(dialog.m_bDirectionEnabled[0] && dialog.m_bDirectionEnabled[1]);
    EXPECT_TRUE(dialog.m_bLineKindEnabled[0]);
    EXPECT_FALSE(dialog.m_bLineKindEnabled[1]);
    EXPECT_TRUE(dialog.IsOKEnabled());
    ASSERT_NE(dialog.m_pPreview, nullptr);
    dialog.OnOK();
    // Ownership passes to the WorkObject. The dialog has to clear its own pointer, as checked
    // below, or the curve would have two owners.
    WorkObject<> result(dialog.TakeResult());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dialog.m_pResult, nullptr);
    // Direction 0 takes the last member away from the first.
    const ClipperLib::Paths expected = ClipperResult(ClipperLib::ctDifference, PathsOf({RectCurve(0, 0, 20000, 10000)}),
                                                     PathsOf({RectCurve(10000, 5000, 30000, 15000)}));
    // Area and corners are checked together. The area alone would accept another shape of the same
    // size, and the corner set alone says nothing about how the corners are joined. Neither
    // depends on the start point or direction of an outline.
    EXPECT_DOUBLE_EQ(EnclosedArea(ToPaths(*result)), EnclosedArea(expected));
    EXPECT_EQ(VertexSet(ToPaths(*result)), VertexSet(expected));
    // The selection itself is untouched.
    EXPECT_EQ(selection.list.GetCount(), 2);
    // Still one subpath, so splitting and merging were done on something other than the selected
    // curves.
    EXPECT_EQ(selection.list.GetHeadObject()->m_outline.GetSize(), 1);
}

TEST_F(ShapeDialogsTest, AMixedSelectionMustChooseAKind)
{
    CDrawCurve* perforated = RectCurve(0, 0, 20000, 10000);
    perforated->m_bPerforated = 1;
    selection.list.AddTail(perforated);
    selection.list.AddTail(RectCurve(10000, 5000, 30000, 15000));
    CPreviewGeoOpe dialog(&document, &selection.list);
    // With one curve of each kind the state is neither choice, so OK stays disabled until
    // m_nLineKind is set to a definite kind.
    dialog.m_nLineKind = selection.list.GetPerforatedState();
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.m_bLineKindEnabled[0] && dialog.m_bLineKindEnabled[1]);
    EXPECT_FALSE(dialog.IsOKEnabled());
    dialog.m_nLineKind = 1;
    // OK follows m_nLineKind as it is now; no handler has to run after the change.
    EXPECT_TRUE(dialog.IsOKEnabled());
}

TEST_F(ShapeDialogsTest, ThreeShapesBothDirections)
{
    // Two rectangles in a row and a bar across both.
    const auto a = [] { return RectCurve(0, 0, 20000, 10000); };
    // Each call of these lambdas builds a fresh curve. The selection needs its own copies, because
    // PathsOf deletes those used for the expected results.
    const auto b = [] { return RectCurve(15000, 2000, 35000, 12000); };
    const auto c = [] { return RectCurve(5000, 5000, 30000, 20000); };
    // The order matters: direction 0 cuts with the last shape in the list and direction 1 with the
    // first.
    for (CDrawCurve* s : {a(), b(), c()}) selection.list.AddTail(s);
    CPreviewGeoOpe dialog(&document, &selection.list);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Direction 0: the last shape taken from the union of the first two.
    const ClipperLib::Paths expected0 = ClipperResult(ClipperLib::ctDifference, PathsOf({a(), b()}), PathsOf({c()}));
    EXPECT_DOUBLE_EQ(EnclosedArea(ToPaths(*dialog.m_pPreview)), EnclosedArea(expected0));
    EXPECT_EQ(VertexSet(ToPaths(*dialog.m_pPreview)), VertexSet(expected0));
    // Direction 1: the first shape taken from the union of the others.
    dialog.m_nDirection = 1;
    // The handler works from m_nDirection, so the member has to be set before the call.
    dialog.OnDirectionChanged();
    // A direction that fails is switched back, so a value still at 1 shows that this one
    // succeeded.
    EXPECT_EQ(dialog.m_nDirection, 1);
    ASSERT_NE(dialog.m_pPreview, nullptr);
    const ClipperLib::Paths expected1 = ClipperResult(ClipperLib::ctDifference, PathsOf({b(), c()}), PathsOf({a()}));
    EXPECT_DOUBLE_EQ(EnclosedArea(ToPaths(*dialog.m_pPreview)), EnclosedArea(expected1));
    EXPECT_EQ(VertexSet(ToPaths(*dialog.m_pPreview)), VertexSet(expected1));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ShapeDialogsTest, ShapesThatOnlyTouchCannotBeSubtracted)
{
    // The squares meet in the single point (10000, 10000) and share no area, which does not count
    // as overlapping.
    selection.list.AddTail(RectCurve(0, 0, 10000, 10000));
    selection.list.AddTail(RectCurve(10000, 10000, 20000, 20000));
    CPreviewGeoOpe dialog(&document, &selection.list);
    EXPECT_FALSE(dialog.OnInitDialog());
    EXPECT_EQ(Messages(), std::vector<std::string>({kNotOverlapping}));
    EXPECT_EQ(dialog.m_pPreview, nullptr);
}

TEST_F(ShapeDialogsTest, AStraightLineCannotBeUnited)
{
    selection.list.AddTail(RectCurve(0, 0, 20000, 10000));
    // The open two-point line sits in the middle of the list, so it belongs to the shapes being
    // united whichever direction is chosen. release() hands the curve over to the list.
    selection.list.AddTail(CurveOf({Path({Node(0, 0), Node(5000, 5000)}, false)}).release());
    selection.list.AddTail(RectCurve(10000, 5000, 30000, 15000));
    CPreviewGeoOpe dialog(&document, &selection.list);
    EXPECT_FALSE(dialog.OnInitDialog());
    EXPECT_EQ(Messages(), std::vector<std::string>({kStraightLine}));
}

TEST_F(ShapeDialogsTest, AFailingDirectionIsDisabledAndTheOtherShownAgain)
{
    // Direction 0 takes the crossing rectangle away from the union of a far
    // square and the first rectangle; direction 1 would take the far square
    // away from the two rectangles, which it does not cross.
    selection.list.AddTail(RectCurve(100000, 0, 110000, 10000));
    selection.list.AddTail(RectCurve(0, 0, 20000, 10000));
    selection.list.AddTail(RectCurve(10000, 5000, 30000, 15000));
    CPreviewGeoOpe dialog(&document, &selection.list);
    ASSERT_TRUE(dialog.OnInitDialog());
    // Copied by value, because changing the direction may replace the preview curve that the
    // bounds come from.
    CRect before = dialog.m_pPreview->GetBoundRect();
    EXPECT_EQ(before.right, 110000) << "the far square stays in the union";
    dialog.m_nDirection = 1;
    dialog.OnDirectionChanged();
    EXPECT_EQ(Messages(), std::vector<std::string>({kNotOverlapping}));
    EXPECT_FALSE(dialog.m_bDirectionEnabled[1]);
    EXPECT_TRUE(dialog.m_bDirectionEnabled[0]);
    // The failed choice is undone as well as disabled, so the selected direction and the preview
    // below agree again.
    EXPECT_EQ(dialog.m_nDirection, 0);
    ASSERT_NE(dialog.m_pPreview, nullptr);
    EXPECT_EQ(dialog.m_pPreview->GetBoundRect(), before);
}

TEST_F(ShapeDialogsTest, WithoutAWindowTheDialogIsCancelled)
{
    selection.list.AddTail(RectCurve(0, 0, 20000, 10000));
    selection.list.AddTail(RectCurve(10000, 5000, 30000, 15000));
    CPreviewGeoOpe subtract(&document, &selection.list);
    EXPECT_EQ(subtract.DoModal(), IDCANCEL);
    CPreviewWeed weed(&document, &selection.list, FALSE);
    EXPECT_EQ(weed.DoModal(), IDCANCEL);
}

// ---------------------------------------------------------------- the preview picture

TEST_F(ShapeDialogsTest, PreviewFitsTheObjectIntoTheInnerArea)
{
    struct Case {
        const char* name;
        // Owned by the table until the loop wraps it in a WorkObject, which frees it at the end of
        // its round.
        CDrawCurve* object;
        // The drawn points' bounds, or an empty rectangle for nothing drawn.
        CRect drawn;
    };
    // A frame of 110 x 60 at (10, 20): the inner area is (14, 24)-(114, 74).
    const CRect frame(10, 20, 120, 80);
    // The scale is the smaller of 100 / width and 50 / height, and the result is centred. The
    // square of 10000 gets min(0.01, 0.005), so it is 50 wide and starts at 14 + (100 - 50) / 2 =
    // 39. A line has no extent on one axis, so that axis must stay out of the scale or it would
    // divide by zero.
    const Case cases[] = {
        {"a 2:1 rectangle fills the width", RectCurve(0, 0, 20000, 10000), CRect(14, 24, 114, 74)},
        {"a 1:1 square fills the height, centred", RectCurve(5000, 5000, 15000, 15000), CRect(39, 24, 89, 74)},
        {"a horizontal line takes the width's scale",
         CurveOf({Path({Node(0, 0), Node(1000, 0)}, false)}).release(), CRect(14, 49, 114, 49)},
        {"a vertical line takes the height's scale",
         CurveOf({Path({Node(0, 0), Node(0, 1000)}, false)}).release(), CRect(64, 24, 64, 74)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkObject<> object(c.object);
        RecordingDC dc;
        PaintObjectPreview(&dc, frame, object.get());
        ASSERT_FALSE(dc.calls.empty());
        // The background has to come first, since a later fill would cover the outline.
        EXPECT_EQ(dc.calls[0].op, RecordingDC::Op::FillSolidRect);
        EXPECT_EQ(dc.calls[0].points, std::vector<CPoint>({frame.TopLeft(), frame.BottomRight()}));
        EXPECT_EQ(dc.calls[0].color, RGB(255, 255, 255));
        // Starts inverted so that the first point sets all four sides. If no polyline is drawn it
        // stays inverted and matches none of the expected rectangles.
        CRect drawn(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (const auto& call : dc.CallsOf(RecordingDC::Op::Polyline)) {
            EXPECT_EQ(call.pen, (LogPen{PS_SOLID, 1, RGB(0, 0, 0)}));
            for (const CPoint& p : call.points) {
                drawn.left = std::min(drawn.left, p.x);
                drawn.top = std::min(drawn.top, p.y);
                drawn.right = std::max(drawn.right, p.x);
                drawn.bottom = std::max(drawn.bottom, p.y);
            }
        }
        EXPECT_EQ(drawn, c.drawn);
    }
    // A single point has no scale on either axis: only the white frame.
    CDrawCurve point;
    // The bounds are set by hand to zero width and height, which leaves no axis to take a scale
    // from.
    point.m_rcBound = CRect(5, 5, 5, 5);
    RecordingDC dc;
    PaintObjectPreview(&dc, frame, &point);
    EXPECT_EQ(dc.calls.size(), 1u);
    RecordingDC none;
    // A null object is accepted and still gets its background.
    PaintObjectPreview(&none, frame, nullptr);
    EXPECT_EQ(none.calls.size(), 1u);
}

// ---------------------------------------------------------------- weeding

class WeedingTest : public ShapeDialogsTest {
protected:
    // Prepares the dialog without a window: defaults first, then the first preview built from
    // them. The default spaces depend on the selection's size, so fill the selection before
    // calling this.
    std::unique_ptr<CPreviewWeed> Open(BOOL originLower)
    {
        auto weed = std::make_unique<CPreviewWeed>(&document, &selection.list, originLower);
        weed->SetDefaults();
        weed->BuildPreview();
        return weed;
    }
    // Writes the first polyline as "x,y" pairs separated by spaces, so a test can check start
    // point, direction and closure in one comparison. A missing curve or an empty set gives an
    // empty string.
    static std::string FirstLine(const CDrawObject* curve)
    {
        if (curve == nullptr || curve->m_pPolylines == nullptr || curve->m_pPolylines->GetSize() == 0) return "";
        std::string out;
        for (const CPoint& p : *curve->m_pPolylines->GetAt(0))
            out += (out.empty() ? "" : " ") + std::to_string(p.x) + "," + std::to_string(p.y);
        return out;
    }
};

TEST_F(WeedingTest, TheBorderOfARectangle)
{
    selection.list.AddTail(RectCurve(0, 0, 30000, 15000));
    for (BOOL lower : {FALSE, TRUE}) {
        SCOPED_TRACE(lower);
        auto weed = Open(lower);
        // 5000 is a third of the height of 15000, and the vertical space of 10000 is a third of
        // the width of 30000.
        EXPECT_EQ(weed->m_nHorizontalSpace, 5000);
        EXPECT_EQ(weed->m_nVerticalSpace, 10000);
        EXPECT_EQ(weed->m_nMode, CPreviewWeed::kModeBorder);
        ASSERT_NE(weed->m_pPreview, nullptr);
        // The border lies 5000 outside the rectangle on all sides, so x runs from -5000 to 35000
        // and y from -5000 to 20000. Both origins run round in the same direction; the lower one
        // starts one corner further on. The first point is repeated at the end to close the path.
        EXPECT_EQ(FirstLine(weed->m_pPreview),
                  lower ? "35000,-5000 -5000,-5000 -5000,20000 35000,20000 35000,-5000"
                        : "35000,20000 35000,-5000 -5000,-5000 -5000,20000 35000,20000");
        ASSERT_EQ(weed->m_pPreview->m_outline.GetSize(), 1);
        EXPECT_TRUE(weed->m_pPreview->m_outline.GetAt(0)->IsClosedPath());
        EXPECT_EQ(weed->m_pPreview->m_pDocument, &document);
        weed->OnOK();
        // OnOK moves the preview curve into the result list, which is why m_pPreview is null
        // afterwards. The caller takes the list and deletes the curve in it.
        std::unique_ptr<CDrawObjectList> result(weed->TakeResultList());
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->GetCount(), 1);
        result->DeleteAll();
        EXPECT_EQ(weed->m_pPreview, nullptr);
    }
}

TEST_F(WeedingTest, ADesignOver3MetresOpensWithSpacesInRange)
{
    selection.list.AddTail(RectCurve(0, 0, 3200000, 3100000));
    auto weed = Open(FALSE);
    // A third of either side is more than 1,000,000 here, so both spaces are limited to the
    // maximum.
    EXPECT_EQ(weed->m_nHorizontalSpace, CPreviewWeed::kMaxSpace);
    EXPECT_EQ(weed->m_nVerticalSpace, CPreviewWeed::kMaxSpace);
    selection.list.DeleteAll();
    selection.list.AddTail(RectCurve(0, 0, 30, 60));
    weed = Open(FALSE);
    // The other end of the range: a third of the height of 60 is 20, which is raised to the
    // minimum.
    EXPECT_EQ(weed->m_nHorizontalSpace, CPreviewWeed::kMinSpace);
}

TEST_F(WeedingTest, LinesBySegmentCountAndTheTopLine)
{
    // 31 mm high with three segments: an interval of 10334.
    selection.list.AddTail(RectCurve(0, 0, 20000, 31000));
    for (BOOL lower : {FALSE, TRUE}) {
        SCOPED_TRACE(lower);
        auto weed = Open(lower);
        weed->m_bBorder = FALSE;
        weed->m_bHorizontal = TRUE;
        weed->m_nMode = CPreviewWeed::kModeLines;
        // Open has already built a preview with the border, so it has to be built again after the
        // mode changes.
        weed->BuildPreview();
        ASSERT_NE(weed->m_pPreview, nullptr);
        std::vector<int> ys;
        for (const CPolyline* line : *weed->m_pPreview->m_pPolylines) {
            ASSERT_EQ(line->GetSize(), 2);
            EXPECT_EQ(line->GetAt(0).y, line->GetAt(1).y);
            ys.push_back(line->GetAt(0).y);
        }
        // From the bottom upwards with the origin at the upper side; from the
        // top downwards otherwise, where the first line lies on the very top
        // of the design and is dropped.
        EXPECT_EQ(ys, lower ? std::vector<int>({10334, 20668}) : std::vector<int>({20666, 10332}));
        // Runs the generator alone with the same shape and interval. It does produce a line at 0,
        // so that line is left out by the dialog's own step and not by the generator.
        if (lower) {
            CHatchLineGenerator generator;
            generator.SetShape(*selection.list.GetHeadObject()->m_pPolylines);
            generator.spacing = 10334;
            generator.zigzag = 1;
            CPolyPolyline all;
            generator.Generate(&all);
            ASSERT_GT(all.GetSize(), 0);
            EXPECT_EQ(all.GetAt(0)->GetAt(0).y, 0) << "the generator's own first line";
        }
    }
}

TEST_F(WeedingTest, TheRubberBandIsRebuiltOnlyWhenStale)
{
    // A square with a notch cut into its right side. A band stretched round it leaves the outline
    // only across the mouth of the notch, from (10000, 10000) to (10000, 0), and that stretch is
    // the single bridge.
    selection.list.AddTail(PolygonCurve({{0, 0}, {0, 10000}, {10000, 10000}, {4000, 7000}, {4000, 3000}, {10000, 0}}));
    auto weed = Open(FALSE);
    weed->m_bRubberBand = TRUE;
    weed->m_nMode = CPreviewWeed::kModeBorder | CPreviewWeed::kModeRubberBand;
    // Turning the band on is not enough: BuildPreview makes it when this flag is set, and clears
    // the flag afterwards.
    weed->m_bRubberBandStale = TRUE;
    weed->BuildPreview();
    const CDrawCurve* bridges = weed->m_pBandBridges;
    ASSERT_NE(bridges, nullptr);
    EXPECT_EQ(FirstLine(bridges), "10000,10000 10000,0");
    EXPECT_FALSE(weed->m_bRubberBandStale);
    // The border followed by the bridge.
    EXPECT_EQ(weed->m_pPreview->m_outline.GetSize(), 2);
    // Border and line changes reuse the band: a shape added meanwhile is not
    // taken in until the band is marked stale.
    selection.list.AddTail(RectCurve(20000, 0, 30000, 10000));
    weed->m_nBorderOffset = 2000;
    weed->m_bHorizontal = TRUE;
    weed->m_nMode |= CPreviewWeed::kModeLines;
    weed->BuildPreview();
    // The same pointer as before, so the band was kept and not replaced by an equal one.
    EXPECT_EQ(weed->m_pBandBridges, bridges);
    ASSERT_NE(weed->m_pBandOutlines, nullptr);
    ASSERT_NE(weed->m_pBandOutlines->m_pPolylines, nullptr);
    EXPECT_EQ(weed->m_pBandOutlines->m_pPolylines->GetBoundRect().right, 10000);
    // Marked stale, it is made again, now round both shapes.
    weed->m_bRubberBandStale = TRUE;
    weed->BuildPreview();
    // Checked against null and not against the old pointer, because a new curve may be given the
    // address of the freed one. The wider bounds below are what prove the rebuild.
    EXPECT_NE(weed->m_pBandBridges, nullptr);
    EXPECT_FALSE(weed->m_bRubberBandStale);
    ASSERT_NE(weed->m_pBandOutlines, nullptr);
    ASSERT_NE(weed->m_pBandOutlines->m_pPolylines, nullptr);
    EXPECT_EQ(weed->m_pBandOutlines->m_pPolylines->GetBoundRect().right, 30000);
    // Releases both band curves and clears their pointers.
    weed->OnDestroy();
    EXPECT_EQ(weed->m_pBandBridges, nullptr);
    EXPECT_EQ(weed->m_pBandOutlines, nullptr);
}

TEST_F(WeedingTest, RubberBandKinds)
{
    // Two squares: large goes round both (one band), small and natural
    // round each (two bands).
    selection.list.AddTail(RectCurve(0, 0, 10000, 10000));
    selection.list.AddTail(RectCurve(20000, 2000, 30000, 12000));
    for (int kind : {CPreviewWeed::kBandLarge, CPreviewWeed::kBandSmall, CPreviewWeed::kBandNatural}) {
        SCOPED_TRACE(kind);
        auto weed = Open(FALSE);
        weed->m_nBandKind = kind;
        // Called directly, so neither the mode nor the stale flag has to be set first.
        weed->RebuildRubberBand();
        ASSERT_NE(weed->m_pBandOutlines, nullptr);
        EXPECT_EQ(weed->m_pBandOutlines->m_outline.GetSize(), kind == CPreviewWeed::kBandLarge ? 1 : 2);
        // Bridges arise where the band crosses the gap between x = 10000 and 20000. Bands round
        // one square each have none, yet the bridge curve must still exist, only empty.
        EXPECT_EQ(weed->m_pBandBridges->m_outline.GetSize() > 0, kind == CPreviewWeed::kBandLarge);
        EXPECT_EQ(weed->m_pBandOutlines->m_pDocument, &document);
    }
}

TEST_F(WeedingTest, NothingCheckedGivesNoCurve)
{
    selection.list.AddTail(RectCurve(0, 0, 30000, 15000));
    auto weed = Open(FALSE);
    weed->m_nMode = 0;
    weed->BuildPreview();
    EXPECT_EQ(weed->m_pPreview, nullptr);
    // Accepting without a preview has to give an empty list, not a null one, so the caller can
    // handle both outcomes alike.
    weed->OnOK();
    std::unique_ptr<CDrawObjectList> result(weed->TakeResultList());
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->IsEmpty());
    // The preview still shows the shapes.
    RecordingDC dc;
    // Set by hand, as there is no window here to supply the area.
    weed->m_rcPreview = CRect(0, 0, 110, 60);
    weed->PaintPreview(&dc);
    EXPECT_FALSE(dc.CallsOf(RecordingDC::Op::Polyline).empty());
}

}  // namespace
