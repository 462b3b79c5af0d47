/*
 * Takes the preferences record through loading, saving and comparing. A test that touches storage
 * starts with a TempSettings object, because the records are given no store and reach the current
 * one by themselves. Most then write settings text, load it and check the fields, or save a record
 * and check the text or the store. The window settings are a second record beside the preferences,
 * loaded and saved after them. The tests on defaults, units and comparison need no storage and
 * work on the record alone.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/app/TempSettings.h"
#include "app/settings/AppSettings.h"
#include "app/settings/ProfileSection.h"
#include "app/settings/WindowSettings.h"
#include "platform/Measurement.h"

namespace {

// What a first start followed by a shut-down leaves in an empty settings file.
const char* const kDefaultFile =
    "[Settings]\n"
    "Unit=0\n"
    "PictureDensity=30\n"
    "Font=\"\"\n"
    "FontHeight=20000\n"
    "ToolBarText=1\n"
    "JpegQuality=85\n"
    "MultiCopySize=\"1,1\"\n"
    "MultiCopySpace=\"5000,5000\"\n"
    "SymbolGroup=0\n"
    "SymbolSortKey=0\n"
    "SymbolSortReverse=0\n"
    "DisableOutputSort=0\n"
    "HeightMode=0\n"
    "\n"
    "[Advanced]\n"
    "CurveTolerance=500\n"
    "CurveAngle=200\n"
    "CurveMinLength=100\n"
    "\n"
    "[Color]\n"
    "Sheet=16777215\n"        // 255, 255, 255
    "Background=8413248\n"    // 64, 96, 128
    "Background2=16760995\n"  // 163, 192, 255
    "Shadow=4210752\n"        // 64, 64, 64
    "Perforation=255\n"       // 255, 0, 0
    "Object=6316128\n"        // 96, 96, 96
    "SelectObject=16739392\n" // 64, 108, 255
    "Tracker=6316128\n"
    "SelectPoint=16711680\n"  // 0, 0, 255
    "Handle=8388608\n"        // 0, 0, 128
    "Support=8421631\n"       // 255, 128, 128
    "Insert=255\n"
    "Grid=15263976\n"         // 232, 232, 232
    "\n"
    "[Grid]\n"
    "Type=3\n"
    "Size=\"5000,5000\"\n"
    "\n"
    "[Debug]\n"
    "Enable=0\n"
    "AlwaysEnablePrint=0\n"
    "\n"
    "[Window]\n"
    "ShowCmd=1\n"
    "Position=\"0,0\"\n"
    "Size=\"0,0\"\n"
    "SymbolBarDockWidth=240\n"
    "SymbolBarFloatSize=\"300,480\"\n";

// Loads the two records in the order a start uses. Each record reads its own sections, so stale
// preferences do not stop the window settings from loading.
void StartUp(CAppSettings& app, CWindowSettings& window)
{
    app.Load();
    window.Load();
}

// The preferences are saved first, which puts [Window] last in an empty file. kDefaultFile is
// compared as a whole, so swapping the two calls would break that comparison.
void ShutDown(CAppSettings& app, CWindowSettings& window)
{
    EXPECT_TRUE(app.Save());
    EXPECT_TRUE(window.Save());
}

TEST(AppSettings, FirstStartGivesTheDefaultsAndShutDownWritesExactlyTheWrittenValues)
{
    TempSettings settings;
    CAppSettings app;
    CWindowSettings window;
    StartUp(app, window);
    EXPECT_TRUE(app == CAppSettings());
    EXPECT_TRUE(window == CWindowSettings());
    ShutDown(app, window);
    // Comparing the whole text also proves what a first shut-down leaves out: the grid Anchor, the
    // CutSettings section and, since Enable is 0, the ShowDebug, SplashTimer and UseSPI values.
    EXPECT_EQ(settings.ReadFile(), kDefaultFile);

    // And the next start reads back the same record.
    settings.Reopen();
    CAppSettings again;
    // Starts away from the default on purpose; otherwise the comparison with a fresh record would
    // pass even if Load read nothing.
    again.m_nUnit = 2;  // overwritten by the stored value
    CWindowSettings againWindow;
    StartUp(again, againWindow);
    EXPECT_TRUE(again == CAppSettings());
    EXPECT_TRUE(againWindow == CWindowSettings());
}

TEST(AppSettings, DefaultRecord)
{
    // No Load is called, so these values come from the constructor alone. Other tests lean on them
    // as the expected fallback.
    CAppSettings s;
    EXPECT_EQ(s.m_nUnit, 0);
    EXPECT_EQ(s.m_strFontName, "");
    EXPECT_EQ(s.m_nPictureDensity, 30);
    EXPECT_EQ(s.m_nFontHeight, 20000);
    EXPECT_EQ(s.m_bToolBarText, TRUE);
    EXPECT_EQ(s.m_nJpegQuality, 85);
    EXPECT_EQ(s.m_bDisableOutputSort, FALSE);
    EXPECT_EQ(s.m_nCurveTolerance, 500);
    EXPECT_EQ(s.m_nCurveAngle, 200);
    EXPECT_EQ(s.m_nCurveMinLength, 100);
    EXPECT_EQ(s.m_nGridType, 3);
    EXPECT_EQ(s.m_sizeGrid, CSize(5000, 5000));
    EXPECT_EQ(s.m_ptGridAnchor, CPoint(0, 0));
    EXPECT_EQ(s.m_nSplashTimer, 3000);
    EXPECT_EQ(s.m_sizeMultiCopy, CSize(1, 1));
    EXPECT_EQ(s.m_sizeMultiCopySpace, CSize(5000, 5000));
    EXPECT_FALSE(s.m_bCutSettingsChanged);
    const CCutSettings& c = s.m_cutSettings;
    EXPECT_EQ(c.nForce, 50);
    EXPECT_EQ(c.nSpeed, 30);
    EXPECT_EQ(c.nOffset, 250);
    EXPECT_EQ(c.nQuality, -1);
    EXPECT_EQ(c.nOverlapCount, -1);
    EXPECT_EQ(c.nPerfHalfCutLength, 500);
    EXPECT_EQ(c.nPerfHalfCutForce, 1);
    EXPECT_EQ(c.nPerfCutLength, 20000);
    EXPECT_EQ(c.nPerfCutForce, 50);
    EXPECT_TRUE(c.bUseMachineCut);
    EXPECT_TRUE(c.bUseMachinePerf);
}

TEST(AppSettings, StoredValuesAreReadIntoTheirFields)
{
    TempSettings settings;
    // The booleans hold numbers other than 0 and 1, such as 7 or 5, to show that they are reduced
    // on reading. Enable has to be non-zero here, or ShowDebug, SplashTimer and UseSPI would not
    // be read. Keys must match as spelled, Perforatiocutlength and Perforatiohalfcutforce
    // included; changing a spelling in the reader would leave values already stored unread.
    settings.WriteFile(
        "[Settings]\nUnit=2\nPictureDensity=55\nFont=\"Liberation Serif\"\nFontHeight=12000\nToolBarText=7\n"
        "JpegQuality=60\nMultiCopySize=\"3,4\"\nMultiCopySpace=\"100,200\"\nSymbolGroup=2\nSymbolSortKey=1\n"
        "SymbolSortReverse=5\nDisableOutputSort=9\nHeightMode=1\n"
        "[Advanced]\nCurveTolerance=300\nCurveAngle=150\nCurveMinLength=40\n"
        "[Color]\nSheet=1\nBackground=2\nBackground2=3\nShadow=4\nPerforation=5\nObject=6\nSelectObject=7\n"
        "Tracker=8\nSelectPoint=9\nHandle=10\nSupport=11\nInsert=12\nGrid=13\n"
        "[Grid]\nType=5\nSize=\"2540,1270\"\nAnchor=\"-10,20\"\n"
        "[CutSettings]\nCutforce=120\nCutspeed=40\nCutteroffset=300\nPerforatiocutlength=15000\n"
        "Perforationhalfcutlength=700\nPerforatiohalfcutforce=3\nPerforationcutforce=90\nCutoverlapcount=2\n"
        "Cutquality=1\nUsemachinecutsettings=0\nUsemachineperforationsettings=4\n"
        "[Debug]\nEnable=3\nShowDebug=5\nSplashTimer=500\nUseSPI=2\nAlwaysEnablePrint=6\n");
    CAppSettings s;
    s.Load();
    EXPECT_EQ(s.m_nUnit, 2);
    EXPECT_EQ(s.m_nPictureDensity, 55);
    EXPECT_EQ(s.m_strFontName, "Liberation Serif");
    EXPECT_EQ(s.m_nFontHeight, 12000);
    EXPECT_EQ(s.m_bToolBarText, TRUE);  // booleans read as 1 when non-zero
    EXPECT_EQ(s.m_nJpegQuality, 60);
    EXPECT_EQ(s.m_sizeMultiCopy, CSize(3, 4));
    EXPECT_EQ(s.m_sizeMultiCopySpace, CSize(100, 200));
    EXPECT_EQ(s.m_nSymbolGroup, 2);
    EXPECT_EQ(s.m_nSymbolSortKey, 1);
    EXPECT_EQ(s.m_bSymbolSortReverse, TRUE);
    EXPECT_EQ(s.m_bDisableOutputSort, TRUE);
    EXPECT_EQ(s.m_nHeightMode, 1);
    EXPECT_EQ(s.m_nCurveTolerance, 300);
    EXPECT_EQ(s.m_nCurveAngle, 150);
    EXPECT_EQ(s.m_nCurveMinLength, 40);
    // Lists the fields in the order of the [Color] lines above, which number them from 1 to 13.
    // Index 0 is Sheet with 1 and index 12 is Grid with 13, so two swapped fields fail at their
    // own index.
    const COLORREF colours[] = {s.m_crSheet, s.m_crBackground, s.m_crBackground2, s.m_crShadow, s.m_crPerforation,
                                s.m_crObject, s.m_crSelectObject, s.m_crTracker, s.m_crSelectPoint, s.m_crHandle,
                                s.m_crSupport, s.m_crInsert, s.m_crGrid};
    for (COLORREF i = 0; i < 13; ++i)
        EXPECT_EQ(colours[i], i + 1);
    EXPECT_EQ(s.m_nGridType, 5);
    EXPECT_EQ(s.m_sizeGrid, CSize(2540, 1270));
    EXPECT_EQ(s.m_ptGridAnchor, CPoint(-10, 20));
    const CCutSettings& c = s.m_cutSettings;
    EXPECT_EQ(c.nForce, 120);
    EXPECT_EQ(c.nSpeed, 40);
    EXPECT_EQ(c.nOffset, 300);
    EXPECT_EQ(c.nPerfCutLength, 15000);
    EXPECT_EQ(c.nPerfHalfCutLength, 700);
    EXPECT_EQ(c.nPerfHalfCutForce, 3);
    EXPECT_EQ(c.nPerfCutForce, 90);
    EXPECT_EQ(c.nOverlapCount, 2);
    EXPECT_EQ(c.nQuality, 1);
    EXPECT_FALSE(c.bUseMachineCut);
    EXPECT_TRUE(c.bUseMachinePerf);
    EXPECT_FALSE(s.m_bCutSettingsChanged);  // reading does not touch the flag
    EXPECT_EQ(s.m_bDebug, TRUE);
    EXPECT_EQ(s.m_nShowDebug, 5);
    EXPECT_EQ(s.m_nSplashTimer, 500);
    EXPECT_EQ(s.m_bUseSPI, TRUE);
    EXPECT_EQ(s.m_bAlwaysEnablePrint, TRUE);

    // Saving writes the booleans as 0/1, keeps the anchor as stored and
    // leaves the cutting conditions alone (nothing changed).
    s.Save();
    CSettingsStore& store = settings.Store();
    EXPECT_EQ(store.GetInt("Settings", "ToolBarText"), 1);
    EXPECT_EQ(store.GetInt("Settings", "DisableOutputSort"), 1);
    EXPECT_EQ(store.GetInt("Debug", "Enable"), 1);
    EXPECT_EQ(store.GetInt("Debug", "UseSPI"), 1);
    EXPECT_EQ(store.GetString("Grid", "Anchor"), "-10,20");
    // Loading turned the 4 into true, and writing it back would have stored 1. The 4 still being
    // there proves that Save skipped the section.
    EXPECT_EQ(store.GetInt("CutSettings", "Usemachineperforationsettings"), 4);
}

TEST(AppSettings, MissingOrMistypedValuesKeepTheCurrentRecord)
{
    TempSettings settings;
    // Unit and HeightMode are quoted and so are texts where integers are expected, while Font is
    // an integer where a text is expected. A value of the wrong kind counts as missing.
    settings.WriteFile("[Settings]\nUnit=\"2\"\nPictureDensity=oops\nFont=12\nMultiCopySize=\"4\"\nHeightMode=\"1\"\n");
    CAppSettings s;
    // The values set here differ from the constructor's, so a field that was kept can be told from
    // one that was reset: Unit must stay 1, not return to 0, and PictureDensity must stay 77, not
    // 30.
    s.m_nUnit = 1;
    s.m_nPictureDensity = 77;
    s.m_strFontName = "Keep";
    s.m_sizeMultiCopy = CSize(9, 1);
    s.m_nHeightMode = 1;
    s.Load();
    EXPECT_EQ(s.m_nUnit, 1);
    EXPECT_EQ(s.m_nPictureDensity, 77);
    EXPECT_EQ(s.m_strFontName, "Keep");
    EXPECT_EQ(s.m_sizeMultiCopy, CSize(4, 1));  // "4" gives 4 x the current vertical count
    EXPECT_EQ(s.m_nHeightMode, 0);              // fixed default, never the current value
}

TEST(AppSettings, CuttingConditionsAreReadWithFixedDefaults)
{
    TempSettings settings;
    settings.WriteFile("[CutSettings]\nCutforce=70\n");
    CAppSettings s;
    // The cutting conditions do not fall back on the current record as most preferences do. Speed
    // 99 has to return to 30 and the false flag to true, while the stored force 70 replaces the
    // default 50.
    CCutSettings odd;
    odd.nSpeed = 99;
    odd.bUseMachinePerf = false;
    s.m_cutSettings = odd;
    s.Load();
    CCutSettings expected;
    expected.nForce = 70;
    EXPECT_TRUE(s.m_cutSettings == expected);
}

// A stored CurveMinLength of 10 makes Load ignore the stored preferences in all sections, not just
// [Advanced]: Unit 2, density 80, force 70 and Enable 1 are all passed over.
TEST(AppSettings, StaleMinimumLengthKeepsTheDefaultsEverywhere)
{
    TempSettings settings;
    settings.WriteFile("[Settings]\nUnit=2\nPictureDensity=80\n[Advanced]\nCurveTolerance=1\nCurveMinLength=10\n"
                       "[CutSettings]\nCutforce=70\n[Debug]\nEnable=1\n"
                       "[Window]\nShowCmd=3\nSize=\"800,600\"\n");
    CAppSettings app;
    CWindowSettings window;
    StartUp(app, window);
    EXPECT_TRUE(app == CAppSettings());
    EXPECT_EQ(window.m_nShowCmd, 3);  // the window settings are read all the same
    // No Position is stored, so the corner is 0,0 and the size 800,600 gives the far edge
    // directly.
    EXPECT_EQ(window.m_rcNormal, CRect(0, 0, 800, 600));
    // Saving puts the defaults over the stale values. The 10 becomes 100, so the next load no
    // longer meets the stale mark and reads the file normally.
    app.Save();
    EXPECT_EQ(settings.Store().GetInt("Advanced", "CurveMinLength"), 100);
    EXPECT_EQ(settings.Store().GetInt("Settings", "Unit"), 0);
    // Only a value of exactly 10 counts.
    settings.WriteFile("[Settings]\nUnit=2\n[Advanced]\nCurveMinLength=11\n");
    CAppSettings other;
    other.Load();
    EXPECT_EQ(other.m_nUnit, 2);
    EXPECT_EQ(other.m_nCurveMinLength, 11);
}

// Enable guards ShowDebug, SplashTimer and UseSPI in both directions. AlwaysEnablePrint sits in
// the same section but outside that guard, so it is read as TRUE even with Enable at 0.
TEST(AppSettings, DebugValuesBehindEnableAreNeitherReadNorWrittenWhileOff)
{
    TempSettings settings;
    settings.WriteFile("[Debug]\nEnable=0\nShowDebug=7\nSplashTimer=1\nUseSPI=1\nAlwaysEnablePrint=1\n");
    CAppSettings s;
    s.Load();
    EXPECT_EQ(s.m_bUseSPI, FALSE);
    EXPECT_EQ(s.m_nShowDebug, 0);
    EXPECT_EQ(s.m_nSplashTimer, 3000);
    EXPECT_EQ(s.m_bAlwaysEnablePrint, TRUE);
    // The record holds 0, 3000 and FALSE for the guarded values while the file holds 7, 1 and 1.
    // The stored numbers must survive, or a save with debugging off would wipe them.
    s.Save();
    EXPECT_EQ(settings.Store().GetInt("Debug", "UseSPI"), 1);
    EXPECT_EQ(settings.Store().GetInt("Debug", "ShowDebug"), 7);
    EXPECT_EQ(settings.Store().GetInt("Debug", "SplashTimer"), 1);

    // Switched on, all three are written.
    s.m_bDebug = TRUE;
    s.m_nShowDebug = 4;
    // The guarded values were not loaded before, so what is written now is the record's own state:
    // SplashTimer goes from 1 to 3000 and UseSPI from 1 to 0.
    s.Save();
    EXPECT_EQ(settings.Store().GetInt("Debug", "ShowDebug"), 4);
    EXPECT_EQ(settings.Store().GetInt("Debug", "SplashTimer"), 3000);
    EXPECT_EQ(settings.Store().GetInt("Debug", "UseSPI"), 0);
}

// SetCutSettings stores the conditions and raises m_bCutSettingsChanged; Save writes the section
// only while that flag is up and then lowers it.
TEST(AppSettings, CuttingConditionsAreWrittenOnlyAfterACutAndThenOnce)
{
    TempSettings settings;
    CAppSettings s;
    s.Save();
    EXPECT_FALSE(settings.Store().GetValue("CutSettings", "Cutforce"));

    CCutSettings first;
    first.nForce = 80;
    // Apart from bUseMachinePerf, each field differs from its default, so a field that is not
    // written or not read back shows up in the comparisons below.
    CCutSettings last;
    last.nForce = 90;
    last.nSpeed = 45;
    last.nOffset = 275;
    last.nQuality = 2;
    last.nOverlapCount = 3;
    last.nPerfHalfCutLength = 600;
    last.nPerfHalfCutForce = 2;
    last.nPerfCutLength = 25000;
    last.nPerfCutForce = 55;
    last.bUseMachineCut = false;
    last.bUseMachinePerf = true;
    s.SetCutSettings(first);
    // The second call replaces the first as a whole. Only force 90 may reach the file; the 80 is
    // gone before any save.
    s.SetCutSettings(last);
    EXPECT_TRUE(s.m_bCutSettingsChanged);
    s.Save();
    EXPECT_FALSE(s.m_bCutSettingsChanged);
    const std::string text = settings.ReadFile();
    const std::string expected = "[CutSettings]\nCutforce=90\nCutspeed=45\nCutteroffset=275\nPerforatiocutlength=25000\n"
                                 "Perforationhalfcutlength=600\nPerforatiohalfcutforce=2\nPerforationcutforce=55\n"
                                 "Cutoverlapcount=3\nCutquality=2\nUsemachinecutsettings=0\n"
                                 "Usemachineperforationsettings=1\n";
    // Searches for the section inside the text, since Save also writes the other preferences. The
    // key order within the section is still checked exactly.
    EXPECT_NE(text.find(expected), std::string::npos) << text;

    // The next save leaves the section as it is, even when the record differs.
    s.m_cutSettings.nForce = 1;
    settings.Store().WriteInt("CutSettings", "Cutforce", 123);
    s.Save();
    EXPECT_EQ(settings.Store().GetInt("CutSettings", "Cutforce"), 123);

    CCutSettings got;
    s.GetCutSettings(got);
    EXPECT_TRUE(got == s.m_cutSettings);

    // The next start reads the conditions of the last cut.
    settings.Store().WriteInt("CutSettings", "Cutforce", 90);
    settings.Reopen();
    CAppSettings next;
    next.Load();
    EXPECT_TRUE(next.m_cutSettings == last);
}

TEST(AppSettings, LongFontNamesKeep39BytesWithoutSplittingACharacter)
{
    TempSettings settings;
    // Fifty bytes are well below the 260 that a section keeps of a text, so the cut to 39 seen
    // after Load is the font name's own limit.
    CProfileSection("Settings").WriteString("Font", std::string(50, 'F'));
    CAppSettings s;
    s.Load();
    EXPECT_EQ(s.m_strFontName, std::string(39, 'F'));

    // 38 ASCII bytes, then a two-byte character that would straddle the limit.
    s.SetFontName(std::string(38, 'a') + "\xc3\xa9" + "z");
    // The two-byte character would take bytes 39 and 40. Keeping 39 bytes would leave half of it,
    // so it is dropped whole and the name ends at 38; the z behind it does not move up.
    EXPECT_EQ(s.m_strFontName, std::string(38, 'a'));
    s.SetFontName(std::string(37, 'a') + "\xc3\xa9" + "z");
    // Here 37 + 2 bytes fill the limit of 39 exactly, so the character stays and only the z is
    // lost.
    EXPECT_EQ(s.m_strFontName, std::string(37, 'a') + "\xc3\xa9");
}

// Unit 2 is inch and unit 1 is not, whatever the locale says. Unit 0 is inch only with measure 1,
// and numbers outside the known units, such as 3 and -1, are not inch.
TEST(AppSettings, UnitRuleFollowsTheLocaleOnlyForUnitZero)
{
    struct Case {
        int unit;
        int measure;
        BOOL inch;
    } cases[] = {
        {0, 0, FALSE}, {0, 1, TRUE}, {1, 0, FALSE}, {1, 1, FALSE},
        {2, 0, TRUE},  {2, 1, TRUE}, {3, 1, FALSE}, {-1, 1, FALSE},
    };
    CAppSettings s;
    for (const Case& c : cases) {
        SetLocaleMeasureOverride(c.measure);
        s.m_nUnit = c.unit;
        EXPECT_EQ(s.IsInch(), c.inch) << c.unit << " " << c.measure;
    }
    // The override outlives the test, and the last case leaves it at 1. Without clearing it, later
    // code asking for the locale's measure would still get that value.
    SetLocaleMeasureOverride(std::nullopt);
}

TEST(AppSettings, PreferencesCompareFieldByField)
{
    const CAppSettings base;
    using Change = std::function<void(CAppSettings&)>;
    // Each entry changes one thing, down to a single coordinate or a member of the nested cutting
    // conditions. The changed flag takes part too, so a record with an unsaved cut differs from a
    // saved one with the same values.
    const Change changes[] = {
        [](CAppSettings& s) { s.m_nUnit = 1; },
        [](CAppSettings& s) { s.m_strFontName = "Arial"; },
        [](CAppSettings& s) { s.m_nPictureDensity = 31; },
        [](CAppSettings& s) { s.m_bToolBarText = FALSE; },
        [](CAppSettings& s) { s.m_nCurveMinLength = 99; },
        [](CAppSettings& s) { s.m_crGrid = 0; },
        [](CAppSettings& s) { s.m_crInsert = 0; },
        [](CAppSettings& s) { s.m_ptGridAnchor.y = 1; },
        [](CAppSettings& s) { s.m_sizeMultiCopySpace.cx = 1; },
        [](CAppSettings& s) { s.m_bSymbolSortReverse = TRUE; },
        [](CAppSettings& s) { s.m_bAlwaysEnablePrint = TRUE; },
        [](CAppSettings& s) { s.m_bCutSettingsChanged = true; },
        [](CAppSettings& s) { s.m_cutSettings.bUseMachinePerf = false; },
        [](CAppSettings& s) { s.m_cutSettings.nPerfCutForce = 51; },
    };
    // Each change gets a fresh copy, so it has to break equality by itself. The index names the
    // entry in a failure, counted from 0: change 3 is the tool bar text.
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        CAppSettings copy = base;
        EXPECT_TRUE(copy == base);
        changes[i](copy);
        EXPECT_FALSE(copy == base) << "change " << i;
    }
    // Equal values compare equal however the records came about.
    CAppSettings a;
    // Gives the two strings different capacities, so the comparison must go by content and not by
    // the state of the string object.
    a.m_strFontName.reserve(100);
    a.m_strFontName = "x";
    CAppSettings b;
    b.SetFontName("x");
    EXPECT_TRUE(a == b);
}

}  // namespace
