/*
 * Checks the list of drawing objects: grouping and group lookup, bounds and order, cloning,
 * deletion, perforation, conversion to curves and the stored record. A list holds bare pointers
 * and deletes objects only when told to, so each test has to settle who owns what. Objects added
 * with OnPage are left to the page, others sit in a unique_ptr or are freed through DeleteAll.
 * Lookups by group id go through the document to its current page, which is why those tests fill
 * the page first.
 */
#include <climits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../ArchiveTestUtil.h"
#include "PageTestSupport.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawRect.h"
#include "geometry/GeoPolyPolyline.h"
#include "platform/Exception.h"

namespace {

// A document whose current page holds the objects the test adds.
class DrawObjectListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawGlobals();
        RegisterDrawingClasses();
        doc.page = &page;
        doc.view = &view;
    }
    void TearDown() override { ResetDrawGlobals(); }

    // Adds at the back of the page (so the page order is the call order).
    CDrawCurve* OnPage(CDrawCurve* c, int groupId = 0)
    {
        // Document and id are written directly, without MakeGroup, so a test can pick the id it
        // needs. Id 0 means the object is in no group.
        c->m_pDocument = &doc;
        c->m_nGroupId = groupId;
        page.AddObject(c, TRUE);
        return c;
    }

    CPageView view;
    CPageDocument doc;
    CDrawPage page{100000, 100000};
};

// ---------------------------------------------------------------- grouping

TEST_F(DrawObjectListTest, NextGroupIdIsOneAboveTheLargest)
{
    // Without a document, or with an empty page, the count starts at 0, which makes the first id
    // 1.
    EXPECT_EQ(GetNextGroupId(nullptr), 1);
    EXPECT_EQ(GetNextGroupId(&doc), 1);
    OnPage(NewBox(0, 0, 10, 10), 0);
    EXPECT_EQ(GetNextGroupId(&doc), 1);
    // Free ids below the largest are not reused.
    OnPage(NewBox(0, 0, 10, 10), 7);
    OnPage(NewBox(0, 0, 10, 10), 3);
    EXPECT_EQ(GetNextGroupId(&doc), 8);
    // A page that used up the ids cannot overflow into negative ones.
    OnPage(NewBox(0, 0, 10, 10), INT_MAX);
    // One above INT_MAX does not fit an int, so the result stays at the top value.
    EXPECT_EQ(GetNextGroupId(&doc), INT_MAX);
}

TEST_F(DrawObjectListTest, MakeGroupSetsIdsPositionsAndMemberAngles)
{
    // The largest id on the page is 4, so a new group gets 5. The objects grouped below never go
    // on the page, which keeps it 5 for each case.
    OnPage(NewBox(0, 0, 10, 10), 4);
    struct Case {
        const char* name;
        int members;
        BOOL addOffset;
        int offset;
        // Position 1 marks the first member, 3 the last and 2 those between. A single member
        // counts as the first.
        std::vector<int> positions;
        int id;
    };
    const Case cases[] = {
        {"single member is first", 1, FALSE, 0, {1}, 5},
        {"two members", 2, FALSE, 0, {1, 3}, 5},
        {"three members", 3, FALSE, 0, {1, 2, 3}, 5},
        {"offset added", 2, TRUE, 10, {1, 3}, 15},
        {"offset ignored without flag", 2, FALSE, 10, {1, 3}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CDrawCurve>> objects;
        CDrawObjectList list;
        for (int i = 0; i < c.members; ++i) {
            objects.emplace_back(NewBox(0, 0, 10, 10));
            objects.back()->SetRotation(10 * (i + 1), nullptr);
            // A leftover value, to show that grouping sets the group rotation back to 0 while the
            // object's own rotation is kept as its member angle.
            objects.back()->m_nGroupRotation = 99;
            list.AddTail(objects.back().get());
        }
        // The offset counts only with the flag set: 5 + 10 = 15, and otherwise plain 5.
        list.MakeGroup(&doc, c.addOffset, c.offset);
        for (int i = 0; i < c.members; ++i) {
            EXPECT_EQ(objects[i]->m_nGroupId, c.id);
            EXPECT_EQ(objects[i]->m_nGroupPosition, c.positions[i]);
            EXPECT_EQ(objects[i]->m_nMemberAngle, 10 * (i + 1));
            EXPECT_EQ(objects[i]->m_nGroupRotation, 0);
        }
    }
}

TEST_F(DrawObjectListTest, GroupMembersComeFromTheCurrentPageWithoutFrames)
{
    CDrawCurve* a = OnPage(NewBox(0, 0, 10, 10), 2);
    OnPage(NewBox(0, 0, 10, 10), 1);
    CDrawCurve* c = OnPage(NewBox(0, 0, 10, 10), 2);
    auto* members = new CDrawObjectList;
    members->AddTail(a);
    // The frame takes id 2 from a, so it matches the search by id and has to be left out for being
    // a frame.
    auto* frame = new CDrawGroup(members, &doc);
    page.AddObject(frame, FALSE);

    // The list is new and belongs to the caller; the objects in it still belong to the page.
    std::unique_ptr<CDrawObjectList> got(c->GetGroupMembers());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(Members(*got), (std::vector<CDrawObject*>{a, c}));

    CDrawCurve* loose = OnPage(NewBox(0, 0, 10, 10), 0);
    EXPECT_EQ(loose->GetGroupMembers(), nullptr);
    // An id that nothing on the page carries.
    CDrawCurve stray;
    stray.m_pDocument = &doc;
    // The object itself is not on the page, so it is not found either, and the result is null
    // instead of an empty list.
    stray.m_nGroupId = 9;
    EXPECT_EQ(stray.GetGroupMembers(), nullptr);
    // Cleared before the local object is destroyed, so that doc is not asked to detach it.
    stray.m_pDocument = nullptr;
    // Without a document there is no page to look at.
    std::unique_ptr<CDrawCurve> alone(NewBox(0, 0, 10, 10));
    alone->m_nGroupId = 2;
    EXPECT_EQ(alone->GetGroupMembers(), nullptr);
}

TEST_F(DrawObjectListTest, GroupsAndFindGroup)
{
    CDrawCurve* a = OnPage(NewBox(0, 0, 10, 10), 2);
    CDrawCurve* b = OnPage(NewBox(20, 0, 30, 10), 5);
    auto* la = new CDrawObjectList;
    la->AddTail(a);
    auto* lb = new CDrawObjectList;
    lb->AddTail(b);
    auto* fa = new CDrawGroup(la, &doc);
    auto* fb = new CDrawGroup(lb, &doc);
    page.AddObject(fa, FALSE);
    page.AddObject(fb, FALSE);

    CDrawObjectList selection;
    selection.AddTail(a);
    // No frame in the list gives null, not an empty list. a carries id 2, but a member does not
    // count as the frame of its group.
    EXPECT_EQ(selection.GetGroups(), nullptr);
    EXPECT_EQ(selection.FindGroup(2), nullptr);
    selection.AddTail(fa);
    selection.AddTail(b);
    selection.AddTail(fb);
    std::unique_ptr<CDrawObjectList> groups(selection.GetGroups());
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(Members(*groups), (std::vector<CDrawObject*>{fa, fb}));
    EXPECT_EQ(selection.FindGroup(2), fa);
    EXPECT_EQ(selection.FindGroup(5), fb);
    EXPECT_EQ(selection.FindGroup(3), nullptr);

    // The view serves a member's frame from its selection.
    view.selection.AddTail(fb);
    EXPECT_EQ(view.FindGroupFrame(5), fb);
    // fa is on the page but not in the view's selection, so it is not found.
    EXPECT_EQ(view.FindGroupFrame(2), nullptr);
}

TEST_F(DrawObjectListTest, SortedByGroupIdIsStableBackToFront)
{
    std::vector<std::unique_ptr<CDrawCurve>> o;
    const int ids[] = {3, 0, 1, 3, 0};
    CDrawObjectList list;
    for (int id : ids) {
        o.emplace_back(NewBox(0, 0, 10, 10));
        o.back()->m_nGroupId = id;
        list.AddTail(o.back().get());
    }
    std::unique_ptr<CDrawObjectList> sorted(list.SortedByGroupId());
    // Lower ids come first, and equal ids stand in reverse list order because the source is read
    // from its tail. For ids 3, 0, 1, 3, 0 the two zeros come out as o[4], o[1] and the two threes
    // as o[3], o[0].
    EXPECT_EQ(Members(*sorted),
              (std::vector<CDrawObject*>{o[4].get(), o[1].get(), o[2].get(), o[3].get(), o[0].get()}));
    EXPECT_EQ(list.GetCount(), 5);
}

// ---------------------------------------------------------------- bounds and order

TEST_F(DrawObjectListTest, BoundRectOfEmptyPointAndShapes)
{
    CDrawObjectList list;
    CRect r;
    list.GetBoundRect(r);
    // An empty list leaves the inverted extremes, so a caller has to check for them before using
    // the rectangle.
    EXPECT_EQ(r, CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN));

    std::unique_ptr<CDrawCurve> dot(NewBox(0, 0, 10, 10));
    dot->m_rcPolyBounds = CRect(500, 600, 500, 600);
    list.AddTail(dot.get());
    list.GetBoundRect(r);
    // Bounds that shrink to a single point are reported as zeros, not as (500, 600).
    EXPECT_EQ(r, CRect(0, 0, 0, 0));

    std::unique_ptr<CDrawCurve> box(NewBox(100, 200, 300, 400));
    std::unique_ptr<CDrawCurve> flipped(NewBox(-50, 0, 10, 10));
    // Inverted bounds count as their normalised form.
    flipped->m_rcPolyBounds = CRect(10, 10, -50, 0);
    list.AddTail(box.get());
    list.AddTail(flipped.get());
    list.GetBoundRect(r);
    // Among other shapes the point does count: right 500 and bottom 600 come from it, left -50 and
    // top 0 from the flipped box.
    EXPECT_EQ(r, CRect(-50, 0, 500, 600));
}

TEST_F(DrawObjectListTest, SortInPageOrder)
{
    CDrawCurve* a = OnPage(NewBox(0, 0, 10, 10));
    CDrawCurve* b = OnPage(NewBox(0, 0, 10, 10));
    CDrawCurve* c = OnPage(NewBox(0, 0, 10, 10));
    std::unique_ptr<CDrawCurve> clone(NewBox(0, 0, 10, 10));

    CDrawObjectList list;
    list.AddTail(clone.get());
    list.AddTail(c);
    list.AddTail(a);
    list.SortInPageOrder(&doc);
    // The clone is dropped because it is not on the page, and b is not added because it was not in
    // the list.
    EXPECT_EQ(Members(list), (std::vector<CDrawObject*>{a, c}));

    // Nothing on the page: the list stays, clones and all.
    CDrawObjectList clones;
    clones.AddTail(clone.get());
    clones.SortInPageOrder(&doc);
    EXPECT_EQ(Members(clones), (std::vector<CDrawObject*>{clone.get()}));
    // No document: nothing happens.
    CDrawObjectList other;
    other.AddTail(b);
    other.AddTail(clone.get());
    other.SortInPageOrder(nullptr);
    EXPECT_EQ(Members(other), (std::vector<CDrawObject*>{b, clone.get()}));
}

// ---------------------------------------------------------------- copies and deletion

TEST_F(DrawObjectListTest, AppendClonesStopsAtAFrame)
{
    CDrawCurve* a = OnPage(NewBox(0, 0, 10, 10), 1);
    CDrawCurve* b = OnPage(NewBox(20, 0, 30, 10));
    auto* members = new CDrawObjectList;
    members->AddTail(a);
    auto* frame = new CDrawGroup(members, &doc);
    page.AddObject(frame, FALSE);

    CDrawObjectList source;
    source.AddTail(b);
    source.AddTail(a);
    CDrawObjectList target;
    EXPECT_TRUE(target.AppendClones(&source));
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetHeadObject()->m_rcPolyBounds, b->m_rcPolyBounds);

    source.AddTail(frame);
    source.AddTail(b);
    CDrawObjectList partial;
    // The copies of b and a are made, then the frame ends the run, so the second b is not reached.
    // The copies made so far stay in the target.
    EXPECT_FALSE(partial.AppendClones(&source));
    EXPECT_EQ(partial.GetCount(), 2);
    // The clones belong to nobody else, so they are freed here; the source's objects stay with the
    // page.
    target.DeleteAll();
    partial.DeleteAll();
}

TEST_F(DrawObjectListTest, CloneAllButEndPrependsInOrder)
{
    std::unique_ptr<CDrawCurve> o[3] = {std::unique_ptr<CDrawCurve>(NewBox(0, 0, 10, 10)),
                                        std::unique_ptr<CDrawCurve>(NewBox(100, 0, 110, 10)),
                                        std::unique_ptr<CDrawCurve>(NewBox(200, 0, 210, 10))};
    CDrawObjectList list;
    for (auto& p : o) list.AddTail(p.get());
    for (BOOL skipFront : {TRUE, FALSE}) {
        SCOPED_TRACE(skipFront ? "skip front" : "skip back");
        std::unique_ptr<CDrawCurve> existing(NewBox(900, 0, 910, 10));
        CDrawObjectList target;
        target.AddTail(existing.get());
        list.CloneAllButEnd(&target, skipFront);
        ASSERT_EQ(target.GetCount(), 3);
        std::vector<CDrawObject*> got = Members(target);
        // Skipping the front copies o[1] and o[2], skipping the back o[0] and o[1]. Either way the
        // copies stand before what was there.
        const int first = skipFront ? 1 : 0;
        EXPECT_EQ(got[0]->m_rcPolyBounds.left, o[first]->m_rcPolyBounds.left);
        EXPECT_EQ(got[1]->m_rcPolyBounds.left, o[first + 1]->m_rcPolyBounds.left);
        EXPECT_EQ(got[2], existing.get());
        // existing belongs to its unique_ptr. Left in the list, it would be deleted by DeleteAll
        // and then a second time.
        target.RemoveAt(target.GetTailPosition());
        target.DeleteAll();
    }
}

TEST_F(DrawObjectListTest, RemoveObjectsDeletesNothing)
{
    std::unique_ptr<CDrawCurve> a(NewBox(0, 0, 10, 10)), b(NewBox(0, 0, 10, 10)), c(NewBox(0, 0, 10, 10));
    CDrawObjectList list, other;
    list.AddTail(a.get());
    list.AddTail(b.get());
    list.AddTail(c.get());
    other.AddTail(c.get());
    other.AddTail(a.get());
    list.RemoveObjects(&other);
    EXPECT_EQ(Members(list), (std::vector<CDrawObject*>{b.get()}));
    EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(DrawObjectListTest, DeleteObjectsDeletesOnlyWhatIsInTheList)
{
    CDrawCurve* a = NewBox(0, 0, 10, 10);
    CDrawCurve* b = NewBox(0, 0, 10, 10);
    std::unique_ptr<CDrawCurve> outsider(NewBox(0, 0, 10, 10));
    // Only an object with a document could cause a detach, so a needs one for the check below to
    // mean anything.
    a->m_pDocument = &doc;
    CDrawObjectList list, other;
    list.AddTail(a);
    list.AddTail(b);
    other.AddTail(a);
    other.AddTail(outsider.get());
    // Named twice: still deleted once.
    other.AddTail(a);
    list.DeleteObjects(&other);
    EXPECT_EQ(Members(list), (std::vector<CDrawObject*>{b}));
    // The list of names is emptied completely, along with the outsider that was not deleted.
    EXPECT_TRUE(other.IsEmpty());
    // The owner was cleared first, so the document was not asked to detach.
    EXPECT_TRUE(doc.detached.empty());
    // The outsider is alive (the sanitizer build would see a use after free).
    EXPECT_EQ(outsider->m_rcPolyBounds, CRect(0, 0, 10, 10));
    list.DeleteAll();
}

TEST_F(DrawObjectListTest, DeleteObjectsOnALongListTakesOutEveryOccurrence)
{
    // A list long enough to be searched through its index, holding one
    // victim twice: both entries go, the victim is deleted once and the
    // others stay in their order.
    CDrawObjectList list, other;
    std::vector<CDrawObject*> kept;
    CDrawCurve* twice = NewBox(0, 0, 10, 10);
    CDrawCurve* once = NewBox(0, 0, 10, 10);
    for (int i = 0; i < 40; ++i) {
        // The victims go in before boxes 3, 17 and 30, so 43 entries have to shrink to the 40 kept
        // ones.
        if (i == 3 || i == 30) list.AddTail(twice);
        if (i == 17) list.AddTail(once);
        CDrawCurve* box = NewBox(i, i, i + 10, i + 10);
        list.AddTail(box);
        kept.push_back(box);
    }
    other.AddTail(twice);
    other.AddTail(once);
    list.DeleteObjects(&other);
    EXPECT_EQ(Members(list), kept);
    // Both objects are gone by now; Find only compares the pointer values and does not touch what
    // they pointed to.
    EXPECT_EQ(list.Find(twice), nullptr);
    EXPECT_EQ(list.Find(once), nullptr);
    list.DeleteAll();
}

TEST_F(DrawObjectListTest, DeleteAllDeletesEachMemberOnce)
{
    CDrawObjectList list;
    CDrawCurve* a = NewBox(0, 0, 10, 10);
    a->m_pDocument = &doc;
    list.AddTail(a);
    list.AddTail(NewBox(0, 0, 10, 10));
    // The same object a second time; deleting entry by entry would free it twice.
    list.AddTail(a);
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(doc.detached.empty());
}

// ---------------------------------------------------------------- curves and perforation

TEST_F(DrawObjectListTest, HasStraightLine)
{
    std::unique_ptr<CDrawCurve> box(NewBox(0, 0, 10, 10));
    std::unique_ptr<CDrawCurve> bent(NewLine({{0, 0}, {10, 0}, {10, 10}}));
    std::unique_ptr<CDrawCurve> straight(NewLine({{0, 0}, {10, 10}}));
    CDrawObjectList list;
    list.AddTail(box.get());
    list.AddTail(bent.get());
    // The closed box and the line with a bend do not count; one segment between two points does.
    EXPECT_FALSE(list.HasStraightLine());
    list.AddTail(straight.get());
    EXPECT_TRUE(list.HasStraightLine());
}

TEST_F(DrawObjectListTest, PerforatedStateOverRectsCurvesAndTexts)
{
    CDrawCurve* a = OnPage(NewBox(0, 0, 10, 10), 1);
    CDrawCurve* b = OnPage(NewBox(0, 0, 10, 10));
    auto* members = new CDrawObjectList;
    members->AddTail(a);
    auto* frame = new CDrawGroup(members, &doc);
    page.AddObject(frame, FALSE);

    CDrawObjectList frames;
    // -2 means nothing in the list has such a state. Frames have none, so a list of frames answers
    // like an empty one.
    EXPECT_EQ(frames.GetPerforatedState(), -2);
    frames.AddTail(frame);
    EXPECT_EQ(frames.GetPerforatedState(), -2);

    CDrawObjectList list;
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(frame);
    EXPECT_EQ(list.GetPerforatedState(), 0);
    a->SetPerforatedState(1);
    // a is 1 and b is 0, and -1 stands for such a mixture. The frame in the list is passed over.
    EXPECT_EQ(list.GetPerforatedState(), -1);
    list.SetPerforated(1);
    EXPECT_EQ(list.GetPerforatedState(), 1);
    list.SetPerforated(7);
    EXPECT_EQ(list.GetPerforatedState(), 1);
    list.SetPerforated(0);
    EXPECT_EQ(list.GetPerforatedState(), 0);
    EXPECT_TRUE(a->IsRectCurveOrText());
    EXPECT_FALSE(frame->IsRectCurveOrText());
}

TEST_F(DrawObjectListTest, ShapesBecomeCurvesAtTheTailBackToFront)
{
    CDrawCurve* curve = NewBox(0, 0, 10, 10);
    auto* r1 = new CDrawRect(CRect(100, 100, 300, 200), 0);
    auto* r2 = new CDrawRect(CRect(500, 100, 600, 400), 0);
    r2->m_nKind = kRectEllipse;
    ASSERT_TRUE(r1->Update(0));
    ASSERT_TRUE(r2->Update(0));
    // Taken after Update and before the conversion, which deletes both shapes.
    const CRect b1 = r1->m_rcPolyBounds, b2 = r2->m_rcPolyBounds;
    r1->m_pDocument = &doc;
    CDrawObjectList list;
    list.AddTail(r1);
    list.AddTail(curve);
    list.AddTail(r2);
    list.ConvertShapesToCurves();
    std::vector<CDrawObject*> got = Members(list);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], curve);
    for (CDrawObject* o : got) EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    // The list is walked from its tail and each new curve is appended, so r2 comes before r1. The
    // object that was a curve already stays in place and ends up in front.
    EXPECT_EQ(got[1]->m_rcPolyBounds, b2);
    EXPECT_EQ(got[2]->m_rcPolyBounds, b1);
    // The shapes were deleted without detaching them from the document.
    EXPECT_TRUE(doc.detached.empty());
    EXPECT_TRUE(got[1]->IsRectCurveOrText());
    list.DeleteAll();
}

TEST_F(DrawObjectListTest, GeoShapesStartWithTheTail)
{
    std::unique_ptr<CDrawCurve> front(NewBox(0, 0, 100, 100));
    std::unique_ptr<CDrawCurve> back(NewBox(1000, 2000, 1500, 2600));
    CDrawCurve empty;
    CDrawObjectList list;
    list.AddTail(front.get());
    list.AddTail(&empty);
    list.AddTail(back.get());
    std::vector<CVantreliaGeoPolyPolyline*> shapes;
    list.BuildGeoShapes(shapes);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(back->m_pPolylines->IsSameAs(*shapes[0]));
    EXPECT_TRUE(front->m_pPolylines->IsSameAs(*shapes[2]));
    // The empty curve still yields an entry, so index i keeps matching the i-th object counted
    // from the tail.
    EXPECT_EQ(shapes[1]->m_members.GetSize(), 0);
    EXPECT_EQ(shapes[0]->m_box.minx, 1000.0);
    EXPECT_EQ(shapes[0]->m_box.maxy, 2600.0);
    // The shapes are the caller's to delete.
    for (CVantreliaGeoPolyPolyline* s : shapes) delete s;
}

// ---------------------------------------------------------------- record

TEST_F(DrawObjectListTest, RecordHoldsCountAndObjects)
{
    std::unique_ptr<CDrawCurve> a(NewBox(0, 0, 10, 10)), b(NewLine({{5, 5}, {50, 70}}));
    CDrawObjectList list;
    list.AddTail(a.get());
    list.AddTail(b.get());
    const std::vector<BYTE> bytes = StoreRecord(list);
    ASSERT_GE(bytes.size(), 2u);
    // The count takes the first two bytes, low byte first, so 2 is stored as 2, 0.
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 0);

    CDrawObjectList loaded;
    LoadRecord(loaded, bytes);
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_TRUE(loaded.GetHeadObject()->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(loaded.GetTailObject()->m_rcPolyBounds, b->m_rcPolyBounds);
    loaded.DeleteAll();
}

TEST_F(DrawObjectListTest, RecordRefusesObjectsThatAreNotDrawingObjects)
{
    CObList plain;
    CDrawPage stranger(1, 1);
    plain.AddTail(&stranger);
    // A plain list stores the page without asking for its class. The drawing list checks on
    // loading, throws, and keeps nothing of what it read.
    const std::vector<BYTE> bytes = StoreRecord(plain);
    CDrawObjectList loaded;
    EXPECT_THROW(LoadRecord(loaded, bytes), CArchiveException);
    EXPECT_TRUE(loaded.IsEmpty());
}

}  // namespace
