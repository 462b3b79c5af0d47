/*
 * Checks the registry of drawing tools and the behaviour they share: lookup by kind and by command
 * id, switching, mouse point bookkeeping, following the selection and the Delete key. The tools
 * are global state with one current kind, so the fixture resets them before and after a test. The
 * tests call a tool directly with a view, then read the tool's fields, the view's selection or the
 * two recording doubles. The document double reports a removal back to the view, and the Delete
 * test needs that loop to see the selection become empty.
 */
#include <algorithm>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/FakeViewHost.h"
#include "app/shell/CmdUI.h"
#include "app/tools/CurveTool.h"
#include "app/tools/DrawTool.h"
#include "app/tools/EditCurveTool.h"
#include "app/view/PropertyControllerLink.h"
#include "app/tools/RectTool.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"

namespace {

// Keeps the two notifications in separate counters, so a test can tell a single refresh from a
// repeated one.
class CountingController : public IPropertyControllerLink {
public:
    void OnSelectionChanged() override { ++selectionChanges; }
    void UpdatePanes() override { ++paneUpdates; }
    int selectionChanges = 0;
    int paneUpdates = 0;
};

// A document that records removals and undo steps and, like the real one,
// tells the view to drop a removed object from its selection.
class RecordingDocument : public CDrawDocument {
public:
    void BeginModify(CDrawObject*) override { ++begins; }
    // Records the argument as well as the call, because a null object closes a step that covers
    // several objects.
    void EndModify(CDrawObject* object) override { ends.push_back(object); }
    void BeginModifyList(CDrawObjectList*) override {}
    void EndModifyList(CDrawObjectList*) override {}
    void CancelModify() override {}
    void DetachObject(CDrawObject*) override {}
    void RemoveObject(CDrawObject* object) override
    {
        removed.push_back(object);
        // The view drops the object while the tool is still deleting, so the selection shrinks
        // under the tool's hands. The test for null lets the document be used without a view.
        if (view) view->OnUpdate(nullptr, kHintDropFromSelection, object);
    }
    void UpdateAllViews(CDrawView*, long, CObject*) override {}
    CDrawView* GetView() override { return view; }

    CVantreliaView* view = nullptr;
    int begins = 0;
    std::vector<CDrawObject*> ends;
    std::vector<CDrawObject*> removed;
};

class DrawToolTest : public ::testing::Test {
protected:
    // The tools outlive a test, and tests leave pointers to local objects and controllers in them.
    // Resetting on both sides gives a known start, with the select tool current and command ids at
    // zero, and keeps those pointers from reaching the next test.
    void SetUp() override { ResetDrawTools(); }
    void TearDown() override { ResetDrawTools(); }
};

std::vector<int> ListedKinds()
{
    std::vector<int> kinds;
    for (CDrawTool* tool : GetDrawTools()) kinds.push_back(tool->GetKind());
    return kinds;
}

}  // namespace

TEST_F(DrawToolTest, ListHoldsTheTenToolsInCreationOrder)
{
    // The order is that of the list, not of the kind numbers: 6 stands before 5, and 2 comes last.
    EXPECT_EQ(ListedKinds(), (std::vector<int>{0, 1, 3, 4, 6, 5, 7, 8, 9, 2}));
}

TEST_F(DrawToolTest, FindToolGivesTheClassOfEachKind)
{
    struct Case {
        int kind;
        const std::type_info& type;
    };
    const Case cases[] = {
        {kToolNone, typeid(CDrawTool)},      {kToolSelect, typeid(CSelectTool)},  {kToolText, typeid(CTextTool)},
        {kToolRect, typeid(CRectTool)},      {kToolEllipse, typeid(CRectTool)},   {kToolStar, typeid(CRectTool)},
        {kToolPolygon, typeid(CRectTool)},   {kToolPolyline, typeid(CCurveTool)}, {kToolCurve, typeid(CCurveTool)},
        {kToolEditCurve, typeid(CEditCurveTool)},
    };
    // Lookup alone would not reveal a kind listed twice, so the kinds are also counted in the list
    // below.
    const std::vector<int> kinds = ListedKinds();
    for (const Case& c : cases) {
        CDrawTool* tool = FindTool(c.kind);
        ASSERT_NE(tool, nullptr) << c.kind;
        EXPECT_EQ(typeid(*tool), c.type) << c.kind;
        EXPECT_EQ(tool->GetKind(), c.kind);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), c.kind), 1) << c.kind;
    }
    // 10 and -1 lie just outside the range 0 to 9 and must give null rather than a neighbouring
    // tool.
    EXPECT_EQ(FindTool(10), nullptr);
    EXPECT_EQ(FindTool(-1), nullptr);
}

TEST_F(DrawToolTest, CommandIdsAreZeroUntilTheViewAssignsThem)
{
    for (CDrawTool* tool : GetDrawTools()) EXPECT_EQ(tool->GetCommandId(), 0u) << tool->GetKind();
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);

    // Constructing a view is enough to assign the command ids; no command has to be sent.
    CVantreliaView view;
    // The ids don't run parallel to the kinds: 9 has the lowest id, 32770 after the select tool's
    // 32769, and 5 and 6 are swapped. Kind 0 keeps 0, meaning that no command reaches it.
    const std::pair<int, UINT> expected[] = {{0, 0},     {1, 32769}, {2, 32771}, {3, 32772}, {4, 32773},
                                             {5, 32775}, {6, 32774}, {7, 32776}, {8, 32777}, {9, 32770}};
    for (const auto& [kind, id] : expected) EXPECT_EQ(FindTool(kind)->GetCommandId(), id) << kind;
    EXPECT_EQ(FindToolByCommand(32770), FindTool(kToolEditCurve));
    // The tool of kind 0 still has id 0, yet looking up 0 must not return it.
    EXPECT_EQ(FindToolByCommand(0), nullptr);
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

TEST_F(DrawToolTest, ActivatingTheCurrentToolKeepsItsObject)
{
    CDrawObject object;
    CDrawTool* select = FindTool(kToolSelect);
    // The field is written directly so that the pointer is in place without going through
    // SetCurrentObject and its pane refresh.
    select->m_pCurrentObject = &object;
    select->Activate(nullptr, TRUE);
    EXPECT_EQ(select->GetCurrentObject(), &object);
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
}

TEST_F(DrawToolTest, SwitchingToolsDropsBothCurrentObjects)
{
    CDrawObject a, b;
    CDrawTool* select = FindTool(kToolSelect);
    CDrawTool* rect = FindTool(kToolRect);
    select->m_pCurrentObject = &a;
    rect->m_pCurrentObject = &b;
    // The object of the tool being left and a stale one in the tool being entered must both go, or
    // the new tool would start by working on an object from its last use.
    rect->Activate(nullptr, TRUE);
    EXPECT_EQ(GetCurrentToolKind(), kToolRect);
    EXPECT_EQ(GetCurrentTool(), rect);
    EXPECT_EQ(select->GetCurrentObject(), nullptr);
    EXPECT_EQ(rect->GetCurrentObject(), nullptr);
}

TEST_F(DrawToolTest, ToolCommandsActivateByIdAndLeaveZoomMode)
{
    CVantreliaView view;
    view.m_bZoomMode = TRUE;
    EXPECT_TRUE(view.OnToolCommand(ID_TOOL_STAR));
    EXPECT_EQ(GetCurrentToolKind(), kToolStar);
    EXPECT_FALSE(view.m_bZoomMode);
    // 32778 is one past the highest assigned id, 32777. The command is reported as not handled and
    // the star tool stays current.
    EXPECT_FALSE(view.OnToolCommand(32778));
    EXPECT_EQ(GetCurrentToolKind(), kToolStar);
}

TEST_F(DrawToolTest, UpdateHandlerMarksExactlyTheCurrentTool)
{
    CVantreliaView view;
    view.OnToolCommand(ID_TOOL_POLYGON);
    for (UINT id = ID_TOOL_FIRST; id <= ID_TOOL_LAST; ++id) {
        CCmdUI ui(id);
        view.OnUpdateToolCommand(&ui);
        EXPECT_TRUE(ui.m_bRadio) << id;
        EXPECT_EQ(ui.m_nCheck, id == ID_TOOL_POLYGON ? 1 : 0) << id;
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
    // In zoom mode the tool buttons all show unchecked.
    view.m_bZoomMode = TRUE;
    CCmdUI ui(ID_TOOL_POLYGON);
    // Preset to checked, so that the 0 expected below proves the handler wrote it.
    ui.m_nCheck = 1;
    view.OnUpdateToolCommand(&ui);
    EXPECT_EQ(ui.m_nCheck, 0);
    EXPECT_TRUE(ui.m_bEnabled);
}

TEST_F(DrawToolTest, BaseMouseHandlersKeepDeviceAndDocumentPoints)
{
    FakeViewHost host;
    CVantreliaView view(&host);
    view.m_dScale = 0.5;
    view.m_ptSheetOrigin = CPoint(10, 20);
    CDrawTool* tool = FindTool(kToolNone);
    // Document points are the device point less the sheet origin, divided by the scale: (14 - 10)
    // / 0.5 = 8 and (27 - 20) / 0.5 = 14.
    tool->OnLButtonDown(&view, 0, CPoint(14, 27));
    EXPECT_EQ(tool->m_ptDeviceDown, CPoint(14, 27));
    EXPECT_EQ(tool->m_ptDocDown, CPoint(8, 14));
    EXPECT_EQ(tool->m_ptDocLast, CPoint(8, 14));
    // A move updates only the last points, to (20 - 10) / 0.5 = 20 and (20 - 20) / 0.5 = 0; the
    // down point stays as the start of the gesture.
    tool->OnMouseMove(&view, 0, CPoint(20, 20));
    EXPECT_EQ(tool->m_ptDeviceLast, CPoint(20, 20));
    EXPECT_EQ(tool->m_ptDocLast, CPoint(20, 0));
    EXPECT_EQ(tool->m_ptDeviceDown, CPoint(14, 27));
    tool->OnLButtonDblClk(&view, 0, CPoint(10, 22));
    EXPECT_EQ(tool->m_ptDocLast, CPoint(0, 4));
    // The right button leaves the last points alone, so the values of the double click are still
    // there.
    tool->OnRButtonDown(&view, 0, CPoint(99, 99));
    EXPECT_EQ(tool->m_ptDeviceLast, CPoint(10, 22));

    EXPECT_TRUE(tool->OnSetCursor(&view));
    EXPECT_EQ(host.cursor, IDC_CROSS);
}

TEST_F(DrawToolTest, SyncSelectionFollowsTheSelection)
{
    FakeViewHost host;
    CVantreliaView view(&host);
    CDrawTool* tool = FindTool(kToolSelect);
    CDrawObject plain;
    CDrawCurve curve;

    // Nothing selected: nothing current, nothing changed.
    EXPECT_FALSE(tool->SyncSelection(&view, nullptr));
    EXPECT_EQ(tool->GetCurrentObject(), nullptr);

    view.SelectObject(&plain, FALSE);
    // A plain object when a curve is asked for stays out.
    EXPECT_FALSE(tool->SyncSelection(&view, RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(tool->GetCurrentObject(), nullptr);
    EXPECT_TRUE(tool->SyncSelection(&view, nullptr));
    EXPECT_EQ(tool->GetCurrentObject(), &plain);

    // The current object left the selection: the new head takes over.
    view.SelectObject(&curve, FALSE);
    view.DeselectObject(&plain, FALSE);
    EXPECT_TRUE(tool->SyncSelection(&view, RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(tool->GetCurrentObject(), &curve);
    // The current curve is still selected, so there is nothing to change and the result is false.
    EXPECT_FALSE(tool->SyncSelection(&view, nullptr));
}

TEST_F(DrawToolTest, SetCurrentObjectRefreshesPanesOnlyOnChange)
{
    CountingController controller;
    CDrawTool* tool = FindTool(kToolSelect);
    tool->SetController(&controller);
    CDrawObject object;
    tool->SetCurrentObject(&object);
    // Setting the same object again must not refresh the panes, so the count stays at 1 until the
    // object is cleared.
    tool->SetCurrentObject(&object);
    EXPECT_EQ(controller.paneUpdates, 1);
    tool->SetCurrentObject(nullptr);
    EXPECT_EQ(controller.paneUpdates, 2);
    EXPECT_EQ(tool->GetCurrentObject(), nullptr);
}

TEST_F(DrawToolTest, DeleteRemovesTheSelectionInOneUndoStep)
{
    FakeViewHost host;
    CVantreliaView view(&host);
    RecordingDocument document;
    document.view = &view;
    view.SetDocument(&document);
    CountingController controller;
    CDrawTool* tool = FindTool(kToolSelect);
    tool->SetController(&controller);

    CDrawObject a, b, c;
    for (CDrawObject* o : {&a, &b, &c}) view.SelectObject(o, FALSE);
    tool->OnKeyDown(&view, VK_DELETE, 1, 0);
    // All three are removed once and in selection order, although the selection shrinks with each
    // removal. The single null end makes them one undo step.
    EXPECT_EQ(document.removed, (std::vector<CDrawObject*>{&a, &b, &c}));
    EXPECT_EQ(document.ends, (std::vector<CDrawObject*>{nullptr}));
    EXPECT_EQ(view.GetSelectionCount(), 0);
    EXPECT_EQ(tool->GetCurrentObject(), nullptr);
    // The controller hears of the deletion once, not once per object.
    EXPECT_EQ(controller.selectionChanges, 1);

    // Nothing selected: no undo step.
    tool->OnKeyDown(&view, VK_DELETE, 1, 0);
    EXPECT_EQ(document.ends.size(), 1u);
}

TEST_F(DrawToolTest, KeysOfTheNoToolAndOtherKeysChangeNothing)
{
    FakeViewHost host;
    CVantreliaView view(&host);
    RecordingDocument document;
    document.view = &view;
    view.SetDocument(&document);
    CDrawObject a;
    view.SelectObject(&a, FALSE);

    // Delete is sent to the tool that ignores keys and Insert to the one that deletes, so neither
    // pairing may touch the document.
    FindTool(kToolNone)->OnKeyDown(&view, VK_DELETE, 1, 0);
    FindTool(kToolSelect)->OnKeyDown(&view, VK_INSERT, 1, 0);
    EXPECT_TRUE(document.removed.empty());
    EXPECT_TRUE(document.ends.empty());
    EXPECT_EQ(view.GetSelectionCount(), 1);
    // Any key still brings the tool's current object in line.
    EXPECT_EQ(FindTool(kToolSelect)->GetCurrentObject(), &a);
}

TEST_F(DrawToolTest, ATemporaryToolLeavesTheListWhenDestroyed)
{
    {
        // The constructor enters the tool in the list and the destructor takes it out. Without the
        // latter the list would keep a pointer to a dead stack object.
        CDrawTool extra(42);
        EXPECT_EQ(FindTool(42), &extra);
    }
    EXPECT_EQ(FindTool(42), nullptr);
    EXPECT_EQ(GetDrawTools().size(), 10u);
}
