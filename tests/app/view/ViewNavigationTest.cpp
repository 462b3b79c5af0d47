/*
 * Drives zooming, panning, automatic scrolling, fitting, the view's menu commands and its context
 * menu. Input comes in two ways: mouse calls go straight to the view or the navigation functions,
 * while commands go through a router to a target that holds the navigation handlers. Results are
 * read back as a zoom percentage, the host's scroll position, cursor and capture, or the check
 * marks of an update request. Tools and the rubber band are static state, which the fixture resets
 * before and after each test.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/ViewTestSupport.h"
#include "tests/app/FakeViewHost.h"
#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNavigation.h"
#include "app/view/ZoomSteps.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawWindow.h"

namespace {

// The member order matters: the view receives the addresses of the host and the settings, and the
// handlers refer to the view, so each is declared after what it uses and destroyed before it.
class ViewNavigationTest : public ::testing::Test {
protected:
    ViewNavigationTest() : view(&host, &prefs)
    {
        ResetDrawTools();
        CSheetView::ResetRubberBand();
        // Handlers go into the target first, then the router is pointed at it. From then on a test
        // sends a command id and needs no direct call.
        AddNavigationCommands(target, view, prefs);
        router.SetRoute({&target});
    }
    ~ViewNavigationTest() override
    {
        ResetDrawTools();
        CSheetView::ResetRubberBand();
    }

    // Zooms about (400, 300), the middle of the 800 x 600 window. The check guards each test's
    // starting point, but a failed ASSERT leaves this helper only, not the test that called it.
    void ZoomTo(int percent)
    {
        view.SetZoomAt(400, 300, TRUE, percent / 100.0);
        ASSERT_EQ(ZoomPercent(GetZoomFactor(view)), percent);
    }
    int Percent() const { return ZoomPercent(GetZoomFactor(view)); }
    // Press and release at the same point leave no band, so the zoom tool takes it as a step and
    // not as an area.
    void Click(const CPoint& p)
    {
        view.OnLButtonDown(0, p);
        view.OnLButtonUp(0, p);
    }
    // Sends an update request along the command route and returns it with the enabled, check and
    // radio state the handler filled in.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        router.Update(&ui);
        return ui;
    }

    FakeViewHost host;
    CAppSettings prefs;
    PageView view;
    CCmdTarget target;
    CCommandRouter router;
};

TEST_F(ViewNavigationTest, ZoomToolClicksStepThroughItsTable)
{
    router.Execute(ID_TOOL_ZOOM);
    ASSERT_TRUE(view.m_bZoomMode);
    ZoomTo(100);
    Click(CPoint(200, 200));
    // The click goes from 100 to 150, whereas one wheel notch goes from 100 to 125: the two use
    // different step tables.
    EXPECT_EQ(Percent(), 150);
    EXPECT_FALSE(host.capture);

    // 10000 is the upper end and 5 the lower one. A step beyond either leaves the zoom as it was.
    ZoomTo(10000);
    Click(CPoint(200, 200));
    EXPECT_EQ(Percent(), 10000);

    ZoomTo(5);
    view.OnRButtonDown(0, CPoint(100, 100));
    EXPECT_EQ(Percent(), 5);
    // Between 5 and the next larger step, a step down still lands on the lowest entry.
    ZoomTo(7);
    view.OnRButtonDown(0, CPoint(100, 100));
    EXPECT_EQ(Percent(), 5);
}

TEST_F(ViewNavigationTest, ZoomToolDragZoomsToTheBand)
{
    router.Execute(ID_TOOL_ZOOM);
    ZoomTo(100);
    view.OnLButtonDown(0, CPoint(100, 100));
    view.OnMouseMove(MK_LBUTTON, CPoint(300, 250));
    // The bound is the 150 that a plain click from 100 would give, so passing it shows that the
    // band was used.
    view.OnLButtonUp(0, CPoint(300, 250));
    // A band of 200 x 150 pixels in an 800 x 600 window: four times closer.
    EXPECT_GT(Percent(), 150);
}

TEST_F(ViewNavigationTest, WheelStepsThroughItsTable)
{
    ZoomTo(100);
    // 120 is one wheel notch in Windows, and its sign gives the direction.
    NavigateMouseWheel(view, 120, CPoint(400, 300));
    EXPECT_EQ(Percent(), 125);
    ZoomTo(100);
    NavigateMouseWheel(view, -120, CPoint(400, 300));
    EXPECT_EQ(Percent(), 80);
    ZoomTo(10000);
    NavigateMouseWheel(view, 120, CPoint(400, 300));
    EXPECT_EQ(Percent(), 10000);
}

TEST_F(ViewNavigationTest, WheelEndsAPan)
{
    NavigateMButtonDown(view, CPoint(10, 10));
    EXPECT_EQ(view.m_nPanMode, 1);
    EXPECT_EQ(host.cursor, IDC_PAN);
    // Both effects are needed: the pan mode ends, and the capture taken by the middle button is
    // given back.
    NavigateMouseWheel(view, 120, CPoint(10, 10));
    EXPECT_EQ(view.m_nPanMode, 0);
    EXPECT_FALSE(host.capture);
}

TEST_F(ViewNavigationTest, AltAndLeftButtonPanKeepingThePointUnderThePointer)
{
    // Enlarged so that the contents exceed the window and the scroll position can move both ways.
    ZoomTo(800);
    host.scroll = CPoint(1000, 1000);
    // Mouse flags have no bit for Alt, so the view has to ask the host for the key's state.
    host.keysDown.insert(VK_MENU);
    view.OnLButtonDown(MK_LBUTTON, CPoint(300, 300));
    EXPECT_EQ(view.m_nPanMode, 1);
    EXPECT_TRUE(host.capture);
    EXPECT_EQ(host.cursor, IDC_PAN);
    view.OnMouseMove(MK_LBUTTON, CPoint(250, 280));
    // The pointer moved by (-50, -20), so the scroll grows by (50, 20), from (1000, 1000) to
    // (1050, 1020).
    EXPECT_EQ(host.scroll, CPoint(1050, 1020));
    view.OnLButtonUp(0, CPoint(250, 280));
    EXPECT_EQ(view.m_nPanMode, 0);
    EXPECT_FALSE(host.capture);
}

TEST_F(ViewNavigationTest, CtrlSwitchesBetweenPanAndZoomDrag)
{
    ZoomTo(100);
    host.keysDown.insert(VK_MENU);
    // Ctrl arrives in the mouse flags, unlike Alt. Together they start mode 2, the zoom drag,
    // instead of mode 1.
    view.OnLButtonDown(MK_LBUTTON | MK_CONTROL, CPoint(300, 300));
    EXPECT_EQ(view.m_nPanMode, 2);
    EXPECT_EQ(host.cursor, IDC_ZOOM_DRAG);
    // Moving up zooms in.
    view.OnMouseMove(MK_LBUTTON | MK_CONTROL, CPoint(300, 250));
    EXPECT_GT(Percent(), 100);
    // Ctrl let go: back to panning.
    view.OnMouseMove(MK_LBUTTON, CPoint(300, 250));
    EXPECT_EQ(view.m_nPanMode, 1);
}

TEST_F(ViewNavigationTest, AutoScrollWhileAToolDrags)
{
    ZoomTo(800);
    host.scroll = CPoint(0, 0);
    // Capture without a pan stands for a tool's drag, the condition for automatic scrolling.
    view.SetCapture();
    // 900 is past the right edge at 800 and gives one step of 20 pixels; y = 300 is inside, so
    // nothing moves vertically.
    view.OnMouseMove(MK_LBUTTON, CPoint(900, 300));
    EXPECT_EQ(host.scroll, CPoint(20, 0));
    // Left of and above the window: x goes back from 20 to 0, and y is held at 0 instead of
    // turning negative.
    view.OnMouseMove(MK_LBUTTON, CPoint(-5, -5));
    EXPECT_EQ(host.scroll, CPoint(0, 0));
    // At the right end of the range the scroll stops.
    const int end = view.m_sizeTotal.cx - host.client.cx;
    // Five pixels remain, so the step of 20 is cut to 5.
    host.scroll = CPoint(end - 5, 0);
    view.OnMouseMove(MK_LBUTTON, CPoint(900, 300));
    EXPECT_EQ(host.scroll.x, end);
    // Without the capture nothing scrolls.
    view.ReleaseCapture();
    host.scroll = CPoint(0, 0);
    view.OnMouseMove(0, CPoint(900, 300));
    EXPECT_EQ(host.scroll, CPoint(0, 0));
}

TEST_F(ViewNavigationTest, FitWithNothingToShowIsViewAll)
{
    ZoomTo(400);
    view.ZoomToSheet();
    const double all = GetZoomFactor(view);
    // Moves away from the reference zoom first; otherwise a command that did nothing would pass.
    ZoomTo(400);
    router.Execute(ID_VIEW_FIT);
    EXPECT_DOUBLE_EQ(GetZoomFactor(view), all);

    // A hidden object alone is nothing to show either.
    Shape hidden(CRect(0, 0, 10000, 10000));
    hidden.m_bOutputEnabled = 0;
    view.page = {&hidden};
    ZoomTo(400);
    router.Execute(ID_VIEW_FIT);
    EXPECT_DOUBLE_EQ(GetZoomFactor(view), all);
}

TEST_F(ViewNavigationTest, FitShowsTheObjects)
{
    Shape small(CRect(10000, 10000, 20000, 15000));
    view.page = {&small};
    view.SetPaintMapping(FALSE, CPoint());  // as the last paint left it
    view.ZoomToSheet();
    const double all = GetZoomFactor(view);
    router.Execute(ID_VIEW_FIT);
    // The object is 10 x 5 mm, small against the sheet, so a wide margin separates a real fit from
    // showing the whole sheet.
    EXPECT_GT(GetZoomFactor(view), all * 4);
}

TEST_F(ViewNavigationTest, ZoomMenuAndItsRadioMarks)
{
    router.Execute(ID_ZOOM_200);
    EXPECT_EQ(Percent(), 200);
    // The mark follows the current zoom factor, so it moves from entry to entry without stored
    // state.
    EXPECT_EQ(Update(ID_ZOOM_200).m_nCheck, 1);
    EXPECT_TRUE(Update(ID_ZOOM_200).m_bRadio);
    EXPECT_EQ(Update(ID_ZOOM_100).m_nCheck, 0);
    router.Execute(ID_ZOOM_50);
    EXPECT_EQ(Percent(), 50);
}

TEST_F(ViewNavigationTest, ToolCommandsLeaveZoomMode)
{
    // The tools' commands, as the program's view gives them.
    AssignToolCommands();
    router.Execute(ID_TOOL_ZOOM);
    EXPECT_EQ(Update(ID_TOOL_ZOOM).m_nCheck, 1);
    // Relies on the tool ids being consecutive. In zoom mode no drawing tool may look chosen,
    // although one is still current in the registry.
    for (UINT id = ID_TOOL_SELECT; id <= ID_TOOL_CURVE; ++id)
        EXPECT_EQ(Update(id).m_nCheck, 0) << id;
    router.Execute(ID_TOOL_RECT);
    EXPECT_FALSE(view.m_bZoomMode);
    EXPECT_EQ(Update(ID_TOOL_ZOOM).m_nCheck, 0);
}

TEST_F(ViewNavigationTest, DisplayAndGridToggles)
{
    EXPECT_EQ(Update(ID_VIEW_CUT_LINES).m_nCheck, 1);
    router.Execute(ID_VIEW_CUT_LINES);
    EXPECT_FALSE(view.m_bShowCutLines);
    EXPECT_EQ(Update(ID_VIEW_CUT_LINES).m_nCheck, 0);
    router.Execute(ID_VIEW_IMAGE);
    // Hiding the picture clears the check but leaves the command enabled, so that it can be shown
    // again.
    EXPECT_TRUE(Update(ID_VIEW_IMAGE).m_bEnabled);
    EXPECT_EQ(Update(ID_VIEW_IMAGE).m_nCheck, 0);

    prefs.m_nGridType = 0;
    router.Execute(ID_GRID_SHOW);
    // Grid commands write to the settings and the view together, so the choice also holds for
    // later readers of the settings.
    EXPECT_EQ(prefs.m_nGridType, 1);
    EXPECT_EQ(view.m_nGridType, 1);
    router.Execute(ID_GRID_SNAP);
    // Snap sets its own bit, 4, beside the 1 for a shown grid: 1 + 4 = 5.
    EXPECT_EQ(prefs.m_nGridType, 5);
    EXPECT_EQ(Update(ID_GRID_SNAP).m_nCheck, 1);
}

TEST_F(ViewNavigationTest, ViewOriginScrollsToTheOriginsSide)
{
    ZoomTo(800);
    host.scroll = CPoint(500, 500);
    router.Execute(ID_VIEW_ORIGIN);
    EXPECT_EQ(host.scroll, CPoint(0, 0));
    // The command reads this flag at each call, so the same id now leads to the bottom: total
    // height less client height.
    view.m_bOriginLower = TRUE;
    router.Execute(ID_VIEW_ORIGIN);
    EXPECT_EQ(host.scroll, CPoint(0, view.m_sizeTotal.cy - host.client.cy));
}

}  // namespace

namespace {

// Window that records menus instead of opening them. The offsets 1000 and 2000 differ, so a
// converted point is easy to tell from an unconverted one and swapped axes would show.
class RecordingWindow : public CDrawWindow {
public:
    CPoint ClientToScreen(const CPoint& p) const override { return CPoint(p.x + 1000, p.y + 2000); }
    void TrackPopupMenu(UINT menuId, int popup, UINT, int x, int y) override
    {
        tracked.push_back({menuId, popup, CPoint(x, y)});
    }
    struct Track {
        UINT menu;
        int popup;
        CPoint at;
    };
    std::vector<Track> tracked;
};

// Runs the context menu with two callbacks: one notes the popup and its place and returns the
// canned answer as the user's choice, the other collects the commands sent afterwards.
struct ContextMenuCase : ViewNavigationTest {
    std::vector<int> popups;
    std::vector<CPoint> places;
    std::vector<UINT> sent;
    UINT answer = 0;
    RecordingWindow window;
    void Show(const CPoint& screen, const CPoint& client)
    {
        ShowViewContextMenu(
            view, &window, screen, client,
            [this](int popup, const CPoint& at) {
                popups.push_back(popup);
                places.push_back(at);
                return answer;
            },
            [this](UINT id) { sent.push_back(id); });
    }
};

TEST_F(ContextMenuCase, EmptySelectionOffersPasteAtTheClickedPoint)
{
    answer = ID_EDIT_PASTE;
    Show(CPoint(500, 600), CPoint(100, 120));
    EXPECT_EQ(popups, std::vector<int>{2});
    EXPECT_EQ(sent, std::vector<UINT>{ID_EDIT_PASTE});
    // The paste point is kept in document coordinates, so the click takes the same two conversions
    // here. ClientToDoc changes its argument in place.
    CPoint expected = view.ToLogical(CPoint(100, 120));
    view.ClientToDoc(expected);
    EXPECT_EQ(view.m_ptPaste, expected);

    // Any other outcome posts nothing.
    sent.clear();
    answer = 0;
    Show(CPoint(500, 600), CPoint(100, 120));
    EXPECT_TRUE(sent.empty());
    // Copy is refused here because nothing is selected; with two objects selected the same answer
    // is passed on.
    answer = ID_EDIT_COPY;
    Show(CPoint(500, 600), CPoint(100, 120));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ContextMenuCase, KeyboardPlacesTheMenuAtTheClientOrigin)
{
    // Windows reports (-1, -1) when the menu is opened from the keyboard. The client origin is
    // converted instead, giving (1000, 2000).
    Show(CPoint(-1, -1), CPoint(0, 0));
    EXPECT_EQ(places, std::vector<CPoint>{CPoint(1000, 2000)});
}

TEST_F(ContextMenuCase, OneSelectedObjectShowsItsOwnMenuSeveralTheMultiMenu)
{
    Shape a(CRect(0, 0, 1000, 1000));
    Shape b(CRect(2000, 0, 3000, 1000));
    view.page = {&a, &b};
    view.SelectObject(&a, FALSE);
    Show(CPoint(10, 20), CPoint(5, 5));
    ASSERT_EQ(window.tracked.size(), 1u);
    EXPECT_EQ(window.tracked[0].menu, 134u);
    EXPECT_EQ(window.tracked[0].popup, 0);
    EXPECT_EQ(window.tracked[0].at, CPoint(10, 20));
    // A single object's menu goes through the window, so the popup callback must not run as well.
    EXPECT_TRUE(popups.empty());

    view.SelectObject(&b, FALSE);
    ASSERT_EQ(view.GetSelectionCount(), 2);
    answer = ID_EDIT_COPY;
    Show(CPoint(10, 20), CPoint(5, 5));
    EXPECT_EQ(popups, std::vector<int>{1});
    EXPECT_EQ(sent, std::vector<UINT>{ID_EDIT_COPY});
    // The view belongs to the fixture and outlives both shapes, so its selection lets go of them
    // first.
    view.DeselectObject(nullptr, FALSE);
}

}  // namespace
