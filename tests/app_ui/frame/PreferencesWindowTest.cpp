/*
 * Drives the Preferences and Grid Setup commands through the main window's real actions and checks
 * what the sheet leaves behind. Each test passes a callback that works the sheet's widgets while
 * it runs, then compares the program's settings, the stored settings file, the drawing globals or
 * the painted view. Settings, globals and the remembered page live outside the sheet, so a test
 * that opens it twice also checks what the first opening passed on to the second.
 */
#include <functional>
#include <string>

#include <QAction>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "app/ui/dialogs/AdvancedPage.h"
#include "app/ui/dialogs/ColorsPage.h"
#include "app/ui/dialogs/DebugPage.h"
#include "app/ui/dialogs/GridSetupPage.h"
#include "app/ui/dialogs/PreferencePage.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "platform/qt/PainterDC.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/app_ui/dialogs/PreferenceSheetTestSupport.h"

using namespace prefsheet;

namespace {

using P = CPreferencePropSheet;

// The Preferences command in the program's window, its sheet driven through
// the widgets while it runs.
struct PreferencesWindowTest : ProgramFixture {
    PreferencesWindowTest()
    {
        // A face and a unit of their own: opening the General page then
        // changes nothing by itself.
        app.m_settings.m_strFontName = "Arial";
        app.m_settings.m_nUnit = 1;
    }
    // Pressing OK also writes to drawing globals, which outlive the fixture; without the resets a
    // picked colour or curve value would leak into the next test.
    ~PreferencesWindowTest() override
    {
        ResetDrawColors();
        ResetDrawGlobals();
    }

    // Runs a command of the menus that opens the sheet; `steps` drive it,
    // and a sheet they leave open is cancelled.
    void Open(UINT command, const std::function<void(P&)>& steps)
    {
        bool ran = false;
        // The callback is registered before the action is triggered, because the sheet runs inside
        // trigger(). It captures ran and steps by reference, which holds only while Open is still
        // on the stack.
        WhenModal([&] {
            P* sheet = RunningSheet();
            if (sheet == nullptr) return;
            ran = true;
            steps(*sheet);
            // Steps that pressed OK have already hidden the sheet, so only one still open is
            // rejected.
            if (sheet->isVisible()) sheet->reject();
        });
        Frame()->OnIdle();
        const std::vector<QAction*> actions = Frame()->FindActions(command);
        ASSERT_FALSE(actions.empty()) << command;
        ASSERT_TRUE(actions.front()->isEnabled()) << command;
        actions.front()->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(ran) << "the sheet did not open";
    }

    // Pixels of exactly this colour in the view.
    int CountInView(COLORREF color)
    {
        const QImage image = session.GetWidget()->viewport()->grab().toImage();
        // The match is exact, so pixels blended by antialiasing or scaling are not counted.
        const QRgb wanted = PainterDC::ToQColor(color).rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == wanted ? 1 : 0;
        return count;
    }
};

}  // namespace

TEST_F(PreferencesWindowTest, PreferencesOpensTheSheetAndAnUnchangedSheetSavesNothing)
{
    const std::string before = settings.ReadFile();
    Open(ID_PREFERENCES, [](P& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage);
        EXPECT_EQ(sheet.GetPageCount(), 4);
        ClickTab(sheet, P::kColorsPage);
        ClickTab(sheet, P::kGridPage);
        ClickTab(sheet, P::kCurvePage);
        PressOK(sheet);
    });
    EXPECT_EQ(settings.ReadFile(), before);
    EXPECT_EQ(app.m_nLastPreferencePage, P::kCurvePage);

    // The sheet opens again where it was left.
    Open(ID_PREFERENCES, [](P& sheet) { EXPECT_EQ(sheet.GetActiveIndex(), P::kCurvePage); });
}

TEST_F(PreferencesWindowTest, AChangeIsSavedAndAUnitFollowingTheLocaleIsFixed)
{
    // Replaces the fixture's fixed unit with 0, the value that follows the locale. OK with the
    // General page shown turns it into 1 or 2; which one depends on the machine, so both are
    // accepted.
    app.m_settings.m_nUnit = 0;
    Open(ID_PREFERENCES, [](P& sheet) { PressOK(sheet); });
    EXPECT_TRUE(app.m_settings.m_nUnit == 1 || app.m_settings.m_nUnit == 2) << app.m_settings.m_nUnit;
    EXPECT_NE(settings.ReadFile().find("Unit=" + std::to_string(app.m_settings.m_nUnit)), std::string::npos)
        << settings.ReadFile();
}

TEST_F(PreferencesWindowTest, GridSetupOpensTheGridPage)
{
    Open(ID_GRID_SETUP, [](P& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGridPage);
        Type(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X, "2");
        PressOK(sheet);
    });
    // With unit 1 (mm) the typed 2 is stored as 2000, a thousandth of a millimetre per count.
    EXPECT_EQ(app.m_settings.m_sizeGrid.cx, 2000);
    EXPECT_EQ(app.m_nLastPreferencePage, P::kGridPage);
    // Shown without the General page, a unit following the locale stays so.
    app.m_settings.m_nUnit = 0;
    Open(ID_GRID_SETUP, [](P& sheet) { PressOK(sheet); });
    EXPECT_EQ(app.m_settings.m_nUnit, 0);
}

TEST_F(PreferencesWindowTest, APickedPerforationColourPaintsThePerforatedObjects)
{
    DrawBox(10000);
    // The flag is set directly on the object, so the view has to be invalidated by hand before the
    // pixels are counted.
    Doc()->m_pCurPage->m_objects.GetHeadObject()->m_bPerforated = 1;
    session.GetView()->InvalidateAll(true);
    QApplication::processEvents();
    const COLORREF green = RGB(0, 255, 0);
    // The baseline must be zero, or the count after OK would not prove that the green came from
    // the picked colour.
    EXPECT_EQ(CountInView(green), 0);
    Open(ID_PREFERENCES, [green](P& sheet) {
        ClickTab(sheet, P::kColorsPage);
        PickColor(sheet.m_pPageColors->GetButton(1045), 9);
        EXPECT_EQ(sheet.m_settings.m_crPerforation, green);
        PressOK(sheet);
    });
    EXPECT_EQ(app.m_settings.m_crPerforation, green);
    // The setting and the drawing global are separate copies, and OK has to update both.
    EXPECT_EQ(g_crPerforationColor, green);
    QApplication::processEvents();
    EXPECT_GT(CountInView(green), 20);
}

TEST_F(PreferencesWindowTest, OKRefreshesTheCurveValuesAndThePanesUnit)
{
    // Looks the label up afresh on each call, so no pointer is kept across the change of unit.
    auto unitLabel = [this] {
        return Frame()->GetPropertyPanes().front()->GetDialog()->findChild<QLabel*>(QStringLiteral("1001"));
    };
    ASSERT_NE(unitLabel(), nullptr);
    EXPECT_EQ(unitLabel()->text(), QStringLiteral("mm"));
    Open(ID_PREFERENCES, [](P& sheet) {
        Click(sheet, P::kGeneralPage, CPreferencePage::IDC_INCH);
        ClickTab(sheet, P::kCurvePage);
        Type(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE, "1");
        Type(sheet, P::kCurvePage, CAdvancedPage::IDC_ANGLE, "3.5");
        PressOK(sheet);
    });
    EXPECT_EQ(app.m_settings.m_nUnit, 2);
    // The tolerance is scaled by 1000 and the angle by 100: 1 gives 1000 and 3.5 gives 350.
    // Choosing inches first does not alter the tolerance's factor.
    EXPECT_EQ(g_nCurveTolerance, 1000);
    EXPECT_EQ(g_nCurveAngle, 350);
    EXPECT_EQ(unitLabel()->text(), QStringLiteral("inch"));
}

TEST_F(PreferencesWindowTest, TheDebugPageComesWithDebuggingAndNotAtTheNextOpeningWithout)
{
    app.m_settings.m_bDebug = TRUE;
    Open(ID_PREFERENCES, [](P& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 5);
        ClickTab(sheet, P::kDebugPage);
        Click(sheet, P::kDebugPage, CDebugPage::IDC_ENABLE_DEBUG);
        PressOK(sheet);
    });
    EXPECT_EQ(app.m_settings.m_bDebug, FALSE);
    // The remembered page is now one the next sheet lacks, so that opening has to fall back to the
    // General page.
    EXPECT_EQ(app.m_nLastPreferencePage, P::kDebugPage);
    Open(ID_PREFERENCES, [](P& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 4);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage);
        // The gesture still brings it.
        DoubleClick(sheet.GetPage(P::kGeneralPage), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(sheet.GetPageCount(), 5);
    });
    // These steps never press OK, so Open cancels the sheet; the remembered page has still moved
    // from Debug to General.
    EXPECT_EQ(app.m_nLastPreferencePage, P::kGeneralPage);
}

TEST_F(PreferencesWindowTest, AMinimumCurveLengthOf10MakesTheNextStartForgetTheStoredPreferences)
{
    app.m_settings.m_bDebug = TRUE;
    Open(ID_PREFERENCES, [](P& sheet) {
        Type(sheet, P::kGeneralPage, CPreferencePage::IDC_DENSITY, "55");
        ClickTab(sheet, P::kDebugPage);
        Type(sheet, P::kDebugPage, CDebugPage::IDC_CURVE_MIN_LENGTH, "10");
        PressOK(sheet);
    });
    // The running program keeps both typed values; only a later load drops them.
    EXPECT_EQ(app.m_settings.m_nPictureDensity, 55);
    EXPECT_EQ(app.m_settings.m_nCurveMinLength, 10);
    // The next run reads the file and keeps the defaults.
    settings.Reopen();
    CAppSettings next;
    next.Load();
    EXPECT_TRUE(next == CAppSettings());
}
