/*
 * Drives the view widget with synthetic Qt events and explicit repaints, then checks the pixels,
 * the recorded tool calls and the translated key and mouse values. Each test that needs a window
 * builds a Fixture, which joins settings, widget and view at a fixed scale. Mouse and key events
 * go from the widget through the view to the current tool, where a spy can record them. The widget
 * is never shown here, so PaintBackBuffer must run before its picture is read. The current tool
 * and the rubber band are shared between tests and are therefore reset around their use.
 */
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "app/ui/view/ViewWidget.h"
#include "tests/QtTestEnvironment.h"

namespace {

// The initialiser runs before main, so the environment is registered in time to be set up ahead of
// the first test. Googletest owns the object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("app_ui_tests"));

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the raw values cannot be
// compared. RGB(200, 30, 90) is 0x005A1EC8 and becomes 0xFFC81E5A, with the opaque alpha that qRgb
// adds.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A tool that records what reaches it and takes the capture on a press,
// as the drawing tools do.
class SpyTool : public CDrawTool {
public:
    // Tests pass this kind to SetCurrentToolKind to make the spy the current tool; the spy itself
    // is never handed to the view.
    static constexpr int kKind = 55;
    SpyTool() : CDrawTool(kKind) {}

    // One recorded event. Key and character events store their code in point.x with y at 0, so a
    // single comparison covers mouse and keyboard alike; 'K' is a key going down and 'k' a key
    // coming up.
    struct Call {
        char op;
        UINT flags;
        CPoint point;
        bool operator==(const Call&) const = default;
    };

    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& p) override
    {
        calls.push_back({'D', flags, p});
        // The capture marks the gesture as begun by this view; the release that follows is passed
        // on only because of it.
        view->SetCapture();
    }
    void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& p) override
    {
        calls.push_back({'U', flags, p});
        view->ReleaseCapture();
    }
    void OnMouseMove(CVantreliaView*, UINT flags, const CPoint& p) override { calls.push_back({'M', flags, p}); }
    void OnLButtonDblClk(CVantreliaView*, UINT flags, const CPoint& p) override { calls.push_back({'2', flags, p}); }
    void OnRButtonDown(CVantreliaView*, UINT flags, const CPoint& p) override { calls.push_back({'R', flags, p}); }
    void OnKeyDown(CVantreliaView*, UINT key, UINT, UINT flags) override { calls.push_back({'K', flags, CPoint(static_cast<int>(key), 0)}); }
    void OnKeyUp(CVantreliaView*, UINT key, UINT, UINT flags) override { calls.push_back({'k', flags, CPoint(static_cast<int>(key), 0)}); }
    void OnChar(CVantreliaView*, UINT ch, UINT, UINT flags) override { calls.push_back({'C', flags, CPoint(static_cast<int>(ch), 0)}); }

    std::vector<Call> calls;
};

// A view in a 400 x 300 widget at 72 dpi on a 72 dpi screen: 100 % shows
// the fallback sheet at 72 / 25400 pixel per micrometre.
struct Fixture {
    Fixture()
    {
        ResetDrawTools();
        // Fixing the dpi makes zoom 1.0 independent of the machine's screen: a 5 mm grid step is
        // 5000 * 72 / 25400, about 14.2 pixels.
        widget.SetScreenDpiOverride(72);
        widget.resize(400, 300);
        view = std::make_unique<CVantreliaView>(&widget, &prefs);
        widget.SetView(view.get());
        view->SetZoomAt(0, 0, TRUE, 1.0);
    }
    ~Fixture()
    {
        // The widget must let go of the view while it still exists: the members are destroyed
        // right after this body, the view first.
        widget.SetView(nullptr);
        ResetDrawTools();
    }

    // The position is in viewport pixels, without the scroll offset. `button` is the one that
    // changed and `buttons` those still held afterwards, so a release passes NoButton for the
    // latter. sendEvent delivers at once, so results can be checked on return.
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods,
              QPoint at)
    {
        QMouseEvent event(type, QPointF(at), widget.viewport()->mapToGlobal(QPointF(at)), button, buttons, mods);
        QApplication::sendEvent(widget.viewport(), &event);
    }

    // The view holds pointers to the settings and the widget, so both are declared before it and
    // outlive it.
    CAppSettings prefs;
    CViewWidget widget;
    std::unique_ptr<CVantreliaView> view;
};

}  // namespace

TEST(ViewWidget, PaintShowsBackgroundSheetAndGrid)
{
    Fixture f;
    f.widget.ScrollToPosition(CPoint(0, 0));
    f.widget.PaintBackBuffer();
    const QImage& image = f.widget.GetBackBuffer();
    // With equal sizes and no scrolling, DocToClient results can be used directly as pixel
    // positions.
    ASSERT_EQ(image.size(), f.widget.viewport()->size());

    // The first band of the gradient is the background colour.
    EXPECT_EQ(image.pixel(1, 1), Rgb(f.prefs.m_crBackground));
    // The sheet between grid lines.
    const CPoint sheet = f.view->m_ptSheetOrigin;
    const CPoint between = f.view->DocToClient(2500, 2500);
    EXPECT_EQ(image.pixel(between.x, between.y), Rgb(f.prefs.m_crSheet));
    // Grid lines every 5 mm.
    for (int mm : {5, 10, 20}) {
        const CPoint onLine = f.view->DocToClient(mm * 1000, 2500);
        EXPECT_EQ(image.pixel(onLine.x, onLine.y), Rgb(f.prefs.m_crGrid)) << mm;
        const CPoint onRow = f.view->DocToClient(2500, mm * 1000);
        EXPECT_EQ(image.pixel(onRow.x, onRow.y), Rgb(f.prefs.m_crGrid)) << mm;
    }
    // Left of the sheet lies the background, not the sheet.
    EXPECT_NE(image.pixel(sheet.x - 10, sheet.y + 50), Rgb(f.prefs.m_crSheet));
}

TEST(ViewWidget, ScrollingMovesThePicture)
{
    Fixture f;
    // The content must be taller than the 300 pixel widget, or there would be nothing to scroll.
    ASSERT_GT(f.view->m_sizeTotal.cy, 300);
    f.widget.ScrollToPosition(CPoint(0, 100));
    EXPECT_EQ(f.view->GetScrollPosition(), CPoint(0, 100));
    f.widget.PaintBackBuffer();
    const QImage& image = f.widget.GetBackBuffer();
    // The row at 50 mm is a multiple of the 5 mm step. DocToClient leaves the scroll position out,
    // so the 100 pixels are subtracted when the picture is read.
    const CPoint onRow = f.view->DocToClient(2500, 50000);
    EXPECT_EQ(image.pixel(onRow.x, onRow.y - 100), Rgb(f.prefs.m_crGrid));
}

TEST(ViewWidget, MouseGestureReachesTheCurrentTool)
{
    Fixture f;
    SpyTool spy;
    SetCurrentToolKind(SpyTool::kKind);
    f.widget.ScrollToPosition(CPoint(3, 40));
    // Read back instead of assumed, so the expected points follow the position the view really
    // took. At (3, 40), a press at (50, 60) reaches the tool as (53, 100).
    const CPoint scroll = f.view->GetScrollPosition();

    f.Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 60));
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(55, 70));
    f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, QPoint(60, 80));
    // Without a press of its own the view passes no release on.
    f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, Qt::NoModifier, QPoint(61, 81));
    f.Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ControlModifier, QPoint(5, 6));

    auto at = [&](int x, int y) { return CPoint(x + scroll.x, y + scroll.y); };
    const std::vector<SpyTool::Call> expected = {
        {'D', MK_LBUTTON | MK_SHIFT, at(50, 60)},
        {'M', MK_LBUTTON | MK_SHIFT | MK_CONTROL, at(55, 70)},
        {'U', 0, at(60, 80)},
        {'R', MK_RBUTTON | MK_CONTROL, at(5, 6)},
    };
    EXPECT_EQ(spy.calls, expected);
    EXPECT_FALSE(f.widget.HasCapture());
}

TEST(ViewWidget, KeysArriveWithWindowsValues)
{
    Fixture f;
    SpyTool spy;
    SetCurrentToolKind(SpyTool::kKind);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&f.widget, &press);
    // An auto-repeated key with text gives two calls, the key as 'A' and then the character 'a',
    // both carrying the repeat flag. Delete has no text and gives only the key call.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(&f.widget, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&f.widget, &release);
    const std::vector<SpyTool::Call> expected = {
        {'K', 0, CPoint(VK_DELETE, 0)},
        {'K', kKeyRepeatFlag, CPoint('A', 0)},
        {'C', kKeyRepeatFlag, CPoint('a', 0)},
        {'k', 0xC000, CPoint(VK_LEFT, 0)},
    };
    EXPECT_EQ(spy.calls, expected);
}

TEST(ViewWidget, CursorComesFromTheTool)
{
    Fixture f;
    SetCurrentToolKind(kToolRect);
    // A move without buttons makes the widget ask the tool for its cursor; both the Windows id and
    // the resulting Qt shape are checked.
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(f.widget.GetCursorId(), IDC_CROSS);
    EXPECT_EQ(f.widget.viewport()->cursor().shape(), Qt::CrossCursor);
    // The select tool shows the arrow where nothing lies.
    SetCurrentToolKind(kToolSelect);
    f.Send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, QPoint(21, 20));
    EXPECT_EQ(f.widget.GetCursorId(), IDC_ARROW);
    EXPECT_EQ(f.widget.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST(ViewWidget, VirtualKeysAndFlags)
{
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_Q), static_cast<UINT>('Q'));
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_7), static_cast<UINT>('7'));
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_F5), 0x74u);
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_Escape), static_cast<UINT>(VK_ESCAPE));
    // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return; the keypad's must
    // also give VK_RETURN.
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_Enter), static_cast<UINT>(VK_RETURN));
    // Keypad digits are the keypad's keys; the others are digits.
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_9, Qt::KeypadModifier), 0x69u);
    // The keypad bit has to be recognised among other modifiers: keypad digits count up from 0x60,
    // so 1 gives 0x61 even with Ctrl held.
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_1, Qt::KeypadModifier | Qt::ControlModifier), 0x61u);
    EXPECT_EQ(CViewWidget::VirtualKey(Qt::Key_9, Qt::ControlModifier), static_cast<UINT>('9'));
    EXPECT_EQ(CViewWidget::MouseFlags(Qt::LeftButton | Qt::MiddleButton, Qt::ControlModifier),
              MK_LBUTTON | MK_MBUTTON | MK_CONTROL);
}

TEST(ViewWidget, RubberBandIsAnOverlayOfThePaint)
{
    Fixture f;
    CSheetView::ResetRubberBand();
    f.widget.ScrollToPosition(CPoint(0, 0));
    f.widget.PaintBackBuffer();
    const CPoint a = f.view->DocToClient(1000, 1000);
    const CPoint b = f.view->DocToClient(12000, 8000);
    const QRgb sheet = Rgb(f.prefs.m_crSheet);
    // The later checks need this pixel to be plain sheet first. The band's right edge at 12 mm
    // lies between the grid lines at 10 and 15 mm, so only the band can change it.
    ASSERT_EQ(f.widget.GetBackBuffer().pixel(b.x, (a.y + b.y) / 2), sheet);

    {
        std::unique_ptr<DeviceContext> dc = f.widget.CreateClientDC();
        ASSERT_NE(dc, nullptr);
        // The first point anchors the band and the second stretches it. The block ends the device
        // context before the picture is read or repainted.
        f.view->TrackNetRect(dc.get(), &a);
        f.view->TrackNetRect(dc.get(), &b);
    }
    // Drawn at once, and drawn again by a full paint.
    const int midY = (a.y + b.y) / 2;
    EXPECT_NE(f.widget.GetBackBuffer().pixel(b.x, midY), sheet);
    f.widget.PaintBackBuffer();
    EXPECT_NE(f.widget.GetBackBuffer().pixel(b.x, midY), sheet);
    // Only the outline is drawn. This point, near 6.5 mm across and inside the band, avoids the
    // grid lines and still shows the sheet.
    EXPECT_EQ(f.widget.GetBackBuffer().pixel((a.x + b.x) / 2 + 1, midY - 2), sheet);

    {
        std::unique_ptr<DeviceContext> dc = f.widget.CreateClientDC();
        // A null point ends the tracking: the band is erased and its rectangle returned, and the
        // full paint below must not bring it back.
        const CRect band = f.view->TrackNetRect(dc.get(), nullptr);
        EXPECT_EQ(band, CRect(a, b));
    }
    EXPECT_EQ(f.widget.GetBackBuffer().pixel(b.x, midY), sheet);
    f.widget.PaintBackBuffer();
    EXPECT_EQ(f.widget.GetBackBuffer().pixel(b.x, midY), sheet);
    CSheetView::ResetRubberBand();
}
