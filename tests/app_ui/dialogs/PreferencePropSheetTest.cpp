/*
 * Runs the preferences sheet modally, drives it through its widgets and compares the settings that
 * result. A test fills `working`, hands Run the steps to perform and a page to start at, and reads
 * sheet.m_settings while the sheet is open and `working` once it has closed. Leaving a page by its
 * tab or pressing OK checks the fields: a length or angle out of range is corrected and shown
 * again, while text that cannot be read as a number is refused with a message. Runs within one
 * test share `working`, so a later run starts from what an earlier one stored.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/shell/LengthField.h"
#include "app/ui/controls/PolyFontComboCtrl.h"
#include "app/ui/dialogs/AdvancedPage.h"
#include "app/ui/dialogs/ColorsPage.h"
#include "app/ui/dialogs/DebugPage.h"
#include "app/ui/dialogs/GridSetupPage.h"
#include "app/ui/dialogs/PreferencePage.h"
#include "app/ui/dialogs/PreferencePictures.h"
#include "platform/FontCatalog.h"
#include "platform/Measurement.h"
#include "platform/Prompter.h"
#include "platform/ScreenFont.h"
#include "tests/TestFonts.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/dialogs/PreferenceSheetTestSupport.h"

using namespace prefsheet;

namespace {

using P = CPreferencePropSheet;
using G = CPreferencePage;

// The sheet as the Preferences command runs it, over a working copy of its
// own; each test drives it through its widgets.
class PreferenceSheetTest : public CFontTestBase {
protected:
    PreferenceSheetTest()
    {
        // A named face keeps the General page from choosing its default one, and unit 1
        // (millimetres) keeps the lengths from following the machine's locale, as unit 0 would.
        working.m_strFontName = "Liberation Sans";
        working.m_nUnit = 1;
    }
    // The override outlives the fixture unless it is lifted, and would then decide the unit in
    // later tests.
    ~PreferenceSheetTest() override { SetLocaleMeasureOverride(std::nullopt); }

    // Runs the sheet from `start`; `steps` drive it, and a sheet they leave
    // open is cancelled.
    int Run(int start, const std::function<void(P&)>& steps)
    {
        // Queued before the sheet starts, because RunPreferenceSheet returns once the sheet has
        // closed. `steps` is captured by reference, so the callback has to run before Run returns.
        WhenModal([&steps] {
            P* sheet = RunningSheet();
            if (sheet == nullptr) {
                ADD_FAILURE() << "no sheet is running";
                return;
            }
            steps(*sheet);
            if (sheet->isVisible()) sheet->reject();
        });
        // Returns the IDOK or IDCANCEL that ended the sheet and leaves the index of the page last
        // open in `active`.
        return RunPreferenceSheet(nullptr, working, start, active);
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        // Taking the messages empties the list, so each call gives those that came since the
        // previous one.
        prompter.messages.clear();
        return texts;
    }
    std::vector<std::string> Tabs(P& sheet)
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < sheet.GetTabControl()->count(); ++i)
            tabs.push_back(sheet.GetTabControl()->tabText(i).toStdString());
        return tabs;
    }
    // The null check matters: a missing control would otherwise equal a focusWidget() that is null
    // too.
    static bool HasFocus(P& sheet, QWidget* control) { return control != nullptr && sheet.focusWidget() == control; }

    TempSettings settings;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CAppSettings working;
    // Starts at a value that is no page index, so a later match shows that the run wrote it.
    int active = -1;
};

// The logical font the catalog lists a family under.
LOGFONT FamilyFont(const std::string& face)
{
    auto family = CFontCatalog::Get().FindFamily(face);
    // An unknown family gives a zeroed LOGFONT with an empty face name, which a caller can test
    // for.
    return family ? family->logFont : LOGFONT{};
}

}  // namespace

TEST_F(PreferenceSheetTest, OpensWithFourPagesUnderItsCaptionAndCancelChangesNothing)
{
    working.m_nFontHeight = 5000;
    const CAppSettings before = working;
    const int result = Run(P::kGeneralPage, [this](P& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Preferences"));
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"General", "Colors", "Grid", "Curve"}));
        EXPECT_EQ(sheet.GetButtons()->button(QDialogButtonBox::Apply), nullptr);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage);
        // Stored, 12 mm would be 12000 in place of the 5000 set above, so an edit that slipped
        // through Cancel would show in the comparison with `before`.
        Type(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT, "12");
        PressCancel(sheet);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(working == before);
    EXPECT_EQ(active, P::kGeneralPage);
}

TEST_F(PreferenceSheetTest, StartsAtTheAskedPageAndTheGeneralPageWhenThatIsMissing)
{
    struct Case {
        BOOL debug;
        int start;
        int opened;
        std::size_t pages;
    };
    // Without debugging there are four pages, so kDebugPage and 9 both name a page that is not
    // there and General opens instead. With debugging on, the Debug page is the fifth and can be
    // asked for.
    for (const Case& k : {Case{FALSE, P::kDebugPage, P::kGeneralPage, 4}, Case{TRUE, P::kDebugPage, P::kDebugPage, 5},
                          Case{FALSE, P::kGridPage, P::kGridPage, 4}, Case{FALSE, 9, P::kGeneralPage, 4},
                          Case{TRUE, P::kCurvePage, P::kCurvePage, 5}}) {
        working.m_bDebug = k.debug;
        Run(k.start, [&](P& sheet) {
            EXPECT_EQ(sheet.GetActiveIndex(), k.opened) << k.start;
            EXPECT_EQ(Tabs(sheet).size(), k.pages) << k.start;
            EXPECT_TRUE(sheet.GetPage(k.opened)->IsInitialized());
            // Pages not shown are not opened.
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                // Opening a page on first showing has consequences: a page nobody visited leaves
                // its settings alone on OK, as the test of the locale's unit relies on.
                if (i != k.opened) {
                    EXPECT_FALSE(sheet.GetPage(i)->IsInitialized()) << i;
                }
            }
        });
        EXPECT_EQ(active, k.opened) << k.start;
    }
}

TEST_F(PreferenceSheetTest, RightDoubleClickWithCtrlAndShiftAddsTheDebugPageOnce)
{
    Run(P::kGridPage, [this](P& sheet) {
        QWidget* page = sheet.GetPage(P::kGridPage);
        struct Case {
            Qt::MouseButton button;
            Qt::KeyboardModifiers mods;
        };
        // Each case misses the gesture by one thing: Shift, Ctrl, the right button, or an Alt too
        // many. The modifiers have to match exactly, not merely include Ctrl and Shift.
        for (const Case& k : {Case{Qt::RightButton, Qt::ControlModifier}, Case{Qt::RightButton, Qt::ShiftModifier},
                              Case{Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier},
                              Case{Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier}}) {
            DoubleClick(page, k.button, k.mods);
            EXPECT_EQ(sheet.GetPageCount(), 4);
        }
        DoubleClick(page, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        // The gesture repeated, this time on the sheet itself, must not add a second Debug page;
        // the list of tabs below would show it.
        DoubleClick(&sheet, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Tabs(sheet), (std::vector<std::string>{"General", "Colors", "Grid", "Curve", "Debug"}));
        // Adding the page does not switch to it; the Grid page stays in front until the tab is
        // clicked.
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGridPage);
        ClickTab(sheet, P::kDebugPage);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kDebugPage);
        EXPECT_EQ(Text(sheet, P::kDebugPage, CDebugPage::IDC_SPLASH_TIMER), "3000");
    });
    EXPECT_EQ(active, P::kDebugPage);

    // The next opening without debugging has no Debug page: General opens.
    Run(active, [this](P& sheet) {
        EXPECT_EQ(Tabs(sheet).size(), 4u);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage);
    });
    EXPECT_EQ(active, P::kGeneralPage);
}

TEST_F(PreferenceSheetTest, TextHeightOutsideItsLimitsIsCorrectedAndThePageStays)
{
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    };
    // Heights are stored in thousandths of a millimetre and kept between 100 and 10000000. So 0.05
    // mm, which would be 50, becomes 100 and shows as 0.1, and 10001 mm becomes 10000000 and shows
    // as 10000.
    for (const Case& k : {Case{"0.05", 100, "0.1"}, Case{"10001", 10000000, "10000"}, Case{"-3", 100, "0.1"}}) {
        const int result = Run(P::kGeneralPage, [&](P& sheet) {
            Type(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT, k.typed);
            // The correction stops the change of page once, so that the user sees the new value
            // with the focus on it. The OK below then finds a valid height and passes.
            ClickTab(sheet, P::kGridPage);
            EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage) << k.typed;
            EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), k.shown) << k.typed;
            EXPECT_TRUE(HasFocus(sheet, Control(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT))) << k.typed;
            // Corrected, the page lets the sheet close.
            PressOK(sheet);
            EXPECT_FALSE(sheet.isVisible()) << k.typed;
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(working.m_nFontHeight, k.stored) << k.typed;
        // A corrected length is changed without a message, unlike a darkness that is out of range.
        EXPECT_TRUE(Messages().empty()) << k.typed;
    }
    // OK on the page corrects the same way and keeps the sheet open.
    Run(P::kGeneralPage, [](P& sheet) {
        Type(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT, "0.01");
        PressOK(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), "0.1");
    });
}

TEST_F(PreferenceSheetTest, BaselineAndDescenderLineShowTheSameStoredHeight)
{
    working.m_nFontHeight = 20000;
    // The ratio is the part of the letter height above the baseline over the whole down to the
    // descender line. The stored height is the part above the baseline, so in descender mode the
    // field shows stored / ratio: with a ratio of 0.8, 20000 would show as 25.
    const double expected = G::ComputeBaselineRatio(FamilyFont("Liberation Sans"));
    ASSERT_GT(expected, 0.5);
    // At a ratio of 1 both modes would show the same number and the checks below would prove
    // nothing.
    ASSERT_LT(expected, 1.0);
    const int result = Run(P::kGeneralPage, [&](P& sheet) {
        G* page = sheet.m_pPagePreference;
        EXPECT_DOUBLE_EQ(page->GetBaselineRatio(), expected);
        EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), "20");
        const std::string descender = FormatLength(static_cast<int>(20000 / expected + 0.5), FALSE);
        // Two rounds, because a stored height recomputed from the rounded text at each switch
        // could drift; it has to stay at exactly 20000.
        for (int round = 0; round < 2; ++round) {
            Click(sheet, P::kGeneralPage, G::IDC_DESCENDER);
            // Mode 1 measures to the descender line, mode 0 to the baseline.
            EXPECT_EQ(page->GetHeightMode(), 1);
            EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), descender);
            EXPECT_EQ(sheet.m_settings.m_nFontHeight, 20000);
            Click(sheet, P::kGeneralPage, G::IDC_BASELINE);
            EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), "20");
        }
        // The picture follows the mode.
        auto* picture = Control<QLabel>(sheet, P::kGeneralPage, G::IDC_HEIGHT_PICTURE);
        EXPECT_EQ(picture->pixmap().toImage(), LoadPreferencePicture(G::IDB_BASELINE).toImage());
        Click(sheet, P::kGeneralPage, G::IDC_DESCENDER);
        EXPECT_EQ(picture->pixmap().toImage(), LoadPreferencePicture(G::IDB_DESCENDER).toImage());
        // 30 mm to the descender line is stored as its part above the baseline.
        Type(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT, "30");
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    // The way back multiplies: with a ratio of 0.8, the 30 mm typed would be stored as 24000.
    // Adding 0.5 before the cast rounds to the nearest unit.
    EXPECT_EQ(working.m_nFontHeight, static_cast<int>(30000 * expected + 0.5));
    EXPECT_EQ(working.m_nHeightMode, 1);

    // Opened again in that mode, the stored height shows to the descender line.
    Run(P::kGeneralPage, [&](P& sheet) {
        EXPECT_EQ(sheet.m_pPagePreference->GetHeightMode(), 1);
        EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), "30");
    });
}

TEST_F(PreferenceSheetTest, BaselineRatioComesFromTheFontMetricsAtHeight1000)
{
    LOGFONT family = FamilyFont("DejaVu Sans");
    ASSERT_NE(family.lfFaceName[0], '\0');
    // An odd height on purpose: the ratio has to be measured at height 1000 whatever height the
    // font handed in carries.
    family.lfHeight = 37;
    CScreenFont font;
    LOGFONT at1000 = family;
    at1000.lfHeight = 1000;
    ASSERT_TRUE(font.CreateFontIndirect(at1000));
    TEXTMETRIC tm{};
    ASSERT_TRUE(font.GetTextMetrics(tm));
    // Ascent less internal leading is the part of the em above the baseline. An ascent of 900, a
    // leading of 100 and a descent of 200 would give 800 / (800 + 200) = 0.8.
    const double above = tm.tmAscent - tm.tmInternalLeading;
    EXPECT_DOUBLE_EQ(G::ComputeBaselineRatio(family), above / (above + tm.tmDescent));

    // A face that cannot be realised keeps the ratio 1.
    LOGFONT missing{};
    std::snprintf(missing.lfFaceName, sizeof missing.lfFaceName, "%s", "No Such Family 7");
    // With a ratio of 1 the shown and stored heights are equal, so the height stays usable when
    // the font cannot be measured.
    EXPECT_EQ(G::ComputeBaselineRatio(missing), 1.0);

    // A font whose em lies wholly below the baseline (nothing above it) is
    // taken at its full height rather than divided by zero.
    TestFontSpec spec = SimpleTestFont("Vantrelia Flat");
    spec.winAscent = 200;
    spec.winDescent = 1000;
    // Comes before the lookup, since FamilyFont finds the face in the catalog by its name.
    CPrivateFontFile file(spec);
    EXPECT_EQ(G::ComputeBaselineRatio(FamilyFont("Vantrelia Flat")), 1.0);
}

TEST_F(PreferenceSheetTest, ChoosingAFontWritesItsFaceAndTheShownHeightFollowsTheRatio)
{
    // Undoes the face set by the fixture, so that the page has to choose one itself.
    working.m_strFontName.clear();
    working.m_nFontHeight = 20000;
    working.m_nHeightMode = 1;
    const int result = Run(P::kGeneralPage, [&](P& sheet) {
        G* page = sheet.m_pPagePreference;
        CPolyFontComboCtrl* fonts = page->GetFontList();
        // No face yet: the program's default face is chosen.
        EXPECT_EQ(sheet.m_settings.m_strFontName, "Arial");
        EXPECT_EQ(fonts->currentText(), QStringLiteral("Arial"));
        const int index = fonts->List().FindStringExact(-1, "DejaVu Serif");
        ASSERT_GE(index, 0);
        fonts->setCurrentIndex(index);
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the signal is sent by hand.
        emit fonts->activated(index);
        // Measured on the family's logical font as the list holds it.
        const double ratio = G::ComputeBaselineRatio(*fonts->List().GetLogFont(index));
        EXPECT_DOUBLE_EQ(page->GetBaselineRatio(), ratio);
        EXPECT_EQ(sheet.m_settings.m_strFontName, "DejaVu Serif");
        EXPECT_EQ(page->GetPreviewFont().family(), QStringLiteral("DejaVu Serif"));
        // The stored height stays; the height shown is now this font's.
        EXPECT_EQ(sheet.m_settings.m_nFontHeight, 20000);
        // Descender mode is on, so the field divides the unchanged 20000 by the new font's ratio.
        EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT),
                  FormatLength(static_cast<int>(20000 / ratio + 0.5), FALSE));
        // The preview shows "ABC" in the frame.
        const QRect preview = page->GetPreviewRect();
        const QImage image = page->grab(preview).toImage();
        // Counts pixels darker than 100 on the 0-255 grey scale; more than 20 of them tell drawn
        // letters from an empty frame.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(ink, 20);
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_strFontName, "DejaVu Serif");
    EXPECT_EQ(working.m_nFontHeight, 20000);
}

TEST_F(PreferenceSheetTest, DarknessOutsideOneToHundredOrNoIntegerIsRefused)
{
    const int result = Run(P::kGeneralPage, [this](P& sheet) {
        struct Case {
            const char* typed;
            const char* message;
        };
        // 0 and 101 lie just outside the range. Text that is no integer fails earlier and gets a
        // message of its own.
        for (const Case& k : {Case{"0", "Enter an integer between 1 and 100."},
                              Case{"101", "Enter an integer between 1 and 100."}, Case{"4x", "Enter an integer."}}) {
            Type(sheet, P::kGeneralPage, G::IDC_DENSITY, k.typed);
            ClickTab(sheet, P::kColorsPage);
            EXPECT_EQ(sheet.GetActiveIndex(), P::kGeneralPage) << k.typed;
            // Exactly one message is expected; because Messages() empties the list, the previous
            // case's text cannot count here.
            EXPECT_EQ(Messages(), std::vector<std::string>{k.message});
            EXPECT_TRUE(HasFocus(sheet, Control(sheet, P::kGeneralPage, G::IDC_DENSITY))) << k.typed;
        }
        // The refused text is still in the field, so a valid number has to replace it before OK
        // can close the sheet.
        Type(sheet, P::kGeneralPage, G::IDC_DENSITY, "55");
        Click(sheet, P::kGeneralPage, G::IDC_TOOLBAR_TEXT);
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_nPictureDensity, 55);
    EXPECT_EQ(working.m_bToolBarText, FALSE);
}

TEST_F(PreferenceSheetTest, AUnitFollowingTheLocaleIsFixedOnceTheGeneralPageWasShown)
{
    struct Case {
        int measure;
        int start;
        int stored;
    };
    // The locale's 1 leads to unit 2 (inches) and its 0 to unit 1 (millimetres), but just when the
    // General page was opened. Started on Grid or Curve, the sheet leaves the unit at 0, still
    // following the locale.
    for (const Case& k : {Case{1, P::kGeneralPage, 2}, Case{0, P::kGeneralPage, 1}, Case{1, P::kGridPage, 0},
                          Case{0, P::kCurvePage, 0}}) {
        SetLocaleMeasureOverride(k.measure);
        // Set anew for each case, because a run that opened the General page has stored a fixed
        // unit.
        working.m_nUnit = 0;
        const int result = Run(k.start, [](P& sheet) { PressOK(sheet); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(working.m_nUnit, k.stored) << k.measure << " " << k.start;
    }
    // Picking the other unit stores it; the lengths keep the unit the sheet
    // opened in. (Confirmed in inches above, 5 mm came back as 5.001 mm.)
    working.m_nUnit = 1;
    // 5000 shows as 0.1969 inch, and 0.1969 x 25400 reads back as 5001, so changing the unit in an
    // open sheet would alter a length nobody edited.
    working.m_sizeGrid = CSize(5000, 5000);
    Run(P::kGeneralPage, [](P& sheet) {
        Click(sheet, P::kGeneralPage, G::IDC_INCH);
        ClickTab(sheet, P::kGridPage);
        EXPECT_EQ(Text(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X), "5");
        EXPECT_EQ(Control<QLabel>(sheet, P::kGridPage, CGridSetupPage::IDC_UNIT_X)->text(), QStringLiteral("mm"));
        PressOK(sheet);
    });
    EXPECT_EQ(working.m_nUnit, 2);
}

TEST_F(PreferenceSheetTest, InInchesTheLengthsAndTheirLabelsAreInches)
{
    working.m_nUnit = 2;
    working.m_nCurveTolerance = 500;
    working.m_sizeGrid = CSize(25400, 5000);
    Run(P::kGridPage, [](P& sheet) {
        // An inch is 25400 units, so 25400 shows as 1. The 5000 below is 0.19685 inch, shown as
        // 0.1969 at four decimals, and the tolerance of 500 is 0.019685, shown as 0.0197.
        EXPECT_EQ(Text(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X), "1");
        EXPECT_EQ(Text(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_Y), "0.1969");
        for (int id : {CGridSetupPage::IDC_UNIT_X, CGridSetupPage::IDC_UNIT_Y})
            EXPECT_EQ(Control<QLabel>(sheet, P::kGridPage, id)->text(), QStringLiteral("inch"));
        ClickTab(sheet, P::kCurvePage);
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE), "0.0197");
        EXPECT_EQ(Control<QLabel>(sheet, P::kCurvePage, CAdvancedPage::IDC_UNIT)->text(), QStringLiteral("inch"));
        ClickTab(sheet, P::kGeneralPage);
        EXPECT_TRUE(Control<QRadioButton>(sheet, P::kGeneralPage, G::IDC_INCH)->isChecked());
        EXPECT_EQ(Control<QLabel>(sheet, P::kGeneralPage, G::IDC_UNIT)->text(), QStringLiteral("inch"));
        Type(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT, "1");
        PressOK(sheet);
    });
    EXPECT_EQ(working.m_nFontHeight, 25400);
}

TEST_F(PreferenceSheetTest, InInchesALengthCorrectedToItsLimitIsTakenAsShown)
{
    using A = CAdvancedPage;
    using Gr = CGridSetupPage;
    // `stored` points to the int setting a case checks. The grid interval is the cx of a CSize and
    // cannot be named that way, so its case passes null and the check reads m_sizeGrid.cx instead.
    struct Case {
        int page;
        int field;
        const char* typed;
        const char* shown;
        int CAppSettings::*stored;
        int kept;
    };
    // Inches are shown to a ten-thousandth: 1 m reads back as 1000001, 0.1 mm
    // as 99 micrometres, and 10 m is eight characters long.
    const Case cases[] = {
        {P::kCurvePage, A::IDC_TOLERANCE, "40", "39.3701", &CAppSettings::m_nCurveTolerance, 1000000},
        {P::kCurvePage, A::IDC_TOLERANCE, "0.001", "0.0039", &CAppSettings::m_nCurveTolerance, 100},
        {P::kGeneralPage, G::IDC_FONT_HEIGHT, "0.001", "0.0039", &CAppSettings::m_nFontHeight, 100},
        {P::kGeneralPage, G::IDC_FONT_HEIGHT, "500", "393.7008", &CAppSettings::m_nFontHeight, 10000000},
        {P::kGridPage, Gr::IDC_INTERVAL_X, "40", "39.3701", nullptr, 1000000},
    };
    // Typing 40 inches gives 1016000, which is cut to 1000000 and shown as 39.3701. Read back,
    // that is 1000001, one over the limit, yet the second OK has to take it as the limit. At the
    // lower end 100 shows as 0.0039 and reads back as 99. Held strictly to the limit, the page
    // would correct its own text at each OK and the sheet could not be closed.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.field) + " " + k.typed);
        // Fresh defaults for each case, so that a limit stored by one case cannot satisfy the
        // check of the next.
        working = CAppSettings();
        working.m_strFontName = "Liberation Sans";
        working.m_nUnit = 2;
        const int result = Run(k.page, [&](P& sheet) {
            Type(sheet, k.page, k.field, k.typed);
            PressOK(sheet);
            ASSERT_TRUE(sheet.isVisible()) << "the correction is shown first";
            EXPECT_EQ(Text(sheet, k.page, k.field), k.shown);
            EXPECT_TRUE(HasFocus(sheet, Control(sheet, k.page, k.field)));
            // Pressed with the field untouched: it is the page's own corrected text that has to
            // pass.
            PressOK(sheet);
            EXPECT_FALSE(sheet.isVisible()) << "OK on what the page showed closes the sheet";
        });
        EXPECT_EQ(result, IDOK);
        // `kept` is the limit itself and not the 1000001 or 99 the shown text would give.
        EXPECT_EQ(k.stored != nullptr ? working.*k.stored : static_cast<int>(working.m_sizeGrid.cx), k.kept);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PreferenceSheetTest, AngleAndToleranceAreCorrectedIntoTheirLimits)
{
    using A = CAdvancedPage;
    // `focus` names the field that has the focus after the correction; when both values are wrong,
    // as in the last case, it is the tolerance, the first of the two.
    struct Case {
        const char* tolerance;
        const char* angle;
        int storedTolerance;
        int storedAngle;
        int focus;
        const char* shownTolerance;
        const char* shownAngle;
    };
    const Case cases[] = {
        {"0.5", "95", 500, 9000, A::IDC_ANGLE, "0.5", "90"},
        {"0.5", "0.05", 500, 10, A::IDC_ANGLE, "0.5", "0.1"},
        {"0.05", "2", 100, 200, A::IDC_TOLERANCE, "0.1", "2"},
        {"1001", "2", 1000000, 200, A::IDC_TOLERANCE, "1000", "2"},
        {"0", "-1", 100, 10, A::IDC_TOLERANCE, "0.1", "0.1"},
    };
    // The angle is stored in hundredths, so 2 is 200 and the limits 0.1 and 90 are 10 and 9000.
    // The tolerance runs from 0.1 to 1000 mm, stored as 100 to 1000000.
    for (const Case& k : cases) {
        const int result = Run(P::kCurvePage, [&](P& sheet) {
            Type(sheet, P::kCurvePage, A::IDC_TOLERANCE, k.tolerance);
            Type(sheet, P::kCurvePage, A::IDC_ANGLE, k.angle);
            // One OK corrects both fields: in the last case 0 and -1 both become 0.1 before the
            // sheet is shown again, and the second OK closes it.
            PressOK(sheet);
            EXPECT_TRUE(sheet.isVisible()) << k.tolerance << " " << k.angle;
            EXPECT_EQ(Text(sheet, P::kCurvePage, A::IDC_TOLERANCE), k.shownTolerance);
            EXPECT_EQ(Text(sheet, P::kCurvePage, A::IDC_ANGLE), k.shownAngle);
            EXPECT_TRUE(HasFocus(sheet, Control(sheet, P::kCurvePage, k.focus))) << k.tolerance << " " << k.angle;
            PressOK(sheet);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(working.m_nCurveTolerance, k.storedTolerance);
        EXPECT_EQ(working.m_nCurveAngle, k.storedAngle);
    }
    EXPECT_TRUE(Messages().empty());

    // An angle that is no number is refused with its message.
    Run(P::kCurvePage, [this](P& sheet) {
        Type(sheet, P::kCurvePage, A::IDC_ANGLE, "ten");
        // There is no nearest valid value for text that is no number, so the page gives a message
        // instead of a correction and stays in front.
        ClickTab(sheet, P::kGeneralPage);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kCurvePage);
        EXPECT_EQ(Messages(), std::vector<std::string>{"Enter a number."});
    });
}

TEST_F(PreferenceSheetTest, ResetDefaultRestoresToleranceAndAngle)
{
    working.m_nCurveTolerance = 1234;
    working.m_nCurveAngle = 777;
    // Not one of the two values the button resets, so it has to come through unchanged.
    working.m_nCurveMinLength = 55;
    const int result = Run(P::kCurvePage, [](P& sheet) {
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE), "1.234");
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_ANGLE), "7.77");
        // Typed but not yet confirmed; the reset has to replace this text as well as the stored
        // 1234.
        Type(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE, "9");
        Click(sheet, P::kCurvePage, CAdvancedPage::IDC_RESET);
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE), "0.5");
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_ANGLE), "2");
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_nCurveTolerance, 500);
    EXPECT_EQ(working.m_nCurveAngle, 200);
    EXPECT_EQ(working.m_nCurveMinLength, 55);
}

TEST_F(PreferenceSheetTest, ANegativeGridIntervalBecomesZeroWithTheFocusKept)
{
    using Gr = CGridSetupPage;
    struct Case {
        const char* x;
        const char* y;
        int focus;
        CSize stored;
    };
    // An interval may run from 0 to 1000 mm: a negative one becomes 0 and 1001 becomes 1000000.
    // With both wrong the focus goes to x, the first field.
    for (const Case& k : {Case{"5", "-3", Gr::IDC_INTERVAL_Y, CSize(5000, 0)},
                          Case{"-1", "5", Gr::IDC_INTERVAL_X, CSize(0, 5000)},
                          Case{"-1", "-2", Gr::IDC_INTERVAL_X, CSize(0, 0)},
                          Case{"1001", "0", Gr::IDC_INTERVAL_X, CSize(1000000, 0)}}) {
        const int result = Run(P::kGridPage, [&](P& sheet) {
            Type(sheet, P::kGridPage, Gr::IDC_INTERVAL_X, k.x);
            Type(sheet, P::kGridPage, Gr::IDC_INTERVAL_Y, k.y);
            ClickTab(sheet, P::kGeneralPage);
            EXPECT_EQ(sheet.GetActiveIndex(), P::kGridPage) << k.x << " " << k.y;
            EXPECT_TRUE(HasFocus(sheet, Control(sheet, P::kGridPage, k.focus))) << k.x << " " << k.y;
            // The refused change of page has already corrected the fields, so this OK closes the
            // sheet.
            PressOK(sheet);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(working.m_sizeGrid, k.stored) << k.x << " " << k.y;
    }
    // Zero itself is accepted as it is.
    Run(P::kGridPage, [](P& sheet) {
        // The last case stored 0 for y, so the field is opened with it and nothing is typed before
        // the page is left.
        EXPECT_EQ(Text(sheet, P::kGridPage, Gr::IDC_INTERVAL_Y), "0");
        ClickTab(sheet, P::kCurvePage);
        EXPECT_EQ(sheet.GetActiveIndex(), P::kCurvePage);
    });
}

TEST_F(PreferenceSheetTest, GridLinesOrPointsChangeOnlyTheirBit)
{
    struct Case {
        int type;
        int click;
        bool lineShown;
        int stored;
    };
    // The bit of value 2 chooses lines when set and points when clear. Choosing points turns 7
    // into 5, choosing lines turns 5 into 7, and choosing lines again leaves 2 as it is; the other
    // bits are kept.
    for (const Case& k : {Case{7, CGridSetupPage::IDC_POINT, true, 5}, Case{5, CGridSetupPage::IDC_LINE, false, 7},
                          Case{2, CGridSetupPage::IDC_LINE, true, 2}}) {
        working.m_nGridType = k.type;
        Run(P::kGridPage, [&](P& sheet) {
            EXPECT_EQ(Control<QRadioButton>(sheet, P::kGridPage, CGridSetupPage::IDC_LINE)->isChecked(), k.lineShown);
            EXPECT_NE(Control<QRadioButton>(sheet, P::kGridPage, CGridSetupPage::IDC_POINT)->isChecked(), k.lineShown);
            Click(sheet, P::kGridPage, k.click);
            PressOK(sheet);
        });
        EXPECT_EQ(working.m_nGridType, k.stored) << k.type;
    }
}

TEST_F(PreferenceSheetTest, APickedColourGoesIntoTheWorkingCopyAtOnce)
{
    const int result = Run(P::kColorsPage, [this](P& sheet) {
        CColorsPage* page = sheet.m_pPageColors;
        // Every button shows its colour of the working copy.
        struct Field {
            int id;
            COLORREF color;
        };
        for (const Field& f : {Field{1041, working.m_crBackground}, Field{1042, working.m_crBackground2},
                               Field{1043, working.m_crSheet}, Field{1044, working.m_crGrid},
                               Field{1045, working.m_crPerforation}, Field{1047, working.m_crTracker},
                               Field{1048, working.m_crSelectPoint}, Field{1049, working.m_crSupport},
                               Field{1050, working.m_crHandle}, Field{1051, working.m_crInsert}}) {
            ASSERT_NE(page->GetButton(f.id), nullptr) << f.id;
            EXPECT_EQ(page->GetButton(f.id)->m_crColor, f.color) << f.id;
            EXPECT_TRUE(page->GetButton(f.id)->m_bShowDisabledSwatch);
        }
        for (const auto& [control, bitmap] : CColorsPage::kSamples) {
            auto* picture = Control<QLabel>(sheet, P::kColorsPage, control);
            ASSERT_NE(picture, nullptr) << control;
            EXPECT_FALSE(picture->pixmap().isNull()) << bitmap;
        }
        // Cell 9 of the palette is green.
        PickColor(page->GetButton(1045), 9);
        // Read while the page is still open: a picked colour is stored without waiting for OK or a
        // change of page.
        EXPECT_EQ(sheet.m_settings.m_crPerforation, RGB(0, 255, 0));
        EXPECT_EQ(page->GetButton(1045)->m_crColor, RGB(0, 255, 0));
        PickColor(page->GetButton(1050), 13);
        EXPECT_EQ(sheet.m_settings.m_crHandle, RGB(0, 0, 255));
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_crPerforation, RGB(0, 255, 0));
    EXPECT_EQ(working.m_crHandle, RGB(0, 0, 255));
    // A colour nobody picked keeps its default, so the picks wrote to their own fields and not to
    // this one.
    EXPECT_EQ(working.m_crSupport, CAppSettings().m_crSupport);
}

TEST_F(PreferenceSheetTest, DebugFieldsGoStraightIntoTheWorkingCopy)
{
    using D = CDebugPage;
    working.m_bDebug = TRUE;
    const int result = Run(P::kDebugPage, [this](P& sheet) {
        EXPECT_TRUE(Control<QCheckBox>(sheet, P::kDebugPage, D::IDC_ENABLE_DEBUG)->isChecked());
        EXPECT_EQ(Text(sheet, P::kDebugPage, D::IDC_CURVE_MIN_LENGTH), "100");
        struct Case {
            int id;
            const char* typed;
            const char* message;
        };
        // -5 and a number too large for an int get the same message. The two other fields ask just
        // for an integer, so they refuse 1.5 and x but would take a negative number, as the -3
        // typed further down shows.
        for (const Case& k : {Case{D::IDC_SPLASH_TIMER, "-5", "Enter a positive integer."},
                              Case{D::IDC_SPLASH_TIMER, "99999999999", "Enter a positive integer."},
                              Case{D::IDC_CURVE_MIN_LENGTH, "1.5", "Enter an integer."},
                              Case{D::IDC_SHOW_DEBUG, "x", "Enter an integer."}}) {
            const std::string before = Text(sheet, P::kDebugPage, k.id);
            Type(sheet, P::kDebugPage, k.id, k.typed);
            ClickTab(sheet, P::kGeneralPage);
            EXPECT_EQ(sheet.GetActiveIndex(), P::kDebugPage) << k.typed;
            EXPECT_EQ(Messages(), std::vector<std::string>{k.message}) << k.typed;
            // Puts the valid text back; otherwise the next case's change of page would still fail
            // on this field.
            Type(sheet, P::kDebugPage, k.id, before.c_str());
        }
        // Spaces around a number are ignored, so this is stored as 1500.
        Type(sheet, P::kDebugPage, D::IDC_SPLASH_TIMER, " 1500 ");
        // A minimum length of 10 is taken as typed (it resets the stored
        // preferences at the next start).
        Type(sheet, P::kDebugPage, D::IDC_CURVE_MIN_LENGTH, "10");
        Type(sheet, P::kDebugPage, D::IDC_SHOW_DEBUG, "-3");
        // One click flips each box: debugging, switched on above, goes off and the other three go
        // on.
        for (int id : {D::IDC_ENABLE_DEBUG, D::IDC_USE_SPI, D::IDC_DISABLE_OUTPUT_SORT, D::IDC_ALWAYS_ENABLE_PRINT})
            Click(sheet, P::kDebugPage, id);
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_nSplashTimer, 1500);
    EXPECT_EQ(working.m_nCurveMinLength, 10);
    EXPECT_EQ(working.m_nShowDebug, -3);
    EXPECT_EQ(working.m_bDebug, FALSE);
    EXPECT_EQ(working.m_bUseSPI, TRUE);
    EXPECT_EQ(working.m_bDisableOutputSort, TRUE);
    EXPECT_EQ(working.m_bAlwaysEnablePrint, TRUE);
}

TEST_F(PreferenceSheetTest, RestoreDefaultMakesTheWholeWorkingCopyTheDefaults)
{
    working.m_bDebug = TRUE;
    working.m_nFontHeight = 12345;
    working.m_crSheet = RGB(1, 2, 3);
    working.m_nSplashTimer = 10;
    // A nested group of settings, changed to check that the reset reaches beyond the fields seen
    // on the pages.
    working.m_cutSettings.nForce = 77;
    working.m_nHeightMode = 1;
    const int result = Run(P::kGeneralPage, [](P& sheet) {
        EXPECT_TRUE(Control<QRadioButton>(sheet, P::kGeneralPage, G::IDC_DESCENDER)->isChecked());
        // The Colors page is opened before the reset on purpose: it has shown the old colour and
        // has to drop it later.
        ClickTab(sheet, P::kColorsPage);
        EXPECT_EQ(sheet.m_pPageColors->GetButton(1043)->m_crColor, RGB(1, 2, 3));
        ClickTab(sheet, P::kDebugPage);
        EXPECT_EQ(Text(sheet, P::kDebugPage, CDebugPage::IDC_SPLASH_TIMER), "10");
        Click(sheet, P::kDebugPage, CDebugPage::IDC_RESTORE_DEFAULT);
        EXPECT_TRUE(sheet.m_settings == CAppSettings());
        // The Debug page is in front during the reset, so its own fields have to change at once,
        // without being shown again.
        EXPECT_EQ(Text(sheet, P::kDebugPage, CDebugPage::IDC_SPLASH_TIMER), "3000");
        EXPECT_FALSE(Control<QCheckBox>(sheet, P::kDebugPage, CDebugPage::IDC_ENABLE_DEBUG)->isChecked());
        // The other pages show the defaults when they come back.
        ClickTab(sheet, P::kColorsPage);
        EXPECT_EQ(sheet.m_pPageColors->GetButton(1043)->m_crColor, CAppSettings().m_crSheet);
        ClickTab(sheet, P::kCurvePage);
        EXPECT_EQ(Text(sheet, P::kCurvePage, CAdvancedPage::IDC_TOLERANCE), "0.5");
        ClickTab(sheet, P::kGeneralPage);
        EXPECT_TRUE(Control<QRadioButton>(sheet, P::kGeneralPage, G::IDC_BASELINE)->isChecked());
        // The default height of 20000 in baseline mode; had the descender mode survived the reset,
        // the field would show a larger number.
        EXPECT_EQ(Text(sheet, P::kGeneralPage, G::IDC_FONT_HEIGHT), "20");
        PressOK(sheet);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(working.m_nHeightMode, 0);
    EXPECT_EQ(working.m_nFontHeight, 20000);
    EXPECT_EQ(working.m_cutSettings.nForce, CCutSettings().nForce);
    EXPECT_EQ(working.m_crSheet, CAppSettings().m_crSheet);
}

TEST_F(PreferenceSheetTest, EnterInAFieldIsOKAndEscapeIsCancel)
{
    // The order matters: Return stores 7 mm first, and the Escape round then checks that its 8 was
    // dropped and the 7 kept.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        const int result = Run(P::kGridPage, [key](P& sheet) {
            Type(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X, key == Qt::Key_Return ? "7" : "8");
            Key(Control(sheet, P::kGridPage, CGridSetupPage::IDC_INTERVAL_X), key);
            EXPECT_FALSE(sheet.isVisible()) << key;
        });
        EXPECT_EQ(result, key == Qt::Key_Return ? IDOK : IDCANCEL);
        // Escape kept the 7 mm that Enter stored.
        EXPECT_EQ(working.m_sizeGrid.cx, 7000) << key;
    }
}

TEST(PreferencePicturesTest, EveryPictureOfThePagesIsDrawn)
{
    for (int id : {274, 275, 279, 280, 281, 315, 284, 285, 286, 287}) {
        const QPixmap picture = LoadPreferencePicture(id);
        ASSERT_FALSE(picture.isNull()) << id;
        const QImage image = picture.toImage();
        // Counts pixels that are not fully transparent, since a picture may load with a valid size
        // and still have nothing drawn in it.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) painted += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        EXPECT_GT(painted, 20) << id;
    }
    // Two ids must not lead to the same picture.
    EXPECT_NE(LoadPreferencePicture(274).toImage(), LoadPreferencePicture(275).toImage());
    // An id without a picture gives a null pixmap, so a caller can tell that nothing was found.
    EXPECT_TRUE(LoadPreferencePicture(276).isNull());
}
