/*
 * Drives the main window, its menus, bars, splash and view through Qt events and direct command
 * calls, then checks the state they leave behind. One group of tests builds a frame over a
 * scripted session that has no view, so imports and opens are only recorded. The other runs with a
 * live view and widget, so wheel, pan and context menu events travel the whole way from viewport
 * to view and back to the status bar. Command state reaches buttons and panes only when an update
 * pass runs, so the tests call OnIdle or the update functions before reading them. The splash
 * delay is a global that the frame and splash fixtures set back to 3000 when they are destroyed.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QThread>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "tests/app_ui/ViewFrameFixture.h"
#include "app/shell/CmdUI.h"
#include "app/ui/dialogs/MakeOutlineRunner.h"
#include "app/shell/CommandIds.h"
#include "app/shell/StatusPanes.h"
#include "app/tools/DrawTool.h"
#include "tests/app_ui/StandInSession.h"
#include "app/shell/VantreliaApp.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNavigation.h"
#include "app/view/ZoomSteps.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/properties/PropertyController.h"
#include "app/ui/properties/PropertyPane.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "tests/PictureTestSupport.h"

namespace {

// A session whose imports are scripted and whose opens are recorded.
class ScriptedSession : public CStandInSession {
public:
    // Records the call before returning the preset result, so a test can see an attempt even when
    // the import is refused.
    BOOL ImportFile(const std::string& path, BOOL report) override
    {
        imports.push_back(path);
        reports.push_back(report);
        return importOk;
    }
    std::vector<std::string> imports;
    std::vector<BOOL> reports;
    // FALSE by default, so a dropped file goes on to the open callback unless the test says
    // otherwise.
    BOOL importOk = FALSE;
};

// Takes a point in widget coordinates and derives the global one. sendEvent delivers at once, so
// the handler has finished when this returns.
void SendButton(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& p)
{
    // Qt reports the buttons as they are after the event: a press includes its own button, while
    // releasing the only one held leaves none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Runs the event loop in short rounds until the predicate holds or the time is up. The sleep keeps
// it from spinning, and since the clock is read only between rounds, a slow handler can push the
// wait past the limit.
template <typename Pred>
bool WaitFor(Pred pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // Asks once more, because the last round may have made the predicate true just as the time ran
    // out.
    return pred();
}

// A shown frame over a fresh application object and scripted session for each test.
struct FrameFixture : ::testing::Test {
    FrameFixture()
    {
        EXPECT_NE(QApplication::instance(), nullptr);
        // With a delay of zero ShowSplashScreen creates no window, so no splash can get in the way
        // of the frame.
        g_nSplashDelay = 0;
        frame = std::make_unique<CMainFrame>(&app, &session);
        EXPECT_TRUE(frame->OnCreate());
        // Replaces the real open with one that notes the path and reports success. It captures the
        // fixture, which outlives the frame.
        frame->m_openDocument = [this](const std::string& path) {
            opened.push_back(path);
            return TRUE;
        };
        frame->resize(1000, 700);
        // The frame has to be shown, because isVisible on a bar or pane is true only when its
        // parent window is visible too.
        frame->show();
    }
    ~FrameFixture() override
    {
        // The frame goes first, while the application and session it was given pointers to still
        // exist.
        frame.reset();
        g_nSplashDelay = 3000;
    }

    // Sends a fresh CCmdUI through the frame's update route, so no check or enabled state carries
    // over from an earlier query.
    CCmdUI Update(UINT id)
    {
        CCmdUI ui(id);
        frame->UpdateCommand(&ui);
        return ui;
    }
    // Writes a separator as 0, the notation the toolbar tables use, so both lists can be compared
    // directly.
    std::vector<UINT> BarIds(QToolBar* bar)
    {
        std::vector<UINT> ids;
        for (QAction* a : bar->actions())
            ids.push_back(a->isSeparator() ? 0 : ActionCommandId(a));
        return ids;
    }

    // Members are built in this order and destroyed in reverse: the temporary settings are in
    // place before the application object and outlast it.
    TempSettings settings;
    CVantreliaApp app;
    ScriptedSession session;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> opened;
};

TEST_F(FrameFixture, MenusToolbarsAndStatusPanes)
{
    std::vector<std::string> titles;
    for (QAction* a : frame->menuBar()->actions())
        titles.push_back(a->text().toStdString());
    // The ampersand stands before the mnemonic letter, so Format answers to T and leaves F to
    // File.
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "Forma&t", "&Object", "&Help"}));

    EXPECT_EQ(BarIds(frame->GetStandardBar()), GetStandardToolbar());
    EXPECT_EQ(BarIds(frame->GetObjectBar()), GetObjectToolbar());
    EXPECT_EQ(frame->toolBarArea(frame->GetStandardBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->GetObjectBar()), Qt::LeftToolBarArea);

    // Every pane is as wide as its longest text in the font in use, and no
    // wider than it needs: a position far from the origin shows whole.
    CVantreliaStatusBar* bar = frame->GetStatusBar();
    EXPECT_EQ(GetLongestPaneTexts(120).front(), "Cursor: -2222.2, -2222.2 mm");
    for (UINT id : {120u, 121u, 122u, 124u, 125u}) {
        ASSERT_TRUE(bar->HasPane(id)) << id;
        QLabel* pane = bar->GetPane(id);
        const QFontMetrics metrics(pane->font());
        int widest = 0;
        for (const std::string& text : GetLongestPaneTexts(id)) {
            // Each text is set before the pane is measured, so the check covers the pane as it is
            // while showing that text.
            bar->SetPaneText(id, text);
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(text)));
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(text)), pane->contentsRect().width()) << text;
        }
        // Allows 24 pixels of margin over the widest text: if that measures 150, the pane may be
        // at most 174 wide.
        EXPECT_LE(pane->width(), widest + 24) << id;
    }
    EXPECT_FALSE(bar->HasPane(123));

    // The symbol pane docks at the right, hidden.
    EXPECT_FALSE(frame->GetSymbolPane()->isVisible());
    // A hidden dock still belongs to its area, so this can be checked without showing it.
    EXPECT_EQ(frame->dockWidgetArea(frame->GetSymbolPane()), Qt::RightDockWidgetArea);

    // Shortcuts from the menu texts.
    auto open = frame->FindActions(ID_FILE_OPEN);
    // Stops the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(FrameFixture, UpdateRulesEnableAndCheck)
{
    // The frame's toggles check while their bar is shown.
    EXPECT_EQ(Update(ID_VIEW_TOOLBAR).m_nCheck, 1);
    EXPECT_EQ(Update(ID_VIEW_SYMBOL).m_nCheck, 0);
    // The symbol library pane can be shown.
    EXPECT_TRUE(Update(ID_VIEW_SYMBOL).m_bEnabled);
    // The command toggles the bar and returns TRUE because the frame handled it; the check mark
    // then follows the bar's visibility.
    EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(frame->GetStandardBar()->isVisible());
    EXPECT_EQ(Update(ID_VIEW_TOOLBAR).m_nCheck, 0);
    frame->ExecuteCommand(ID_VIEW_SYMBOL);
    EXPECT_TRUE(frame->GetSymbolPane()->isVisible());
    EXPECT_EQ(Update(ID_VIEW_SYMBOL).m_nCheck, 1);

    // Commands nobody carries out are disabled; the application's are enabled.
    EXPECT_FALSE(Update(ID_FILE_IMPORT).m_bEnabled);
    // Registering a handler is enough to enable the command, even one that does nothing.
    app.OnCommand(ID_APP_ABOUT, [](UINT) {});
    EXPECT_TRUE(Update(ID_APP_ABOUT).m_bEnabled);

    // The menu items follow when the menu opens.
    QMenu* view = frame->FindTopMenu(QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    // Does by hand what opening the menu would do: passes its actions through the update route and
    // copies the result onto them.
    UpdateMenuActions(view, [this](CCmdUI* ui) { frame->UpdateCommand(ui); });
    // Counted so that the check inside the loop cannot pass merely because no action matched.
    int symbolItems = 0;
    for (QAction* a : view->actions())
        if (ActionCommandId(a) == ID_VIEW_SYMBOL) {
            EXPECT_TRUE(a->isChecked());
            ++symbolItems;
        }
    EXPECT_EQ(symbolItems, 1);
    for (QAction* a : frame->FindActions(ID_VIEW_CUT_LINES))
        EXPECT_FALSE(a->isEnabled());  // no view in this session
}

TEST_F(FrameFixture, ToolbarTextLabels)
{
    // Labels are the icon texts of the actions, which a tool bar draws under the icon in this
    // style.
    frame->SetToolbarTextLabels(TRUE);
    QToolBar* bar = frame->GetStandardBar();
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(frame->FindActions(ID_VIEW_FIT).back()->iconText(), QStringLiteral("Fit"));
    EXPECT_EQ(frame->FindActions(ID_FILE_NEW).back()->iconText(), QStringLiteral("New"));
    // Changing a label behind its back shows that a second call does nothing.
    frame->FindActions(ID_FILE_NEW).back()->setIconText(QStringLiteral("x"));
    frame->SetToolbarTextLabels(TRUE);
    EXPECT_EQ(frame->FindActions(ID_FILE_NEW).back()->iconText(), QStringLiteral("x"));
    frame->SetToolbarTextLabels(FALSE);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Switching off clears the label as well as the style, so even the "x" set by hand is gone.
    EXPECT_EQ(frame->FindActions(ID_FILE_NEW).back()->iconText(), QString());
}

// One command has three texts: a sentence for the status bar prompt, a short tooltip and a shorter
// toolbar label. A command without a label gives an empty string, not its prompt.
TEST(MenuResourcesTest, LabelIsThePartAfterTheLastLineBreak)
{
    EXPECT_EQ(GetToolbarLabel(ID_VIEW_FIT), "Fit");
    EXPECT_EQ(GetToolbarLabel(ID_TOOL_SELECT), "Select");
    EXPECT_EQ(GetToolbarLabel(ID_FILE_MRU_FILE1), "");  // "Open this document" has no line break
    EXPECT_EQ(GetCommandPrompt(ID_VIEW_FIT), "Fit the shape to fill the screen");
    EXPECT_EQ(GetCommandTooltip(ID_VIEW_FIT), "Fit to screen");
}

TEST_F(FrameFixture, BarCaptionsAreEmptyInEnglish)
{
    frame->SetBarCaptions();
    EXPECT_EQ(frame->GetStandardBar()->windowTitle(), QString());
    EXPECT_EQ(frame->GetObjectBar()->windowTitle(), QString());
    EXPECT_EQ(frame->menuBar()->windowTitle(), QStringLiteral("Menu Bar"));
}

TEST_F(FrameFixture, MenuSelectWidensThePromptOnce)
{
    CVantreliaStatusBar* bar = frame->GetStatusBar();
    QAction* fit = frame->FindActions(ID_VIEW_FIT).front();
    QAction* all = frame->FindActions(ID_VIEW_ALL).front();
    frame->OnMenuSelect(fit);
    // The first item highlighted widens the prompt to 320 so that the sentence fits.
    EXPECT_EQ(bar->GetPromptWidth(), 320);
    EXPECT_EQ(bar->GetPrompt(), QStringLiteral("Fit the shape to fill the screen"));
    // 300 is a marker: had the next selection widened the prompt again, it would read 320.
    bar->SetPromptWidth(300);  // a second item in the same menu leaves the width alone
    frame->OnMenuSelect(all);
    EXPECT_EQ(bar->GetPromptWidth(), 300);
    EXPECT_EQ(bar->GetPrompt(), QStringLiteral("Show full view of the media"));
    // A null action means the menu has closed: the prompt shrinks to 1 and the widened flag is
    // cleared, so the next menu widens it again.
    frame->OnMenuSelect(nullptr);
    EXPECT_EQ(bar->GetPromptWidth(), 1);
    // The flag is static and not tied to one frame, so leaving it set would carry over into the
    // next frame.
    EXPECT_FALSE(CMainFrame::IsPromptWidened());
}

TEST_F(FrameFixture, ZoomPaneOpensTheZoomMenuBelowIt)
{
    CVantreliaStatusBar* bar = frame->GetStatusBar();
    // Lets the press return with the menu still open; a modal popup would block inside sendEvent
    // until it was closed.
    bar->m_bModelessPopups = true;
    QLabel* zoom = bar->GetPane(125);
    const QPoint inZoom = zoom->geometry().center();
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SendButton(bar, QEvent::MouseButtonPress, button, inZoom);
        QMenu* menu = bar->GetOpenPopup();
        ASSERT_NE(menu, nullptr);
        std::vector<UINT> ids;
        for (QAction* a : menu->actions())
            ids.push_back(a->isSeparator() ? 0 : ActionCommandId(a));
        EXPECT_EQ(ids, (std::vector<UINT>{32816, 32817, 33093, 0, 33024, 33025, 33026, 33027, 33028, 33029}));
        // The menu opens 2 pixels left of the pane and 2 below its last row. QRect::bottom() is
        // top + height - 1, so a pane with top 3 and height 20 gives y = 22 + 2 = 24.
        const QPoint below = bar->mapToGlobal(QPoint(zoom->geometry().left() - 2, zoom->geometry().bottom() + 2));
        EXPECT_EQ(bar->GetLastPopupPoint(), below);
        menu->close();
        // Lets the closing finish before the next button is tried and before the later check that
        // no popup is open.
        QApplication::processEvents();
    }
    // The grid pane has its own menu; the cursor pane none.
    QRect r;
    // The hit test returns a menu index, or -1 for a pane without one. It fills the rectangle with
    // the pane's geometry and accepts null when the caller does not want it.
    EXPECT_EQ(bar->HitTestPopupPane(bar->GetPane(124)->geometry().center(), &r), 0);
    EXPECT_EQ(r, bar->GetPane(124)->geometry());
    EXPECT_EQ(bar->HitTestPopupPane(bar->GetPane(120)->geometry().center(), nullptr), -1);
    SendButton(bar, QEvent::MouseButtonPress, Qt::LeftButton, bar->GetPane(120)->geometry().center());
    EXPECT_EQ(bar->GetOpenPopup(), nullptr);
}

TEST_F(FrameFixture, DroppedFileIsImportedOrElseOpened)
{
    session.importOk = TRUE;
    // Two files are dropped but only the first is used.
    frame->OnDropFiles({"/a/first.eps", "/a/second.eps"});
    EXPECT_EQ(session.imports, std::vector<std::string>{"/a/first.eps"});
    // The import is asked not to report errors, because a refusal is not final: the same path is
    // then opened as a document.
    EXPECT_EQ(session.reports, std::vector<BOOL>{FALSE});
    EXPECT_TRUE(opened.empty());

    session.importOk = FALSE;
    // 3 + 600 + 4 = 607 characters, far beyond the classic Windows limit of 260. The path must
    // reach both the import and the open uncut.
    const std::string longPath = "/a/" + std::string(600, 'n') + ".vnl";
    frame->OnDropFiles({longPath});
    EXPECT_EQ(session.imports.back(), longPath);
    EXPECT_EQ(opened, std::vector<std::string>{longPath});
}

TEST_F(FrameFixture, ClosingStoresThePlacement)
{
    frame->showMaximized();
    QApplication::processEvents();
    // Called directly and not through close(), so the frame stays up for the second half of the
    // test.
    frame->OnClose();
    // 3 and 1 are the Windows show codes for maximized and normal. The expected value is read from
    // the frame because not every window system honours the request to maximize.
    EXPECT_EQ(app.m_windowSettings.m_nShowCmd, frame->isMaximized() ? 3 : 1);

    frame->showNormal();
    frame->setGeometry(50, 60, 700, 500);
    QApplication::processEvents();
    frame->OnClose();
    EXPECT_EQ(app.m_windowSettings.m_nShowCmd, 1);
    // Only the size is compared; a window manager may move the window from where it was put.
    EXPECT_EQ(app.m_windowSettings.m_rcNormal.Width(), 700);
    EXPECT_EQ(app.m_windowSettings.m_rcNormal.Height(), 500);
}

TEST_F(FrameFixture, CloseDuringPreviewOnlyEndsThePreview)
{
    int previewClosed = 0;
    frame->m_bPrintPreview = TRUE;
    frame->m_closePreview = [&] { ++previewClosed; };
    // 7 is a marker that neither a normal nor a maximized frame would store, so finding it
    // afterwards proves that no placement was saved.
    app.m_windowSettings.m_nShowCmd = 7;
    // close() returns false when the close event is ignored, which is how the frame survives.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(previewClosed, 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(app.m_windowSettings.m_nShowCmd, 7);
}

TEST_F(FrameFixture, RecentFilesFillTheFileMenu)
{
    app.AddToRecentFileList("/docs/one.vnl");
    app.AddToRecentFileList("/docs/two.vnl");
    // The menu is filled on request, so it must be rebuilt after the list changes and before its
    // actions are read.
    frame->RebuildRecentFileMenu();
    QMenu* file = frame->FindTopMenu(QStringLiteral("&File"));
    std::vector<std::string> texts;
    for (QAction* a : file->actions())
        if (ActionCommandId(a) >= ID_FILE_MRU_FILE1 && ActionCommandId(a) <= ID_FILE_MRU_LAST && a->isVisible())
            texts.push_back(a->text().toStdString());
    // The newest file comes first, so two.vnl, added last, gets number 1. Only the file name is
    // shown, though the full path is kept for opening.
    EXPECT_EQ(texts, (std::vector<std::string>{"&1 two.vnl", "&2 one.vnl"}));
    // The offset from the first id is the position in the list: + 1 picks the second entry,
    // one.vnl.
    frame->ExecuteCommand(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(opened, std::vector<std::string>{"/docs/one.vnl"});
}

struct SplashFixture : ::testing::Test {
    SplashFixture() { owner.resize(600, 400); owner.show(); }
    ~SplashFixture() override
    {
        // Removes a splash the test left up while its owner still exists; deleting null is
        // harmless when there is none.
        delete CSplashWnd::GetSplashWnd();
        g_nSplashDelay = 3000;
    }
    QWidget owner;
};

// The delay has three cases: zero shows nothing, a negative value shows a splash without a timer
// that stays until dismissed, and a positive one is its time on screen.
TEST_F(SplashFixture, DelayDecidesWhetherAndHowLong)
{
    g_nSplashDelay = 0;
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);

    g_nSplashDelay = -1;
    CSplashWnd::ShowSplashScreen(&owner);
    CSplashWnd* splash = CSplashWnd::GetSplashWnd();
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->HasTimer());
    EXPECT_EQ(splash->size(), QSize(480, 300));
    // A second show while one is up does nothing.
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), splash);
}

TEST_F(SplashFixture, TimerClosesIt)
{
    // 30 milliseconds keeps the test short, while the wait below allows up to 2000 for a slow
    // machine.
    g_nSplashDelay = 30;
    CSplashWnd::ShowSplashScreen(&owner);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_TRUE(CSplashWnd::GetSplashWnd()->HasTimer());
    WaitFor([] { return CSplashWnd::GetSplashWnd() == nullptr; }, 2000);
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
}

TEST_F(SplashFixture, PressOnTheSplashIsEatenElsewherePassedOn)
{
    g_nSplashDelay = -1;
    CSplashWnd::ShowSplashScreen(&owner);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // TRUE means the message is used up, so the click that dismisses the splash does nothing else.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(CSplashWnd::GetSplashWnd(), &press));
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);

    CSplashWnd::ShowSplashScreen(&owner);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move neither closes the splash nor is held back.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&owner, &move));
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    // A press on another window also closes the splash, but FALSE lets it go on to that window, so
    // the user's click is not lost.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&owner, &press));
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
}

TEST(SplashPictureTest, IsA256ColourPictureOf480By300)
{
    const QImage picture = CDIBitmap::MakePicture();
    EXPECT_EQ(picture.size(), QSize(480, 300));
    EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
    EXPECT_LE(picture.colorCount(), 256);
}

TEST_F(ViewFrameFixture, WheelOverTheViewZoomsAndTheStatusBarShowsIt)
{
    CViewWidget* widget = session.GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(Frame()->centralWidget(), widget);
    // Starts from exactly 100%, so the steps below have known results.
    session.GetView()->SetZoomAt(100, 100, TRUE, 1.0);
    ASSERT_EQ(Percent(), 100);
    const QPointF at(100, 100);
    // An angle delta of 120 is one notch of a standard wheel; positive is away from the user and
    // zooms in.
    QWheelEvent forward(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget->viewport(), &forward);
    EXPECT_EQ(Percent(), 125);
    QWheelEvent back(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget->viewport(), &back);
    // Two notches back from 125% step through 100% to 80%.
    QApplication::sendEvent(widget->viewport(), &back);
    EXPECT_EQ(Percent(), 80);

    // The panes are refreshed by OnIdle, so reading them straight after the wheel events could
    // show old text.
    Frame()->OnIdle();
    CVantreliaStatusBar* bar = Frame()->GetStatusBar();
    // The number is padded to four characters: two spaces and two digits before the percent sign.
    EXPECT_EQ(bar->GetPaneText(125), "  80%");
    EXPECT_EQ(bar->GetPaneText(121), "");  // nothing selected
    const std::string cursor = bar->GetPaneText(120);
    // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
    // the coordinates open.
    EXPECT_EQ(cursor.rfind("Cursor: ", 0), 0u) << cursor;
    EXPECT_NE(bar->GetPaneText(124).find("Grid"), std::string::npos);
}

TEST_F(ViewFrameFixture, ZoomToolButtonChecksAndToolButtonsUncheck)
{
    CCmdUI zoom(ID_TOOL_ZOOM);
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_TOOL_ZOOM));
    Frame()->UpdateCommand(&zoom);
    EXPECT_EQ(zoom.m_nCheck, 1);
    // UpdateCommand above filled only the local object; OnIdle is what carries the state to the
    // buttons and menu items.
    Frame()->OnIdle();
    for (QAction* a : Frame()->FindActions(ID_TOOL_ZOOM))
        EXPECT_TRUE(a->isChecked());
    for (QAction* a : Frame()->FindActions(ID_TOOL_SELECT))
        EXPECT_FALSE(a->isChecked());
    // Choosing a drawing tool ends zoom mode, so the two buttons are not checked together.
    Frame()->ExecuteCommand(ID_TOOL_SELECT);
    Frame()->OnIdle();
    for (QAction* a : Frame()->FindActions(ID_TOOL_ZOOM))
        EXPECT_FALSE(a->isChecked());
    // The zoom menu's radio mark follows the zoom.
    Frame()->ExecuteCommand(ID_ZOOM_200);
    CCmdUI z200(ID_ZOOM_200);
    Frame()->UpdateCommand(&z200);
    EXPECT_EQ(z200.m_nCheck, 1);
    EXPECT_TRUE(z200.m_bRadio);
}

TEST_F(ViewFrameFixture, ContextMenuOnTheEmptySheetPastesThere)
{
    std::vector<std::vector<UINT>> menus;
    std::vector<UINT> sent;
    // Stands in for the popup: notes the ids offered and answers as if the user had picked Paste.
    session.m_trackPopup = [&](const std::vector<tagMenuItem>& items, const QPoint&) {
        std::vector<UINT> ids;
        for (const tagMenuItem& i : items)
            ids.push_back(i.id);
        menus.push_back(ids);
        return static_cast<UINT>(ID_EDIT_PASTE);
    };
    session.m_sendCommand = [&](UINT id) { sent.push_back(id); };
    QWidget* viewport = session.GetWidget()->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 50), viewport->mapToGlobal(QPoint(40, 50)));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(sent.empty());  // posted, not sent from inside the menu
    QApplication::processEvents();
    EXPECT_EQ(menus, std::vector<std::vector<UINT>>{{ID_EDIT_PASTE}});
    EXPECT_EQ(sent, std::vector<UINT>{ID_EDIT_PASTE});
    // kNoPastePoint marks that no position is set. Any other value shows that the click was kept
    // as the place to paste.
    EXPECT_NE(session.GetView()->m_ptPaste, CPoint(kNoPastePoint, kNoPastePoint));

    // In zoom mode the right button only zooms.
    session.GetView()->m_bZoomMode = TRUE;
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    // Still one menu, the one from before zoom mode was switched on.
    EXPECT_EQ(menus.size(), 1u);
}

TEST_F(ViewFrameFixture, APicturesContextMenuOffersWhatTheProgramCanDo)
{
    // Not named again; it is here to be alive while the menu is built and the outline command's
    // state is queried.
    CMakeOutlineRunner outlineRunner;
    // A document with one picture, opened in the program's window.
    CVantreliaDib red;
    Make24Bit(red, 20, 10, [](int, int) { return RGB(200, 0, 0); });
    // The image must exist on disk, because the picture refers to it by path when the document is
    // saved and reopened.
    ASSERT_TRUE(WriteBmpFile(red, folder.File("red.bmp")));
    {
        CVantreliaDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto* picture = new CDrawPicture(CRect(10000, 10000, 30000, 20000), folder.File("red.bmp").c_str());
        ASSERT_TRUE(picture->SetImage(red, RGB(255, 255, 255), 30));
        picture->m_pDocument = &doc;
        doc.m_pCurPage->m_objects.AddTail(picture);
        ASSERT_TRUE(doc.OnSaveDocument(folder.File("pictures.vnl")));
    }
    ASSERT_TRUE(host->OpenDocument(folder.File("pictures.vnl")));
    QApplication::processEvents();
    CVantreliaView* view = session.GetView();
    // The cast gives null if the first object on the page is not a picture, and the assertion then
    // stops the test before it is used.
    auto* picture = dynamic_cast<CDrawPicture*>(session.GetDocument()->m_pCurPage->m_objects.GetHead());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->GetDisplayImage(), nullptr);
    view->SelectObject(picture);

    // The real popup, its items enabled by the frame's command route.
    std::vector<std::pair<UINT, bool>> shown;
    // Runs where the real popup would be executed and reads the items just as the user would see
    // them. Returning null means nothing was chosen, so no command follows.
    session.m_execPopup = [&](QMenu* menu, const QPoint&) -> QAction* {
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) shown.emplace_back(ActionCommandId(a), a->isEnabled());
        return nullptr;
    };
    QWidget* viewport = session.GetWidget()->viewport();
    // (15000, 15000) lies inside the picture's rectangle of 10000 to 30000 by 10000 to 20000, so
    // the click lands on it at whatever zoom and scroll position the view has.
    const CPoint at = view->DocToClient(15000, 15000);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(at.x, at.y), viewport->mapToGlobal(QPoint(at.x, at.y)));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    std::vector<UINT> ids;
    for (const auto& [id, enabled] : shown) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<UINT>{57635, 57634, 57632, 32800, 32928, 32914}));
    // With the program's outline dialog the picture can be traced.
    for (const auto& [id, enabled] : shown) {
        if (id == 32928) {
            EXPECT_TRUE(enabled);
        }
    }
}

TEST_F(ViewFrameFixture, MiddleButtonPans)
{
    CViewWidget* widget = session.GetWidget();
    // At eight times the size the sheet is larger than the window, which leaves room to scroll
    // both ways.
    session.GetView()->SetZoomAt(100, 100, TRUE, 8.0);
    QApplication::processEvents();
    widget->ScrollToPosition(CPoint(500, 500));
    SendButton(widget->viewport(), QEvent::MouseButtonPress, Qt::MiddleButton, QPoint(200, 200));
    EXPECT_EQ(session.GetView()->m_nPanMode, 1);
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 170), widget->viewport()->mapToGlobal(QPointF(150, 170)),
                     Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(widget->viewport(), &move);
    // The content follows the pointer, so the scroll position moves the opposite way: 50 left and
    // 30 up from (200, 200) to (150, 170) turns (500, 500) into (550, 530).
    EXPECT_EQ(session.GetView()->GetScrollPosition(), CPoint(550, 530));
    SendButton(widget->viewport(), QEvent::MouseButtonRelease, Qt::MiddleButton, QPoint(150, 170));
    EXPECT_EQ(session.GetView()->m_nPanMode, 0);
}

}  // namespace

TEST_F(FrameFixture, PropertyPanesDockAsOneTabbedGroupAtTheRight)
{
    const std::vector<CPropertyPane*>& panes = frame->GetPropertyPanes();
    ASSERT_EQ(panes.size(), 5u);
    const QString captions[] = {QStringLiteral("Size and Shape"), QStringLiteral("Position"), QStringLiteral("Format"),
                                QStringLiteral("Links"), QStringLiteral("Line Style and Color")};
    for (std::size_t i = 0; i < panes.size(); ++i) {
        EXPECT_EQ(panes[i]->windowTitle(), captions[i]);
        EXPECT_EQ(frame->dockWidgetArea(panes[i]), Qt::RightDockWidgetArea) << i;
    }
    // Qt leaves the pane asked about out of the answer, so a group of five gives four.
    EXPECT_EQ(frame->tabifiedDockWidgets(panes[0]).size(), 4);
    // The controller refreshes them in the order size, position, line style, format, links.
    const std::vector<IPropertyPane*>& registered = frame->GetPropertyController()->GetPanes();
    ASSERT_EQ(registered.size(), 5u);
    // The refresh order differs from the tab order: line style is the last tab, index 4, but is
    // refreshed third. The cast turns the pane pointer into its interface pointer, so both sides
    // have the same type.
    EXPECT_EQ(registered[2], static_cast<IPropertyPane*>(panes[4]));
    EXPECT_EQ(registered[3], static_cast<IPropertyPane*>(panes[2]));

    // View > Docking Panel items check, hide and show their pane.
    const UINT commands[] = {ID_PANE_SIZE, ID_PANE_POSITION, ID_PANE_FORMAT, ID_PANE_LINKS, ID_PANE_LINE_STYLE};
    for (std::size_t i = 0; i < panes.size(); ++i) {
        // A pane behind another tab still counts as visible, so all five start checked.
        EXPECT_EQ(Update(commands[i]).m_nCheck, 1) << i;
        EXPECT_TRUE(frame->ExecuteCommand(commands[i]));
        EXPECT_FALSE(panes[i]->isVisible()) << i;
        EXPECT_EQ(Update(commands[i]).m_nCheck, 0) << i;
        frame->ExecuteCommand(commands[i]);
        EXPECT_TRUE(panes[i]->isVisible()) << i;
    }
}
