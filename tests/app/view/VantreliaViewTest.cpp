/*
 * Checks how the view sets itself up from a device source and the settings, and how it answers
 * update hints, selection calls and mouse or key input. Each test builds a view on a recording
 * host, changes a field or sends an event, then reads the view's fields and the host's lists of
 * repaints. The device source and the current tool are shared by the whole process, so they are
 * set before the view exists and put back when the test ends. Shapes stand for page objects, and
 * their selection mode shows what the view did to them.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/DeviceCapabilities.h"
#include "tests/app/ViewTestSupport.h"
#include "tests/app/FakeViewHost.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewDevice.h"
#include "drawing/DrawObject.h"

namespace {

// Device source with canned answers. Both getters fill the caller's struct even when they report
// failure, so the return value alone tells whether a device is present.
class FixedDevices : public IViewDeviceSource {
public:
    BOOL GetCuttingDevice(tagViewDevice& device) override
    {
        ++cutterMeasured;
        device = cutter;
        return hasCutter;
    }
    BOOL GetPrintDevice(tagViewDevice& device) override
    {
        device = printer;
        return hasPrinter;
    }
    bool hasCutter = true;
    bool hasPrinter = true;
    // Counts calls, including those answered with false, so a test can tell how often the view
    // asks.
    int cutterMeasured = 0;
    tagViewDevice cutter;
    tagViewDevice printer;
};

// Installs a source for the lifetime of a scope and sets null on leaving it. Declare it after the
// source it points to: locals die in reverse order, so the pointer is cleared before the source is
// gone.
class ScopedDevices {
public:
    explicit ScopedDevices(IViewDeviceSource* source) { SetViewDeviceSource(source); }
    ~ScopedDevices() { SetViewDeviceSource(nullptr); }
    // A copy would clear the shared source when it died, while the first holder still relied on
    // it.
    ScopedDevices(const ScopedDevices&) = delete;
    ScopedDevices& operator=(const ScopedDevices&) = delete;
};

class CountingController : public IPropertyControllerLink {
public:
    void OnSelectionChanged() override { ++selectionChanges; }
    void UpdatePanes() override {}
    int selectionChanges = 0;
};

class VantreliaViewTest : public ::testing::Test {
protected:
    // The tool registry outlives a test, so it is reset on both sides and a tool chosen here
    // cannot reach the next test.
    void SetUp() override { ResetDrawTools(); }
    void TearDown() override { ResetDrawTools(); }
};

}  // namespace

TEST_F(VantreliaViewTest, ConstructionWithoutAPrinterLaysOutTheFallbackSheet)
{
    FakeViewHost host;
    host.screenDpi = 96;
    CAppSettings prefs;
    // All bits set, a value that RGB() cannot produce, so it can mark "no second colour".
    prefs.m_crBackground2 = static_cast<COLORREF>(-1);
    prefs.m_nGridType = 7;
    prefs.m_sizeGrid = CSize(1000, 2000);
    PageView view(&host, &prefs);
    // At 96 dpi, 48 pixels are half an inch and 6 pixels are a sixteenth.
    EXPECT_EQ(view.m_rcMargins, CRect(48, 48, 48, 48));
    EXPECT_EQ(view.m_sizeShadowOffset, CSize(6, 6));
    EXPECT_EQ(view.m_sizeMinScaled, CSize(6, 6));
    // 72 dpi, 6400 x 11600 dots.
    EXPECT_DOUBLE_EQ(view.m_dDotsPerMicron, 72 / 25400.0);
    // The span runs from the first dot to the last, hence 6399 and 11599. 6399 * 25400 / 72 is
    // exactly 2257425, where a tiny rounding error would change the truncated result, so the
    // expectation repeats the division in floating point instead of giving a literal.
    EXPECT_EQ(view.m_sizeSheet, CSize(static_cast<int>(6399 / (72 / 25400.0)), static_cast<int>(11599 / (72 / 25400.0))));
    EXPECT_DOUBLE_EQ(view.m_dDisplayRatio, 72.0 / 96.0);
    // A second background of -1 paints the first colour throughout.
    EXPECT_EQ(view.m_crBackground2, prefs.m_crBackground);
    EXPECT_EQ(view.m_nGridType, 7);
    EXPECT_EQ(view.m_sizeGrid, CSize(1000, 2000));
    EXPECT_EQ(view.m_nDeviceFlags, 0u);
    EXPECT_EQ(view.m_ptPaste, CPoint(kNoPastePoint, kNoPastePoint));
    EXPECT_EQ(view.m_connectPoints, (std::vector<CPoint>{CPoint(-1, -1), CPoint(-1, -1)}));
    EXPECT_EQ(view.m_nCurrentTile, 1);
    EXPECT_TRUE(view.m_bShowCutLines && view.m_bShowPerforated && view.m_bShowImage);
    EXPECT_EQ(view.m_bAllColors, 1);
    EXPECT_TRUE(view.m_bOutputToCutter);
}

TEST_F(VantreliaViewTest, EveryViewRegistersTheSameClipboardFormat)
{
    CVantreliaView first;
    const UINT format = g_cfVantreliaObject;
    // Windows hands out registered clipboard formats from 0xC000 upwards, and registering the same
    // name again returns the same number.
    EXPECT_GE(format, 0xC000u);
    CVantreliaView second;
    EXPECT_EQ(g_cfVantreliaObject, format);
}

TEST_F(VantreliaViewTest, TheCuttingDeviceGivesTheFlagsAndTheSheet)
{
    FixedDevices devices;
    // 254 dpi is 0.01 dots per micrometre. 1001 dots span 1000 steps, and 1000 / 0.01 gives the
    // 100000 um expected below; 2001 dots give 200000 in the same way.
    devices.cutter = {254, 1001, 2001, 0, 0, DEVCAP_ORIGIN_LOWER | DEVCAP_FOUR_MARKS, {}};
    ScopedDevices scope(&devices);
    FakeViewHost host;
    CVantreliaView view(&host);
    EXPECT_EQ(view.m_nDeviceFlags, DEVCAP_ORIGIN_LOWER | DEVCAP_FOUR_MARKS);
    EXPECT_TRUE(view.m_bOriginLower);
    EXPECT_FALSE(view.m_bRotated);
    EXPECT_EQ(view.m_sizeSheet, CSize(100000, 200000));
}

TEST_F(VantreliaViewTest, ADeviceWithoutResolutionCountsAsNoPrinter)
{
    FixedDevices devices;
    // The source still returns true here, so the zero resolution alone must lead to the fallback.
    // The rotated flag is dropped with the rest of the device, and the 72 dpi scale avoids a
    // division by zero.
    devices.cutter = {0, 1000, 1000, 0, 0, DEVCAP_ROTATED, {}};
    ScopedDevices scope(&devices);
    CVantreliaView view;
    EXPECT_EQ(view.m_nDeviceFlags, 0u);
    EXPECT_DOUBLE_EQ(view.m_dDotsPerMicron, 72 / 25400.0);
}

TEST_F(VantreliaViewTest, InitialUpdateResetsTogglesAndScrollsToTheOrigin)
{
    FixedDevices devices;
    devices.cutter = {254, 1001, 2001, 0, 0, DEVCAP_ORIGIN_LOWER, {}};
    // The paper is given in dots: 2550 / 300 is 8.5 inches or 215900 um, and 3300 / 300 is 11
    // inches or 279400 um. Unlike the sheet, no dot is taken off.
    devices.printer = {300, 0, 0, 2550, 3300, 0, {}};
    ScopedDevices scope(&devices);
    FakeViewHost host;
    host.screenDpi = 254;
    host.client = CSize(300, 200);
    CVantreliaView view(&host);
    CDrawObject selected;
    // This selection and the next three fields are leftovers that the initial update has to clear.
    view.SelectObject(&selected, FALSE);
    view.m_bShowImage = 0;
    view.m_bPreview = 1;
    view.m_nPasteCount = 4;
    // The constructor has already asked the device, so the test compares with a starting count and
    // not with zero.
    const int measuredBefore = devices.cutterMeasured;
    view.OnInitialUpdate();
    // The cutting device is measured once for the sheet and the page.
    EXPECT_EQ(devices.cutterMeasured - measuredBefore, 1);
    EXPECT_EQ(view.GetSelectionCount(), 0);
    EXPECT_FALSE(selected.IsSelected());
    EXPECT_TRUE(view.m_bShowImage);
    EXPECT_EQ(view.m_bPreview, 0);
    EXPECT_EQ(view.m_nPasteCount, 0);
    EXPECT_EQ(view.m_paint.paperSize, CSize(215900, 279400));
    // Display zoom 1.0 at 254 dpi on a 254 dpi screen: one pixel per 100 um.
    EXPECT_DOUBLE_EQ(view.GetDisplayZoom(), 1.0);
    // The origin is at the lower side: scrolled to the bottom-left corner.
    EXPECT_EQ(host.scroll, CPoint(0, view.m_sizeTotal.cy - 200));
}

TEST_F(VantreliaViewTest, HintsSelectDeselectAndRepaint)
{
    FakeViewHost host;
    PageView view(&host);
    CountingController controller;
    // The controller hears about selection changes from the view, so it must be set before the
    // first hint is sent.
    view.SetController(&controller);
    Shape a(CRect(0, 0, 1000, 1000)), b(CRect(2000, 0, 3000, 1000));
    view.page = {&a, &b};

    view.OnUpdate(nullptr, kHintSelectObject, &a);
    view.OnUpdate(nullptr, kHintSelectObject, &b);
    EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CDrawObject*>{&a, &b}));
    // Two hints, two notifications: each added object is reported on its own.
    EXPECT_EQ(controller.selectionChanges, 2);
    EXPECT_FALSE(host.invalidated.empty());

    view.OnUpdate(nullptr, kHintDeselectObject, &a);
    EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CDrawObject*>{&b}));
    // With one object left, the mode falls back from the value for several objects to the one for
    // a single object.
    EXPECT_EQ(b.m_nSelectionMode, 1);

    view.OnUpdate(nullptr, kHintSelectObject, &a);
    // A null object with this hint clears the whole selection, while a pointer takes out just that
    // object.
    view.OnUpdate(nullptr, kHintDeselectObject, nullptr);
    EXPECT_EQ(view.GetSelectionCount(), 0);
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(b.IsSelected());

    view.OnUpdate(nullptr, kHintSelectObject, &a);
    view.OnUpdate(nullptr, kHintDropFromSelection, &a);
    EXPECT_EQ(view.GetSelectionCount(), 0);
    EXPECT_FALSE(a.IsSelected());

    // The host keeps whole-window repaints apart from rectangles, so each list is emptied before
    // the hints that should or should not fill it.
    host.wholeInvalidations.clear();
    for (long hint : {kHintRepaintAll, kHintReloadColors}) view.OnUpdate(nullptr, hint, nullptr);
    EXPECT_EQ(host.wholeInvalidations.size(), 2u);
    host.invalidated.clear();
    view.OnUpdate(nullptr, kHintNothing, &a);
    // 99 is not a hint the view acts on. It must be ignored even though a valid object comes with
    // it.
    view.OnUpdate(nullptr, 99, &a);
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(VantreliaViewTest, HintSevenReadsColoursAndGridAgain)
{
    FakeViewHost host;
    CAppSettings prefs;
    CVantreliaView view(&host, &prefs);
    prefs.m_crSheet = RGB(1, 2, 3);
    prefs.m_crBackground = RGB(4, 5, 6);
    prefs.m_crBackground2 = static_cast<COLORREF>(-1);
    prefs.m_nGridType = 4;
    prefs.m_ptGridAnchor = CPoint(2500, 2500);
    // The view works on values taken at construction. Changing the settings has no effect on it
    // until the reload hint arrives.
    EXPECT_NE(view.m_crSheet, prefs.m_crSheet);
    host.wholeInvalidations.clear();
    view.OnUpdate(nullptr, kHintReloadColors, nullptr);
    EXPECT_EQ(view.m_crSheet, RGB(1, 2, 3));
    // The -1 rule of the constructor applies on reload too: the second colour becomes the newly
    // read first one.
    EXPECT_EQ(view.m_crBackground2, RGB(4, 5, 6));
    EXPECT_EQ(view.m_nGridType, 4);
    EXPECT_EQ(view.m_ptGridAnchor, CPoint(2500, 2500));
    EXPECT_EQ(host.wholeInvalidations, (std::vector<bool>{true}));
}

TEST_F(VantreliaViewTest, HintEightHidesPicturesAndDropsHiddenObjects)
{
    FakeViewHost host;
    PageView view(&host);
    Shape cut(CRect(0, 0, 10, 10)), perforated(CRect(0, 0, 10, 10));
    perforated.m_bPerforated = 1;
    view.page = {&cut, &perforated};
    view.SelectObject(&cut, FALSE);
    view.SelectObject(&perforated, FALSE);

    // Changing the flag alone does nothing to the objects. The hint below recomputes each one's
    // output flag from the show flags and then drops the disabled ones from the selection.
    view.m_bShowCutLines = 0;
    view.OnUpdate(nullptr, kHintShowImage, &cut);
    // With an object passed the pictures stay visible; the null argument further down is what
    // hides them.
    EXPECT_TRUE(view.m_bShowImage);
    EXPECT_EQ(cut.m_bOutputEnabled, 0);
    EXPECT_EQ(perforated.m_bOutputEnabled, 1);
    EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CDrawObject*>{&perforated}));
    EXPECT_FALSE(cut.IsSelected());

    view.OnUpdate(nullptr, kHintShowImage, nullptr);
    EXPECT_FALSE(view.m_bShowImage);
}

TEST_F(VantreliaViewTest, SelectionModesOfUngroupedObjects)
{
    PageView view;
    Shape a(CRect(0, 0, 10, 10)), b(CRect(20, 0, 30, 10));
    view.SelectObject(&a, FALSE);
    // A lone ungrouped object has mode 1. Once a second joins, both change to 3, so adding or
    // removing one object also rewrites the modes of the others.
    EXPECT_EQ(a.m_nSelectionMode, 1);
    EXPECT_TRUE(a.IsSelected());
    view.SelectObject(&b, FALSE);
    EXPECT_EQ(a.m_nSelectionMode, 3);
    EXPECT_EQ(b.m_nSelectionMode, 3);
    view.DeselectObject(&b, FALSE);
    EXPECT_EQ(a.m_nSelectionMode, 1);
    EXPECT_FALSE(b.IsSelected());
    // Not selected: nothing happens.
    view.DeselectObject(&b, FALSE);
    EXPECT_EQ(view.GetSelectedObjects(), (std::vector<CDrawObject*>{&a}));
}

TEST_F(VantreliaViewTest, RubberBandWithAndWithoutCtrl)
{
    FakeViewHost host;
    PageView view(&host);
    Shape inside(CRect(100, 100, 200, 200)), touching(CRect(900, 900, 1200, 1200)), outside(CRect(2000, 0, 2100, 100)),
        hidden(CRect(300, 300, 400, 400));
    // It lies wholly inside the band, so its disabled output is the only reason for it to be left
    // out.
    hidden.m_bOutputEnabled = 0;
    view.page = {&inside, &touching, &outside, &hidden};

    struct Case {
        bool ctrl;
        std::vector<CDrawObject*> expected;
        int mode;
    };
    // Without Ctrl an object must lie entirely in the band. With Ctrl an overlap is enough: the
    // second shape starts at 900 and ends at 1200, across the band's edge at 1000.
    const Case cases[] = {
        {false, {&inside}, 1},
        {true, {&inside, &touching}, 3},
    };
    for (const Case& c : cases) {
        // Null deselects everything, so the result of one case is not carried into the next.
        view.DeselectObject(nullptr, FALSE);
        host.keysDown.clear();
        if (c.ctrl) host.keysDown.insert(VK_CONTROL);
        view.SelectInRect(CRect(0, 0, 1000, 1000));
        EXPECT_EQ(view.GetSelectedObjects(), c.expected) << c.ctrl;
        for (CDrawObject* o : c.expected) EXPECT_EQ(o->m_nSelectionMode, c.mode) << c.ctrl;
        EXPECT_FALSE(hidden.IsSelected());
    }
}

TEST_F(VantreliaViewTest, InvalidationOfObjectsAndSelection)
{
    FakeViewHost host;
    PageView view(&host);
    view.m_dScale = 0.01;
    view.m_ptSheetOrigin = CPoint(48, 48);
    view.SetPaintMapping(FALSE, CPoint());
    host.scroll = CPoint(10, 0);
    Shape a(CRect(1000, 1000, 2000, 3000));
    view.InvalidateObject(&a);
    ASSERT_EQ(host.invalidated.size(), 1u);
    // (58, 58)-(68, 78) less the scroll, grown by 16.
    EXPECT_EQ(host.invalidated[0], CRect(32, 42, 74, 94));

    // Far outside the client area: nothing to repaint.
    host.invalidated.clear();
    // At 0.01 the near corner lands at 900000 * 0.01 + 48 = 9048 pixels, well beyond the window.
    Shape far(CRect(900000, 900000, 901000, 901000));
    view.InvalidateObject(&far);
    // A null object and an empty selection are both accepted and leave no rectangle behind.
    view.InvalidateObject(nullptr);
    view.InvalidateSelection();
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(VantreliaViewTest, MouseInputReachesTheToolWithScrolledPointsAndCapture)
{
    // Tool that logs each call with an operation number from 1 to 4. It takes the capture on press
    // and gives it back on release, since the view passes a release on only after a press of its
    // own.
    struct Spy : CDrawTool {
        Spy() : CDrawTool(77) {}
        void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& p) override
        {
            calls.push_back({1, flags, p});
            view->SetCapture();
        }
        void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& p) override
        {
            calls.push_back({2, flags, p});
            view->ReleaseCapture();
        }
        void OnMouseMove(CVantreliaView*, UINT flags, const CPoint& p) override { calls.push_back({3, flags, p}); }
        void OnKeyDown(CVantreliaView*, UINT key, UINT repeat, UINT flags) override
        {
            // Packs three values into the common record: the key in the low eight bits, the flags
            // above them, and the repeat count in the x coordinate.
            calls.push_back({4, key | (flags << 8), CPoint(static_cast<int>(repeat), 0)});
        }
        struct Call {
            int op;
            UINT flags;
            CPoint point;
            // Lets the whole log be compared at once, so order and number of calls are checked as
            // well.
            bool operator==(const Call&) const = default;
        };
        std::vector<Call> calls;
    } spy;
    FakeViewHost host;
    CVantreliaView view(&host);
    SetCurrentToolKind(77);
    host.scroll = CPoint(5, 7);
    // A release without a press of this view reaches nobody.
    view.OnLButtonUp(0, CPoint(1, 1));
    view.OnLButtonDown(MK_LBUTTON | MK_SHIFT, CPoint(10, 20));
    view.OnMouseMove(MK_LBUTTON, CPoint(11, 22));
    view.OnLButtonUp(0, CPoint(12, 24));
    view.OnKeyDown(VK_DELETE, 1, kKeyRepeatFlag);
    // Points arrive with the scroll position added: (10, 20) + (5, 7) = (15, 27). The release
    // before the press has left no entry.
    const std::vector<Spy::Call> expected = {{1, MK_LBUTTON | MK_SHIFT, CPoint(15, 27)},
                                             {3, MK_LBUTTON, CPoint(16, 29)},
                                             {2, 0, CPoint(17, 31)},
                                             {4, VK_DELETE | (kKeyRepeatFlag << 8), CPoint(1, 0)}};
    EXPECT_EQ(spy.calls, expected);
    EXPECT_FALSE(host.capture);

    // In zoom mode the clicks do not reach the tool.
    spy.calls.clear();
    // The tool is still the current one; the mode flag alone keeps the click from it and changes
    // the cursor.
    view.m_bZoomMode = TRUE;
    view.OnLButtonDown(MK_LBUTTON, CPoint(1, 1));
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_TRUE(view.OnSetCursor());
    EXPECT_EQ(host.cursor, IDC_ZOOM);
}
