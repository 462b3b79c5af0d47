// The program started as its main starts it: saved preferences on the first paint.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/dialogs/ColorsPage.h"
#include "app/ui/dialogs/GridSetupPage.h"
#include "app/ui/dialogs/PreferencePage.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "output/AppPrinter.h"
#include "platform/Prompter.h"
#include "platform/qt/PainterDC.h"
#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/dialogs/PreferenceSheetTestSupport.h"

namespace {

using P = CPreferencePropSheet;

// One run of the program: its objects made in the order its main makes them,
// started with a command line, and shut down as the end of the run does.
struct Program {
    explicit Program(const std::string& dataRoot)
    {
        host.m_strDataRoot = dataRoot;
        host.m_getSaveFileName = [this](QWidget*, const QString&) { return saveAnswer; };
        session.AttachToHost(host);
        QApplication::instance()->installEventFilter(&host);
    }
    ~Program() { app.ExitInstance(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start(const std::vector<std::string>& args)
    {
        const bool started = app.InitInstance(args) != FALSE;
        QApplication::processEvents();
        return started;
    }

    CMainFrame* Frame() { return host.GetMainFrame(); }
    CVantreliaDoc* Doc() { return session.GetDocument(); }
    CVantreliaView* View() { return session.GetView(); }

    // Runs a command as its menu item does.
    void Trigger(UINT id)
    {
        Frame()->OnIdle();
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        ASSERT_FALSE(actions.empty()) << id;
        actions.front()->trigger();
        QApplication::processEvents();
    }

    // A box on the current page, as a drawing tool leaves it.
    CDrawCurve* DrawBox(int x, int y)
    {
        CDrawCurve* box = NewBox(x, y, 20000, 15000);
        box->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(box, FALSE);
        Doc()->EndModify(box);
        return box;
    }

    // Saves the document under the path through File > Save As.
    void SaveAs(const std::string& path)
    {
        saveAnswer = QString::fromStdString(path);
        Trigger(ID_FILE_SAVE_AS);
        EXPECT_EQ(Doc()->GetPathName(), path);
    }

    // The colour the view's window shows at a document point.
    QRgb PixelAt(const QImage& image, int x, int y)
    {
        CPoint client = View()->DocToClient(x, y);
        const CPoint scroll = View()->GetScrollPosition();
        client.x -= scroll.x;
        client.y -= scroll.y;
        EXPECT_TRUE(image.valid(client.x, client.y)) << x << "," << y;
        return image.valid(client.x, client.y) ? image.pixel(client.x, client.y) : 0;
    }

    CVantreliaApp app;
    CViewSession session{app.m_settings};
    CQtAppHost host{app, session};
    QString saveAnswer;
};

// Every run of the program in a test shares one settings file, one data
// folder and scripted questions, and leaves nothing of itself behind.
struct StartUpWindowTest : ::testing::Test {
    StartUpWindowTest()
    {
        ResetDrawTools();
        g_nSplashDelay = 0;
    }
    ~StartUpWindowTest() override
    {
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        ResetDrawTools();
        ResetDrawGlobals();
        ResetDrawColors();
        g_nSplashDelay = 3000;
    }

    // A run of the program; the one before it has ended.
    std::unique_ptr<Program> NewRun()
    {
        ResetDrawTools();
        // A new run reads the settings file afresh.
        settings.Reopen();
        return std::make_unique<Program>(folder.Path("data"));
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    TempSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CTempFolder folder;
};

TEST_F(StartUpWindowTest, SavedSheetColourAndGridGovernTheFirstPaint)
{
    COLORREF sheetColour = 0;
    COLORREF gridColour = 0;
    const std::string document = folder.Path("Saved.vnl");
    {
        // A first run: the user picks a sheet colour and a grid of points
        // every 10 mm in the Preferences and saves a document.
        std::unique_ptr<Program> run = NewRun();
        ASSERT_TRUE(run->Start({"-nologo"}));
        run->DrawBox(100000, 100000);
        bool ran = false;
        prefsheet::WhenModal([&] {
            P* sheet = prefsheet::RunningSheet();
            if (sheet == nullptr) return;
            ran = true;
            prefsheet::Click(*sheet, P::kGeneralPage, CPreferencePage::IDC_MILLIMETER);
            prefsheet::ClickTab(*sheet, P::kColorsPage);
            prefsheet::PickColor(sheet->m_pPageColors->GetButton(1043), 9);
            prefsheet::PickColor(sheet->m_pPageColors->GetButton(1044), 2);
            sheetColour = sheet->m_settings.m_crSheet;
            gridColour = sheet->m_settings.m_crGrid;
            prefsheet::ClickTab(*sheet, P::kGridPage);
            prefsheet::Click(*sheet, P::kGridPage, CGridSetupPage::IDC_POINT);
            prefsheet::Type(*sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X, "10");
            prefsheet::Type(*sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_Y, "10");
            prefsheet::PressOK(*sheet);
            if (sheet->isVisible()) sheet->reject();
        });
        run->Trigger(ID_PREFERENCES);
        ASSERT_TRUE(ran);
        ASSERT_EQ(run->app.m_settings.m_sizeGrid, CSize(10000, 10000));
        ASSERT_EQ(run->app.m_settings.m_nGridType & 3, 1);  // shown, points
        const CAppSettings defaults;
        ASSERT_NE(sheetColour, defaults.m_crSheet);
        ASSERT_NE(gridColour, defaults.m_crGrid);
        ASSERT_NE(sheetColour, gridColour);
        run->SaveAs(document);
    }
    const std::string picture = folder.Path("picture.png");
    QImage png(40, 20, QImage::Format_RGB32);
    png.fill(QColor(20, 120, 220));
    ASSERT_TRUE(png.save(QString::fromStdString(picture), "PNG"));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        int objects;
    };
    const Case cases[] = {
        {"plain start", {"-nologo"}, 0},
        {"start with a document", {"-nologo", document}, 1},
        {"start importing a picture", {"-nologo", "-i", picture}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Program> run = NewRun();
        // An imported picture goes where the pointer is: far from the
        // points looked at below.
        CViewWidget* widget = run->session.GetWidget();
        widget->m_screenCursorPos = [widget] {
            const QPoint screen = widget->viewport()->mapToGlobal(QPoint(600, 400));
            return CPoint(screen.x(), screen.y());
        };
        ASSERT_TRUE(run->Start(c.args));
        ASSERT_TRUE(run->Frame()->isVisible());
        EXPECT_EQ(run->Doc()->m_pCurPage->m_objects.GetCount(), c.objects);

        // What the window shows first, near the origin of the sheet.
        const QImage image = run->session.GetWidget()->viewport()->grab().toImage();
        const QRgb sheet = PainterDC::ToQColor(sheetColour).rgb();
        const QRgb grid = PainterDC::ToQColor(gridColour).rgb();
        const int mm = 1000;
        // Points every 10 mm: at the crossings of the 10 mm lines, and
        // nothing between them where a grid of lines or of 5 mm would draw.
        EXPECT_EQ(run->PixelAt(image, 20 * mm, 20 * mm), grid);
        EXPECT_EQ(run->PixelAt(image, 30 * mm, 40 * mm), grid);
        EXPECT_EQ(run->PixelAt(image, 20 * mm, 25 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 25 * mm, 20 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 15 * mm, 15 * mm), sheet);
        EXPECT_EQ(run->PixelAt(image, 23 * mm, 27 * mm), sheet);
        EXPECT_TRUE(prompter.messages.empty());
    }
}

}  // namespace
