/*
 * Checks that a frame laid over a group of curves and the members under it stay in step. The
 * fixture puts two squares on a page; Group gives them a common id and builds the frame, or a test
 * makes a temporary frame over a plain selection. A test then drives the frame, or a member that
 * passes the call on to it, and reads the outcome from both sides. Frame and members find each
 * other through the document's page and the view's selection.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../ArchiveTestUtil.h"
#include "PageTestSupport.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "platform/RecordingDC.h"

namespace {

// A curve that says it is a picture.
class CPictureStandIn : public CDrawCurve {
public:
    explicit CPictureStandIn(const CPolyPolyline& set) : CDrawCurve(set) {}
    BOOL IsPicture() const override { return TRUE; }
};

// Two 1000 x 1000 squares side by side, 1000 apart, grouped on the current
// page with a frame over them.
class DrawGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawGlobals();
        RegisterDrawingClasses();
        doc.page = &page;
        doc.view = &view;
        a = Put(NewBox(0, 0, 1000, 1000));
        b = Put(NewBox(2000, 0, 3000, 1000));
    }
    void TearDown() override { ResetDrawGlobals(); }

    CDrawCurve* Put(CDrawCurve* c)
    {
        c->m_pDocument = &doc;
        page.AddObject(c, TRUE);
        return c;
    }

    // Groups the given objects and puts their frame in front.
    CDrawGroup* Group(std::initializer_list<CDrawObject*> objects)
    {
        // On the heap because the frame takes the list over; the objects in it stay on the page.
        auto* members = new CDrawObjectList;
        for (CDrawObject* o : objects) members->AddTail(o);
        // Has to run before the frame is built, since the frame takes its id from its members. On
        // a page without groups that id is 1.
        members->MakeGroup(&doc, FALSE, 0);
        auto* frame = new CDrawGroup(members, &doc);
        page.AddObject(frame, FALSE);
        return frame;
    }

    // Sets both halves of a selection, the view's list and the object's flag. The view looks for a
    // group's frame in that list, so include the frame when members have to find it.
    void Select(std::initializer_list<CDrawObject*> objects)
    {
        for (CDrawObject* o : objects) {
            view.selection.AddTail(o);
            o->SetSelected(TRUE);
        }
    }

    // Fields are destroyed in reverse order: the page goes first, while document and view still
    // exist.
    CPageView view;
    CPageDocument doc;
    CDrawPage page{100000, 100000};
    CDrawCurve* a = nullptr;
    CDrawCurve* b = nullptr;
};

TEST_F(DrawGroupTest, FrameFitsItsMembers)
{
    CDrawGroup* frame = Group({a, b});
    EXPECT_EQ(frame->GetGroupId(), 1);
    EXPECT_EQ(frame->m_nSelectionMode, 1);
    EXPECT_EQ(frame->m_rcBound, CRect(0, 0, 3000, 1000));
    EXPECT_EQ(frame->m_rcPolyBounds, frame->m_rcBound);
    EXPECT_EQ(frame->m_rcLocal, CRect(0, 0, 3000, 1000));
    EXPECT_EQ(frame->m_ptTranslation, CPoint(1500, 500));
    EXPECT_EQ(frame->m_ptHandles[3], CPoint(3000, 1000));
    EXPECT_FALSE(frame->IsEmpty());
    EXPECT_EQ(frame->Clone(), nullptr);
}

TEST_F(DrawGroupTest, TemporaryFrameOnlyMeasuresTheSelection)
{
    CDrawObjectList selection;
    selection.AddTail(a);
    selection.AddTail(b);
    {
        // The last argument makes the frame borrow the caller's list, so the end of the inner
        // block destroys only the frame.
        CDrawGroup frame(&selection, &doc, TRUE);
        EXPECT_EQ(frame.m_rcBound, CRect(0, 0, 3000, 1000));
        EXPECT_TRUE(frame.m_bListNotOwned);
        // Without a document the frame's destruction does not ask doc to detach it.
        frame.m_pDocument = nullptr;
    }
    // The list still belongs to the caller.
    EXPECT_EQ(selection.GetCount(), 2);
}

TEST_F(DrawGroupTest, HandleCountByModeAndMembers)
{
    CDrawGroup* frame = Group({a, b});
    struct Case {
        int mode;
        int plain;
    };
    // The plain counts hold for members without angle or slant. One member with either gives 4 in
    // each mode, even in mode 0, which otherwise has no handles.
    const Case cases[] = {{0, 0}, {1, 8}, {2, 4}, {3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frame->SetMembersSelectionMode(c.mode);
        EXPECT_EQ(frame->GetHandleCount(), c.plain);
        a->m_nMemberAngle = 30;
        EXPECT_EQ(frame->GetHandleCount(), 4);
        a->m_nMemberAngle = 0;
        b->m_nSlant = 10;
        EXPECT_EQ(frame->GetHandleCount(), 4);
        b->m_nSlant = 0;
    }
    CPolyPolyline set;
    set.Add(new CPolyline(PolylineOf({{0, 2000}, {500, 2000}, {500, 2500}, {0, 2000}})));
    auto* picture = new CPictureStandIn(set);
    Put(picture);
    // Goes straight into the member list. With a and b alone mode 1 gives 8 handles, so the 4
    // below comes from the picture.
    frame->m_pMembers->AddTail(picture);
    frame->SetMembersSelectionMode(1);
    EXPECT_EQ(frame->GetHandleCount(), 4);
}

TEST_F(DrawGroupTest, ResizeReachesEveryMember)
{
    CDrawGroup* frame = Group({a, b});
    frame->SetMembersSelectionMode(1);
    CPoint start;
    frame->BeginDrag(start, 3, 0, 0);
    // Handle 3 starts at (3000, 1000) and the corner (0, 0) stays fixed, so the factors are 6000 /
    // 3000 and 2000 / 1000. b's left edge goes from 2000 to 4000.
    EXPECT_TRUE(frame->DragHandle(3, 6000, 2000, 0));
    EXPECT_EQ(a->m_rcPolyBounds, CRect(0, 0, 2000, 2000));
    EXPECT_EQ(b->m_rcPolyBounds, CRect(4000, 0, 6000, 2000));
    EXPECT_DOUBLE_EQ(frame->m_dFrameScaleX, 2.0);
    EXPECT_DOUBLE_EQ(frame->m_dFrameScaleY, 2.0);
    EXPECT_EQ(frame->m_rcBound, CRect(0, 0, 6000, 2000));
    EXPECT_EQ(frame->m_rcPolyBounds, frame->m_rcBound);
}

TEST_F(DrawGroupTest, MembersTakeDragsAndHitsToTheirFrame)
{
    CDrawGroup* frame = Group({a, b});
    frame->SetMembersSelectionMode(1);
    Select({a, b, frame});
    // a's own corner lies at (1000, 1000); the point hit here is the corner of the frame.
    EXPECT_EQ(a->HitTestHandle(3000, 1000, &view), 3);
    EXPECT_EQ(frame->HitTestHandle(3000, 1000, &view), 3);
    EXPECT_TRUE(b->DragHandle(6, 6000, 500, 0));
    // The edge handle stretches the width only.
    EXPECT_EQ(b->m_rcPolyBounds, CRect(4000, 0, 6000, 1000));
    EXPECT_EQ(a->m_rcPolyBounds, CRect(0, 0, 2000, 1000));
}

TEST_F(DrawGroupTest, FrameStopsGrowingAtOneMetre)
{
    CDrawGroup* frame = Group({a, b});
    frame->SetMembersSelectionMode(1);
    CPoint start;
    frame->BeginDrag(start, 3, 0, 0);
    // Asks for a width of 5000000 and gets 1000000, a factor of about 333.3 on 3000. The tolerance
    // of 1 leaves room for rounding to whole units.
    frame->DragHandle(3, 5000000, 1000, 0);
    EXPECT_NEAR(frame->m_rcBound.Width(), 1000000, 1);
    EXPECT_NEAR(b->m_rcPolyBounds.right, 1000000, 1);
    // The other way the limit holds with the sign of the request.
    frame->DragHandle(1, -4000000, 0, 0);
    EXPECT_NEAR(frame->m_rcBound.Width(), 1000000, 1);
}

TEST_F(DrawGroupTest, GroupWithRotatedMemberCannotBeFlipped)
{
    CDrawGroup* frame = Group({a, b});
    frame->SetMembersSelectionMode(1);
    a->m_nMemberAngle = 30;
    CPoint start;
    frame->BeginDrag(start, 3, 0, 0);
    // Across the fixed corner: the extent falls back to the current one.
    frame->DragHandle(3, -3000, -1000, 0);
    // Following the drag would take a factor of -1 on both axes. The factor is 1 instead, so
    // neither square changes.
    EXPECT_EQ(a->m_rcPolyBounds, CRect(0, 0, 1000, 1000));
    EXPECT_EQ(b->m_rcPolyBounds, CRect(2000, 0, 3000, 1000));
    EXPECT_GT(frame->m_dScaleX, 0);
    EXPECT_GT(frame->m_dScaleY, 0);
}

TEST_F(DrawGroupTest, RotationDragTurnsMembersAboutTheFrameCentre)
{
    CDrawGroup* frame = Group({a, b});
    frame->SetMembersSelectionMode(2);
    // Handle 2 (top right) dragged straight up from the centre turns by 90 - atan(1000/3000).
    ASSERT_TRUE(frame->DragHandle(2, 1500, -10000, 0));
    // Read back from the frame, so the checks below hold however the angle of about 71.6 degrees
    // is rounded.
    const int r = frame->m_nGroupRotation;
    EXPECT_NE(r, 0);
    EXPECT_EQ(frame->m_nRotation, r);
    for (CDrawCurve* m : {a, b}) {
        EXPECT_EQ(m->m_nRotation, r);
        EXPECT_EQ(m->m_nGroupRotation, r);
    }
    // The members' centres keep their distance from the frame centre.
    const double da = std::hypot(a->m_ptHandles[0].x - 1500.0, a->m_ptHandles[0].y - 500.0);
    EXPECT_NEAR(da, 1000.0, 2.0);
    // a's centre turned by r about the centre (S = -sin, C = cos).
    const double e = r * kObjectDegToRad;
    // The offset (-1000, 0) turns into (-1000 C, -1000 S), and S = -sin makes the y part positive.
    EXPECT_NEAR(a->m_ptHandles[0].x, 1500 - 1000 * std::cos(e), 2.0);
    EXPECT_NEAR(a->m_ptHandles[0].y, 500 + 1000 * std::sin(e), 2.0);
}

TEST_F(DrawGroupTest, PaneRotationOfOneGroupTurnsByTheDifference)
{
    CDrawGroup* frame = Group({a, b});
    // Written straight into the fields, so no square moves; 10 is just the number the turn starts
    // from.
    frame->m_nRotation = 10;
    a->m_nRotation = 10;
    b->m_nRotation = 10;
    Select({frame, a, b});
    frame->SetFrameRotation(30);
    EXPECT_EQ(doc.listBrackets, 1);
    EXPECT_EQ(doc.openBrackets, 0);
    for (CDrawCurve* m : {a, b}) {
        EXPECT_EQ(m->m_nRotation, 30);
        // MakeGroup left the group rotation at 0, so this is the frame's new angle itself, while
        // m_nRotation grew by the difference, 10 + 20.
        EXPECT_EQ(m->m_nGroupRotation, 30);
    }
    // a's centre (-1000, 0) from the frame centre, turned by 20 degrees.
    const double e = 20 * kObjectDegToRad;
    // The expected offset is cut to whole units first: -939.69 becomes -939 and 342.02 becomes
    // 342, so the centre is near (561, 842).
    EXPECT_NEAR(a->m_ptHandles[0].x, 1500 + std::trunc(-1000 * std::cos(e)), 1.0);
    EXPECT_NEAR(a->m_ptHandles[0].y, 500 + std::trunc(1000 * std::sin(e)), 1.0);
}

TEST_F(DrawGroupTest, PaneRotationOfLooseObjectsTurnsByTheAngle)
{
    Select({a, b});
    CDrawGroup frame(&view.selection, &doc, TRUE);
    frame.SetFrameRotation(200);
    // Folded into -180 ... 180; loose objects get no group rotation.
    EXPECT_EQ(a->m_nRotation, -160);
    EXPECT_EQ(a->m_nGroupRotation, 0);
    frame.m_pDocument = nullptr;
}

TEST_F(DrawGroupTest, PaneSizeScalesOffsetsAndSizes)
{
    CDrawGroup* frame = Group({a, b});
    Select({a, b, frame});
    // Unlike a drag, this keeps the frame's centre at (1500, 500). a's centre lies 1000 to the
    // left of it; doubled to 2000, that puts it at x = -500, and the doubled side of 2000 reaches
    // from -1500 to 500.
    frame->SetFrameSize(6000, 2000);
    EXPECT_EQ(doc.listBrackets, 1);
    EXPECT_EQ(doc.openBrackets, 0);
    EXPECT_EQ(a->m_rcPolyBounds, CRect(-1500, -500, 500, 1500));
    EXPECT_EQ(b->m_rcPolyBounds, CRect(2500, -500, 4500, 1500));
    // The frame in the selection was fitted again.
    EXPECT_EQ(frame->m_rcBound, CRect(-1500, -500, 4500, 1500));
}

TEST_F(DrawGroupTest, FrameWithoutHeightKeepsThatAxis)
{
    CDrawCurve* l1 = Put(NewLine({{0, 0}, {1000, 0}}));
    CDrawCurve* l2 = Put(NewLine({{2000, 0}, {3000, 0}}));
    CDrawGroup* frame = Group({l1, l2});
    ASSERT_EQ(frame->m_rcBound.Height(), 0);
    Select({l1, l2, frame});
    // A height of 500 over one of 0 gives no factor, so y stays while x doubles about the centre
    // 1500.
    frame->SetFrameSize(6000, 500);
    EXPECT_EQ(l1->m_rcPolyBounds, CRect(-1500, 0, 500, 0));
    EXPECT_EQ(l2->m_rcPolyBounds, CRect(2500, 0, 4500, 0));

    // A drag and a rotation of such a frame stay finite as well.
    frame->SetMembersSelectionMode(1);
    CPoint start;
    frame->BeginDrag(start, 3, 0, 0);
    frame->DragHandle(3, 9000, 700, 0);
    EXPECT_EQ(l1->m_rcPolyBounds.top, 0);
    EXPECT_EQ(l1->m_rcPolyBounds.bottom, 0);
    frame->SetFrameRotation(90);
    EXPECT_EQ(l1->m_nRotation, 90);
}

TEST_F(DrawGroupTest, RecordRoundTripsAndFindsItsMembers)
{
    CDrawGroup* frame = Group({a, b});
    frame->m_dFrameScaleX = 1.5;
    frame->m_dFrameScaleY = 0.25;
    const std::vector<BYTE> bytes = StoreRecord(*frame);
    // Behind the first 125 bytes the frame adds two doubles and a 4 byte flag, 8 + 8 + 4 = 20. The
    // member list is not among them.
    ASSERT_EQ(bytes.size(), 125u + 20u);
    double fx, fy;
    std::int32_t notOwned;
    std::memcpy(&fx, &bytes[125], 8);
    std::memcpy(&fy, &bytes[133], 8);
    std::memcpy(&notOwned, &bytes[141], 4);
    EXPECT_EQ(fx, 1.5);
    EXPECT_EQ(fy, 0.25);
    EXPECT_EQ(notOwned, 0);

    CDrawGroup loaded;
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        // Gives the archive its document. Through it the frame gets m_pDocument and finds the
        // objects on the page that carry its id.
        CArchiveDocumentScope scope(ar, &doc);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.m_pDocument, &doc);
    EXPECT_EQ(loaded.GetGroupId(), 1);
    EXPECT_EQ(loaded.m_dFrameScaleX, 1.5);
    ASSERT_NE(loaded.m_pMembers, nullptr);
    EXPECT_EQ(Members(*loaded.m_pMembers), (std::vector<CDrawObject*>{a, b}));
    EXPECT_EQ(loaded.m_rcPolyBounds, loaded.m_rcBound);
    EXPECT_EQ(StoreRecord(loaded), bytes);
    loaded.m_pDocument = nullptr;
}

TEST_F(DrawGroupTest, FrameStoredBeforeItsMembersGetsThemAfterTheRebuild)
{
    CDrawGroup* frame = Group({a, b});
    // The frame was added at the front, so it is read back before its members exist.
    ASSERT_EQ(page.m_objects.GetHeadObject(), frame);
    const std::vector<BYTE> bytes = StoreRecord(page);

    CPageDocument other;
    CDrawPage loaded;
    other.page = &loaded;
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CArchiveDocumentScope scope(ar, &other);
        loaded.Serialize(ar);
    }
    ASSERT_EQ(loaded.m_objects.GetCount(), 3);
    auto* loadedFrame = static_cast<CDrawGroup*>(loaded.m_objects.GetHeadObject());
    ASSERT_TRUE(loadedFrame->IsKindOf(RUNTIME_CLASS(CDrawGroup)));
    EXPECT_TRUE(loadedFrame->m_pMembers == nullptr || loadedFrame->m_pMembers->IsEmpty());
    // Ids are per page, so the rebuild looks at the frame's own page even
    // when the document shows another one.
    other.page = &page;
    loaded.RebuildGroupFrames();
    ASSERT_NE(loadedFrame->m_pMembers, nullptr);
    EXPECT_EQ(loadedFrame->m_pMembers->GetCount(), 2);
    // The fixture's page holds a and b under the same id 1, so a search through the document's
    // page would have returned a.
    EXPECT_NE(loadedFrame->m_pMembers->GetHeadObject(), a);
    other.page = nullptr;
}

TEST_F(DrawGroupTest, PastedGroupTakesAFreshId)
{
    Group({a, b});
    // Clones of the group, as a paste brings them, with the same id.
    CDrawObjectList pasted;
    CDrawCurve* ca = Put(NewBox(0, 5000, 100, 5100));
    CDrawCurve* cb = Put(NewBox(200, 5000, 300, 5100));
    ca->m_nGroupId = 1;
    cb->m_nGroupId = 1;
    pasted.AddTail(ca);
    pasted.AddTail(cb);
    auto* copy = new CDrawGroup;
    copy->m_pDocument = &doc;
    copy->m_nGroupId = 1;
    pasted.AddTail(copy);
    page.AddObject(copy, FALSE);

    CDrawObjectList taken;
    // Stands for objects that already have a group. a carries id 1, so the copy must move on to 2.
    taken.AddTail(a);
    EXPECT_EQ(copy->GatherMembers(&pasted, 0, &taken), 2);
    EXPECT_EQ(copy->GetGroupId(), 2);
    EXPECT_EQ(ca->GetGroupId(), 2);
    EXPECT_EQ(cb->GetGroupId(), 2);
    EXPECT_EQ(ca->m_nGroupPosition, 1);
    EXPECT_EQ(cb->m_nGroupPosition, 3);
    EXPECT_EQ(a->GetGroupId(), 1);
    EXPECT_EQ(taken.GetCount(), 3);
}

TEST_F(DrawGroupTest, MoveMembersAndSelectionModes)
{
    CDrawGroup* frame = Group({a, b});
    frame->MoveMembers(100, -50);
    EXPECT_EQ(a->m_rcPolyBounds, CRect(100, -50, 1100, 950));
    frame->SetMembersSelectionMode(2);
    EXPECT_EQ(a->m_nSelectionMode, 2);
    // Called on the frame, this changes the frame alone; SetMembersSelectionMode reaches the
    // members as well.
    frame->SetSelectionMode(3, 0);
    EXPECT_EQ(frame->m_nSelectionMode, 3);
    EXPECT_EQ(b->m_nSelectionMode, 2);
}

TEST_F(DrawGroupTest, HandleGlyphsByMode)
{
    CDrawGroup* frame = Group({a, b});
    struct Case {
        int mode;
        size_t polygons, ellipses, boxes;
    };
    // Mode 2 puts circles on all four corners and no slant diamond; boxes
    // only in mode 3, centre included.
    const Case cases[] = {{0, 0, 0, 0}, {1, 8, 0, 0}, {2, 0, 4, 0}, {3, 0, 0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        frame->SetMembersSelectionMode(c.mode);
        RecordingDC dc;
        frame->DrawHandles(&dc, &view);
        size_t polygons = 0, ellipses = 0;
        // Polygons and circles are drawn on a memory context and then copied, so they are counted
        // by their copies. Boxes go to the target directly as PatBlt calls.
        for (const RecordingDC::Call& blit : dc.CallsOf(RecordingDC::Op::BitBlt)) {
            // The glyph of a copy is the last shape drawn on the memory context.
            ASSERT_FALSE(blit.sourceCalls.empty());
            const RecordingDC::Op last = blit.sourceCalls.back().op;
            polygons += last == RecordingDC::Op::Polygon;
            ellipses += last == RecordingDC::Op::Ellipse;
        }
        EXPECT_EQ(polygons, c.polygons);
        EXPECT_EQ(ellipses, c.ellipses);
        EXPECT_EQ(dc.CallsOf(RecordingDC::Op::PatBlt).size(), c.boxes);
    }
}

}  // namespace
