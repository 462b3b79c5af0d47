/*
 * Drives a real view on a document and checks which objects are selected and which selection mode
 * each one carries. A lone object or a lone group has mode 1, several together have mode 3, and a
 * group enters and leaves as a whole with its frame. Changes arrive through direct calls, document
 * hints, the rubber band and the Delete key, and end in the same selection list. Tests with
 * several cases clear the selection first, because the view is kept between cases. The last test
 * works without the fixture, since its device source must be in place before the view's first
 * update.
 */
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/DocTestSupport.h"
#include "tests/app/DocViewFixture.h"
#include "tests/app/FakeViewHost.h"
#include "app/tools/DrawTool.h"
#include "app/document/VantreliaDoc.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewDevice.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"

namespace {

// A document with the real view on a 100 x 200 mm page, one pixel per
// 100 micrometres.
class ViewSelectionTest : public DocViewFixture {
protected:
    // Three boxes grouped under a frame; returns the members head to tail.
    std::vector<CDrawObject*> AddGroup(int x)
    {
        std::vector<CDrawObject*> members;
        auto* list = new CDrawObjectList;
        for (int i = 0; i < 3; ++i) {
            CDrawObject* box = Add(NewBox(x + i * 2000, 1000, 1000, 1000));
            list->AddTail(box);
            members.push_back(box);
        }
        // Grouping numbers the members in list order, so the box added last gets position 3. The
        // frame is built from the grouped list and is added to the page after its members.
        list->MakeGroup(&doc, FALSE, 0);
        frame = new CDrawGroup(list, &doc);
        doc.m_pCurPage->AddObject(frame, FALSE);
        return members;
    }
    std::vector<int> Modes()
    {
        std::vector<int> modes;
        // The modes come in the order of the selection list, so they can be compared position by
        // position with the selected objects.
        for (CDrawObject* o : view->GetSelectedObjects()) modes.push_back(o->m_nSelectionMode);
        return modes;
    }

    CDrawObject* frame = nullptr;
};

}  // namespace

// A click path that visits the members one after another must not add the group three times.
// Members 1 and 2 therefore select nothing, and the last one brings in all three members and the
// frame, four objects in all.
TEST_F(ViewSelectionTest, OnlyTheLastMemberSelectsTheWholeGroup)
{
    const std::vector<CDrawObject*> members = AddGroup(0);
    ASSERT_EQ(members[2]->m_nGroupPosition, 3);
    struct Case {
        int member;
        int selected;
    };
    // The last case leaves the whole group selected, and the checks after the loop rely on that.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 4}}) {
        view->DeselectObject(nullptr, FALSE);
        view->SelectObject(members[c.member], FALSE);
        EXPECT_EQ(view->GetSelectionCount(), c.selected) << c.member;
    }
    // Members in page order (front-most first), then the frame.
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{members[2], members[1], members[0], frame}));
    EXPECT_EQ(Modes(), (std::vector<int>{1, 1, 1, 1}));
    for (CDrawObject* m : members) EXPECT_TRUE(m->IsSelected());
    EXPECT_TRUE(frame->IsSelected());
    EXPECT_EQ(view->FindGroupFrame(members[0]->GetGroupId()), frame);
}

TEST_F(ViewSelectionTest, ASecondObjectTurnsEveryModeToThree)
{
    const std::vector<CDrawObject*> members = AddGroup(0);
    CDrawObject* loose = Add(NewBox(50000, 50000, 1000, 1000));
    view->SelectObject(members[2], FALSE);
    view->SelectObject(loose, FALSE);
    // Four objects of the group and the loose box make five, and the ones selected earlier change
    // their mode too.
    EXPECT_EQ(Modes(), (std::vector<int>{3, 3, 3, 3, 3}));

    // Back to one group alone: all its objects get mode 1 and the view repaints.
    host.wholeInvalidations.clear();
    view->DeselectObject(loose, TRUE);
    EXPECT_EQ(Modes(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_FALSE(host.wholeInvalidations.empty());
    EXPECT_FALSE(loose->IsSelected());

    // Deselecting a member takes the whole group out.
    view->SelectObject(loose, FALSE);
    // Leaving is not like entering: here the first member is enough to take out all four objects.
    // The loose box is then alone and goes back to mode 1.
    view->DeselectObject(members[0], FALSE);
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{loose}));
    EXPECT_EQ(loose->m_nSelectionMode, 1);
    EXPECT_FALSE(frame->IsSelected());
}

// The result of single SelectObject calls serves as the expected value for one SelectObjects call
// with the same objects. This covers order, modes and duplicates without a list written out by
// hand.
TEST_F(ViewSelectionTest, ManyObjectsSelectedAtOnceAreSelectedAsOneByOneAndTheControllerHearsOnce)
{
    struct CountingController : IPropertyControllerLink {
        void OnSelectionChanged() override { ++changes; }
        void UpdatePanes() override {}
        int changes = 0;
    } controller;
    const std::vector<CDrawObject*> m = AddGroup(0);
    CDrawObject* a = Add(NewBox(50000, 50000, 1000, 1000));
    CDrawObject* b = Add(NewBox(60000, 50000, 1000, 1000));
    struct Case {
        const char* name;
        std::vector<CDrawObject*> before;  // selected first, one by one
        std::vector<CDrawObject*> objects;
    };
    const Case cases[] = {
        {"one loose object", {}, {a}},
        {"one loose object twice", {}, {a, a}},
        {"loose objects", {}, {a, b, a}},
        {"onto a selection", {b}, {a}},
        {"a group up to its last member", {}, {a, m[0], m[1], m[2]}},
        {"a group among loose objects", {}, {a, m[0], m[1], m[2], b, a}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* o : c.before) view->SelectObject(o, FALSE);
        for (CDrawObject* o : c.objects) view->SelectObject(o, FALSE);
        const std::vector<CDrawObject*> oneByOne = view->GetSelectedObjects();
        const std::vector<int> modes = Modes();

        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* o : c.before) view->SelectObject(o, FALSE);
        // The controller is attached only after the earlier selection has been made, so just the
        // one call under test is counted. It is detached again right after, which keeps the next
        // case's single calls out of the count and leaves no pointer to this local object in the
        // view.
        view->SetController(&controller);
        controller.changes = 0;
        view->SelectObjects(c.objects, FALSE);
        view->SetController(nullptr);
        EXPECT_EQ(view->GetSelectedObjects(), oneByOne);
        EXPECT_EQ(Modes(), modes);
        for (CDrawObject* o : oneByOne) EXPECT_TRUE(o->IsSelected());
        EXPECT_EQ(controller.changes, 1);
    }
}

TEST_F(ViewSelectionTest, SelectingAnObjectTwiceKeepsOneEntry)
{
    CDrawObject* a = Add(NewBox(0, 0, 1000, 1000));
    view->SelectObject(a, FALSE);
    // The second selection comes through a document hint instead of a direct call; both must
    // notice that the object is already in the list.
    doc.UpdateAllViews(nullptr, kHintSelectObject, a);
    EXPECT_EQ(view->GetSelectionCount(), 1);
    // Leaving once leaves for good: no pointer stays behind.
    doc.RemoveObject(a);
    EXPECT_EQ(view->GetSelectionCount(), 0);
}

TEST_F(ViewSelectionTest, ATextLeavesTypingWhenTheViewGivesItHandlesOrDropsItACurveKeepsItsEditing)
{
    CBoldTTFont* font = doc.GetFont("DejaVu Sans", kFontTrueType);
    ASSERT_NE(font, nullptr);
    auto* text = new CDrawText(nullptr, 0, CRect(10000, 10000, 40000, 20000), font, 0);
    text->m_pDocument = &doc;
    text->SetTextParts("Typed", nullptr, nullptr);
    text->Layout(0);
    Add(text);
    // The cast relies on NewBox making a CDrawCurve.
    auto* curve = static_cast<CDrawCurve*>(Add(NewBox(50000, 10000, 10000, 10000)));
    // As the text tool and the anchor-point tool leave them: selected, the
    // text typed into with its caret after the third character, the
    // curve's nodes edited.
    auto start = [&] {
        view->DeselectObject(nullptr, FALSE);
        view->SelectObject(text, FALSE);
        text->SetSelectionMode(0, kTextEditTyping);
        text->SetSel(3, 3);
        curve->SetSelectionMode(0, kCurveEditNodes);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        int textMode;  // -1: the text is no longer selected
    };
    const Case cases[] = {
        {"reselected alone",
         [&] {
             view->DropFromSelection(text);
             view->SelectObject(text, FALSE);
         },
         1},
        {"joined by the curve", [&] { view->SelectObject(curve, FALSE); }, 3},
        {"picked by a rubber band",
         [&] {
             view->DeselectObject(nullptr, FALSE);
             view->SelectInRect(CRect(-100000, -100000, 200000, 200000));
         },
         3},
        {"all deselected", [&] { view->DeselectObject(nullptr, FALSE); }, -1},
        {"deselected", [&] { view->DeselectObject(text, FALSE); }, -1},
        {"dropped", [&] { view->DropFromSelection(text); }, -1},
        {"removed from the document", [&] { doc.RemoveObject(text); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The removal case takes the text off the page. Putting it back here lets the cases stand
        // in any order.
        if (!doc.m_pCurPage->m_objects.Contains(text)) doc.PutBackObject(text, 0);
        start();
        c.act();
        EXPECT_EQ(text->GetEditMode(), 0);
        // Both start at -1, so a caret of 0 must have been written by GetSel and cannot be left
        // over from the start value. Before the action the caret stood at 3.
        int anchor = -1, caret = -1;
        text->GetSel(anchor, caret);
        EXPECT_EQ(caret, 0);
        if (c.textMode >= 0) EXPECT_EQ(text->m_nSelectionMode, c.textMode);
        else EXPECT_FALSE(view->IsInSelection(text));
        // The view ends typing in a text but leaves a curve's node editing alone, even in the
        // cases where it selects that curve itself.
        EXPECT_EQ(curve->GetEditMode(), kCurveEditNodes);
    }
}

TEST_F(ViewSelectionTest, RubberBandPicksGroupsAsAWhole)
{
    // The boxes start at 10000, 12000 and 14000. A band ending at 12000 therefore holds the first
    // box but not the group, and picks only the loose box; with Ctrl, touching the group is
    // enough. Five objects are the three members, the frame and the loose box.
    const std::vector<CDrawObject*> members = AddGroup(10000);  // boxes span x 10000..15000
    CDrawObject* loose = Add(NewBox(1000, 1000, 1000, 1000));
    struct Case {
        const char* name;
        bool ctrl;
        CRect rect;
        int count;
    };
    const Case cases[] = {
        {"group wholly inside", false, CRect(0, 0, 20000, 5000), 5},
        {"group cut by the band", false, CRect(0, 0, 12000, 5000), 1},
        {"cut by the band with Ctrl", true, CRect(0, 0, 12000, 5000), 5},
        {"nothing", false, CRect(60000, 60000, 70000, 70000), 0},
    };
    for (const Case& c : cases) {
        view->DeselectObject(nullptr, FALSE);
        host.keysDown.clear();
        // The view asks its host for the state of the keys, so a test presses Ctrl by adding it to
        // this set.
        if (c.ctrl) host.keysDown.insert(VK_CONTROL);
        view->SelectInRect(c.rect);
        EXPECT_EQ(view->GetSelectionCount(), c.count) << c.name;
        if (c.count == 1) {
            EXPECT_EQ(view->GetSelectionHead(), loose) << c.name;
            EXPECT_EQ(loose->m_nSelectionMode, 1) << c.name;
        }
        if (c.count == 5) {
            EXPECT_TRUE(view->IsInSelection(frame)) << c.name;
            EXPECT_EQ(loose->m_nSelectionMode, 3) << c.name;
        }
    }
    (void)members;
}

TEST_F(ViewSelectionTest, DocumentHintsFiveSixAndTwo)
{
    CDrawObject* a = Add(NewBox(0, 0, 1000, 1000));
    CDrawObject* b = Add(NewBox(3000, 0, 1000, 1000));
    doc.UpdateAllViews(nullptr, kHintSelectObject, a);
    // A second select hint adds to the selection and does not replace it.
    doc.UpdateAllViews(nullptr, kHintSelectObject, b);
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{a, b}));
    doc.UpdateAllViews(nullptr, kHintDeselectObject, a);
    EXPECT_EQ(view->GetSelectedObjects(), (std::vector<CDrawObject*>{b}));
    doc.UpdateAllViews(nullptr, kHintSelectObject, a);
    // A deselect hint without an object clears everything; a was selected again just before, so
    // two entries have to go.
    doc.UpdateAllViews(nullptr, kHintDeselectObject, nullptr);
    EXPECT_EQ(view->GetSelectionCount(), 0);
    // Removing an object from the page drops it from the selection.
    view->SelectObject(a, FALSE);
    doc.RemoveObject(a);
    EXPECT_EQ(view->GetSelectionCount(), 0);
    EXPECT_FALSE(a->IsSelected());
}

TEST_F(ViewSelectionTest, DeleteKeyRemovesTheSelectionAndUndoBringsItBack)
{
    CDrawObject* a = Add(NewBox(0, 0, 1000, 1000));
    CDrawObject* b = Add(NewBox(3000, 0, 1000, 1000));
    CDrawObject* c = Add(NewBox(6000, 0, 1000, 1000));
    doc.EndModify(nullptr);
    for (CDrawObject* o : {a, b, c}) view->SelectObject(o, FALSE);
    // The key goes to the select tool, which then acts on the view's selection.
    FindTool(kToolSelect)->OnKeyDown(view.get(), VK_DELETE, 1, 0);
    EXPECT_TRUE(doc.m_pCurPage->m_objects.IsEmpty());
    EXPECT_EQ(view->GetSelectionCount(), 0);
    // A single undo brings back all three objects, so deleting a selection counts as one step.
    doc.OnEditUndo();
    EXPECT_EQ(doc.m_pCurPage->m_objects.GetCount(), 3);
}

namespace {

// Answers the view's questions about its two devices with whatever the test has put into the
// fields.
class CutterAndPrinter : public IViewDeviceSource {
public:
    BOOL GetCuttingDevice(tagViewDevice& device) override
    {
        device = cutter;
        return TRUE;
    }
    BOOL GetPrintDevice(tagViewDevice& device) override
    {
        device = printer;
        return TRUE;
    }
    tagViewDevice cutter;
    tagViewDevice printer;
};

}  // namespace

// The page size comes from the cutter and the paper size from the printer. The reported crop area
// is used only if the 0x20 flag is set and the area is filled in; if either is missing, the record
// keeps a width of 170000.
TEST(ViewInitialUpdate, TheDevicesSetThePageAndTheCropMarkArea)
{
    struct Case {
        const char* name;
        unsigned int flags;
        tagCropArea area;
        int expectedWidth;
    };
    const Case cases[] = {
        {"reported area", 0x10 | 0x20, {100000, 150000, 10000, 20000, 30000, 40000}, 100000},
        {"area flag without the report", 0x10 | 0x20, {}, 170000},
        {"report without the area flag", 0x10, {100000, 150000, 0, 0, 0, 0}, 170000},
    };
    for (const Case& c : cases) {
        ResetDrawTools();
        CutterAndPrinter devices;
        // 254 dpi: 1000 x 2000 dots are 100 x 200 mm.
        devices.cutter = {254, 1000, 2000, 0, 0, c.flags, c.area};
        // At 100 dpi, 850 x 1100 dots are 8.5 x 11 inches, which is 215900 x 279400 micrometres.
        devices.printer = {100, 0, 0, 850, 1100, 0, {}};
        // The source is registered by address, so it must outlive the view's use of it and be
        // unregistered before the case ends.
        SetViewDeviceSource(&devices);
        FakeViewHost host;
        CVantreliaDoc doc;
        doc.OnNewDocument();
        CVantreliaView view(&host);
        view.SetDocument(&doc);
        doc.AddView(&view);
        view.OnInitialUpdate();
        EXPECT_EQ(doc.GetPageSize(), CSize(100000, 200000)) << c.name;
        EXPECT_EQ(doc.m_printCutInfo.m_nWidth, c.expectedWidth) << c.name;
        EXPECT_TRUE(doc.m_printCutInfo.m_bInitialised) << c.name;
        EXPECT_EQ(view.m_paint.paperSize, CSize(215900, 279400)) << c.name;
        EXPECT_EQ(view.GetCutPageHeight(), 200000) << c.name;
        // The document drops the view before both are destroyed, so it holds no pointer to a view
        // that is gone.
        doc.RemoveView(&view);
        SetViewDeviceSource(nullptr);
    }
    ResetDrawTools();
}
