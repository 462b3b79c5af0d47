/*
 * Moves the preferences between a CAppSettings record and named sections of the settings store.
 * The constructor runs SetDefaults, so Load can pass the current field values as fallbacks and a
 * missing key leaves its field alone; height mode and the cut settings fall back on fixed values
 * instead. Save writes under the same section and key names, so a name has to change in both
 * methods together. The cut settings are written only after SetCutSettings has marked them, and
 * three of the debug values only while debugging is on.
 */
#include "AppSettings.h"

#include "app/settings/ProfileSection.h"
#include "platform/Measurement.h"
#include "platform/SettingsStore.h"

namespace {

// Folds each nonzero stored number to TRUE, so a stored 5 loads as 1 and two records that mean the
// same also compare equal field by field.
BOOL AsBool(int v) { return v != 0 ? TRUE : FALSE; }
int Flag(BOOL b) { return b ? 1 : 0; }

// A stored value of exactly this means the stored preferences are stale and
// must give way to the defaults.
constexpr int kStaleMinLength = 10;

}  // namespace

// The plain number and flag fields have no initialisers in the class, so a newly added one must be
// set here or it stays indeterminate after construction.
void CAppSettings::SetDefaults()
{
    m_nUnit = 0;
    m_strFontName.clear();
    m_nPictureDensity = 30;
    m_nFontHeight = 20000;
    m_bToolBarText = TRUE;
    m_nJpegQuality = 85;
    m_bDisableOutputSort = FALSE;
    m_nHeightMode = 0;
    m_nCurveTolerance = 500;
    // In hundredths of a degree, so 200 is 2 degrees.
    m_nCurveAngle = 200;
    // This must differ from kStaleMinLength: a saved default of 10 would make the next Load take
    // the whole file as stale.
    m_nCurveMinLength = 100;

    m_crSheet = RGB(255, 255, 255);
    m_crBackground = RGB(64, 96, 128);
    m_crBackground2 = RGB(163, 192, 255);
    m_crShadow = RGB(64, 64, 64);
    m_crPerforation = RGB(255, 0, 0);
    m_crObject = RGB(96, 96, 96);
    m_crSelectObject = RGB(64, 108, 255);
    m_crTracker = RGB(96, 96, 96);
    m_crSelectPoint = RGB(0, 0, 255);
    m_crHandle = RGB(0, 0, 128);
    m_crSupport = RGB(255, 128, 128);
    m_crInsert = RGB(255, 0, 0);

    // The value combines bits: 3 is 1 (shown) plus 2 (lines), with 4 (snap) left off.
    m_nGridType = 3;
    // 5000 micrometres gives a grid interval of 5 mm both ways.
    m_sizeGrid = CSize(5000, 5000);
    m_ptGridAnchor = CPoint(0, 0);
    m_crGrid = RGB(232, 232, 232);

    m_bDebug = FALSE;
    m_nShowDebug = 0;
    m_nSplashTimer = 3000;
    m_bUseSPI = FALSE;
    m_bAlwaysEnablePrint = FALSE;

    m_sizeMultiCopy = CSize(1, 1);
    m_sizeMultiCopySpace = CSize(5000, 5000);

    m_nSymbolGroup = 0;
    m_nSymbolSortKey = 0;
    m_bSymbolSortReverse = FALSE;

    // With the mark cleared, Save leaves a stored CutSettings section untouched until
    // SetCutSettings is called.
    m_bCutSettingsChanged = false;
    m_cutSettings = CCutSettings();
}

// Cuts by bytes but ends on a whole character. If a two-byte character fills bytes 38 and 39 of a
// 40-byte name, the cut starts at 39, finds a continuation byte there, steps back to 38 and keeps
// 38 bytes.
void CAppSettings::SetFontName(std::string_view name)
{
    if (name.size() > kMaxFontName) {
        // name[cut] is the first byte to be dropped; it exists because the name is longer than the
        // limit. Only when that byte continues a sequence does the cut have to move back.
        std::size_t cut = kMaxFontName;
        // Back off to the start of a UTF-8 sequence rather than keep half a character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name = name.substr(0, cut);
    }
    m_strFontName.assign(name);
}

// Returns TRUE on both paths, so the result does not tell whether stored values were taken or the
// stale mark made it keep the record as it was.
BOOL CAppSettings::Load()
{
    {
        // Checked before any field is assigned, so a stale file leaves the record entirely
        // unchanged. The fallback 0 keeps a missing key from counting as stale. A later Save
        // writes the record's own CurveMinLength over the mark.
        CProfileSection advanced("Advanced");
        if (advanced.GetInt("CurveMinLength", 0) == kStaleMinLength)
            return TRUE;
    }

    CProfileSection section("Settings");
    m_nUnit = section.GetInt("Unit", m_nUnit);
    m_nPictureDensity = section.GetInt("PictureDensity", m_nPictureDensity);
    // Goes through SetFontName because the stored text may be longer than the face name limit.
    SetFontName(section.GetString("Font", m_strFontName.c_str()));
    m_nFontHeight = section.GetInt("FontHeight", m_nFontHeight);
    m_bToolBarText = AsBool(section.GetInt("ToolBarText", m_bToolBarText));
    m_nJpegQuality = section.GetInt("JpegQuality", m_nJpegQuality);
    // A half-readable pair is taken from the left: a stored "3" sets the horizontal count to 3 and
    // keeps the vertical one.
    CPoint pt = section.GetPoint("MultiCopySize", m_sizeMultiCopy.cx, m_sizeMultiCopy.cy);
    m_sizeMultiCopy = CSize(pt.x, pt.y);
    pt = section.GetPoint("MultiCopySpace", m_sizeMultiCopySpace.cx, m_sizeMultiCopySpace.cy);
    m_sizeMultiCopySpace = CSize(pt.x, pt.y);
    m_nSymbolGroup = section.GetInt("SymbolGroup", m_nSymbolGroup);
    m_nSymbolSortKey = section.GetInt("SymbolSortKey", m_nSymbolSortKey);
    m_bSymbolSortReverse = AsBool(section.GetInt("SymbolSortReverse", m_bSymbolSortReverse));
    m_bDisableOutputSort = AsBool(section.GetInt("DisableOutputSort", m_bDisableOutputSort));
    // Falls back on 0 and not on the current field, so a missing key resets the mode even in a
    // record that was changed before loading.
    m_nHeightMode = section.GetInt("HeightMode", 0);

    // The same accessor is moved on, so each read belongs to the section set last; a read placed
    // after the wrong SetSection finds no such key and returns its fallback.
    section.SetSection("Advanced");
    m_nCurveTolerance = section.GetInt("CurveTolerance", m_nCurveTolerance);
    m_nCurveAngle = section.GetInt("CurveAngle", m_nCurveAngle);
    m_nCurveMinLength = section.GetInt("CurveMinLength", m_nCurveMinLength);

    section.SetSection("Color");
    m_crSheet = section.GetColor("Sheet", m_crSheet);
    m_crBackground = section.GetColor("Background", m_crBackground);
    m_crBackground2 = section.GetColor("Background2", m_crBackground2);
    m_crShadow = section.GetColor("Shadow", m_crShadow);
    m_crPerforation = section.GetColor("Perforation", m_crPerforation);
    m_crObject = section.GetColor("Object", m_crObject);
    m_crSelectObject = section.GetColor("SelectObject", m_crSelectObject);
    m_crTracker = section.GetColor("Tracker", m_crTracker);
    m_crSelectPoint = section.GetColor("SelectPoint", m_crSelectPoint);
    m_crHandle = section.GetColor("Handle", m_crHandle);
    m_crSupport = section.GetColor("Support", m_crSupport);
    m_crInsert = section.GetColor("Insert", m_crInsert);
    m_crGrid = section.GetColor("Grid", m_crGrid);

    section.SetSection("Grid");
    m_nGridType = section.GetInt("Type", m_nGridType);
    pt = section.GetPoint("Size", m_sizeGrid.cx, m_sizeGrid.cy);
    m_sizeGrid = CSize(pt.x, pt.y);
    m_ptGridAnchor = section.GetPoint("Anchor", m_ptGridAnchor);

    // The conditions of the last cut, each with its fixed default.
    section.SetSection("CutSettings");
    const CCutSettings defaults;
    // Loading does not set m_bCutSettingsChanged, so values that were only read are not written
    // back by Save.
    m_cutSettings.nForce = section.GetInt("Cutforce", defaults.nForce);
    m_cutSettings.nSpeed = section.GetInt("Cutspeed", defaults.nSpeed);
    m_cutSettings.nOffset = section.GetInt("Cutteroffset", defaults.nOffset);
    // The spellings "Perforatio..." and "Perforation..." are part of the stored format and Save
    // uses the same ones; a key altered on one side alone would load its default.
    m_cutSettings.nPerfCutLength = section.GetInt("Perforatiocutlength", defaults.nPerfCutLength);
    m_cutSettings.nPerfHalfCutLength = section.GetInt("Perforationhalfcutlength", defaults.nPerfHalfCutLength);
    m_cutSettings.nPerfHalfCutForce = section.GetInt("Perforatiohalfcutforce", defaults.nPerfHalfCutForce);
    m_cutSettings.nPerfCutForce = section.GetInt("Perforationcutforce", defaults.nPerfCutForce);
    m_cutSettings.nOverlapCount = section.GetInt("Cutoverlapcount", defaults.nOverlapCount);
    m_cutSettings.nQuality = section.GetInt("Cutquality", defaults.nQuality);
    // A missing key gives 1, so the machine's own settings are used unless a 0 was stored.
    m_cutSettings.bUseMachineCut = section.GetInt("Usemachinecutsettings", 1) != 0;
    m_cutSettings.bUseMachinePerf = section.GetInt("Usemachineperforationsettings", 1) != 0;

    section.SetSection("Debug");
    m_bDebug = AsBool(section.GetInt("Enable", m_bDebug));
    // While debugging is off these three fields keep the values they had, whatever the file holds
    // for them.
    if (m_bDebug) {
        m_nShowDebug = section.GetInt("ShowDebug", m_nShowDebug);
        m_nSplashTimer = section.GetInt("SplashTimer", m_nSplashTimer);
        m_bUseSPI = AsBool(section.GetInt("UseSPI", m_bUseSPI));
    }
    m_bAlwaysEnablePrint = AsBool(section.GetInt("AlwaysEnablePrint", m_bAlwaysEnablePrint));
    return TRUE;
}

BOOL CAppSettings::Save()
{
    // One file write for the whole record; a failed write is not reported
    // (the previous file stays as it was).
    CSettingsStore::Batch batch(GetProfileStore());

    // Bound to the same process-wide store as the batch above, so the writes through this accessor
    // belong to that batch.
    CProfileSection section("Settings");
    section.WriteInt("Unit", m_nUnit);
    section.WriteInt("PictureDensity", m_nPictureDensity);
    section.WriteString("Font", m_strFontName);
    section.WriteInt("FontHeight", m_nFontHeight);
    section.WriteInt("ToolBarText", Flag(m_bToolBarText));
    section.WriteInt("JpegQuality", m_nJpegQuality);
    section.WritePoint("MultiCopySize", m_sizeMultiCopy.cx, m_sizeMultiCopy.cy);
    section.WritePoint("MultiCopySpace", m_sizeMultiCopySpace.cx, m_sizeMultiCopySpace.cy);
    section.WriteInt("SymbolGroup", m_nSymbolGroup);
    section.WriteInt("SymbolSortKey", m_nSymbolSortKey);
    section.WriteInt("SymbolSortReverse", Flag(m_bSymbolSortReverse));
    section.WriteInt("DisableOutputSort", Flag(m_bDisableOutputSort));
    section.WriteInt("HeightMode", m_nHeightMode);

    section.SetSection("Advanced");
    section.WriteInt("CurveTolerance", m_nCurveTolerance);
    section.WriteInt("CurveAngle", m_nCurveAngle);
    section.WriteInt("CurveMinLength", m_nCurveMinLength);

    section.SetSection("Color");
    section.WriteColor("Sheet", m_crSheet);
    section.WriteColor("Background", m_crBackground);
    section.WriteColor("Background2", m_crBackground2);
    section.WriteColor("Shadow", m_crShadow);
    section.WriteColor("Perforation", m_crPerforation);
    section.WriteColor("Object", m_crObject);
    section.WriteColor("SelectObject", m_crSelectObject);
    section.WriteColor("Tracker", m_crTracker);
    section.WriteColor("SelectPoint", m_crSelectPoint);
    section.WriteColor("Handle", m_crHandle);
    section.WriteColor("Support", m_crSupport);
    section.WriteColor("Insert", m_crInsert);
    section.WriteColor("Grid", m_crGrid);

    // The anchor is read but never written.
    section.SetSection("Grid");
    section.WriteInt("Type", m_nGridType);
    section.WritePoint("Size", m_sizeGrid.cx, m_sizeGrid.cy);

    // Assigning m_cutSettings directly does not get it saved; the change has to come through
    // SetCutSettings, which sets this mark.
    if (m_bCutSettingsChanged) {
        section.SetSection("CutSettings");
        section.WriteInt("Cutforce", m_cutSettings.nForce);
        section.WriteInt("Cutspeed", m_cutSettings.nSpeed);
        section.WriteInt("Cutteroffset", m_cutSettings.nOffset);
        section.WriteInt("Perforatiocutlength", m_cutSettings.nPerfCutLength);
        section.WriteInt("Perforationhalfcutlength", m_cutSettings.nPerfHalfCutLength);
        section.WriteInt("Perforatiohalfcutforce", m_cutSettings.nPerfHalfCutForce);
        section.WriteInt("Perforationcutforce", m_cutSettings.nPerfCutForce);
        section.WriteInt("Cutoverlapcount", m_cutSettings.nOverlapCount);
        section.WriteInt("Cutquality", m_cutSettings.nQuality);
        section.WriteInt("Usemachinecutsettings", m_cutSettings.bUseMachineCut ? 1 : 0);
        section.WriteInt("Usemachineperforationsettings", m_cutSettings.bUseMachinePerf ? 1 : 0);
        // Later saves skip the section again until new conditions are handed in.
        m_bCutSettingsChanged = false;
    }

    // The debug values behind "Enable" stay as stored while debugging is off.
    section.SetSection("Debug");
    section.WriteInt("Enable", Flag(m_bDebug));
    if (m_bDebug) {
        section.WriteInt("ShowDebug", m_nShowDebug);
        section.WriteInt("SplashTimer", m_nSplashTimer);
        section.WriteInt("UseSPI", Flag(m_bUseSPI));
    }
    // Stands outside the debug condition, as in Load, so it is stored whether or not debugging is
    // on.
    section.WriteInt("AlwaysEnablePrint", Flag(m_bAlwaysEnablePrint));
    return TRUE;
}

// Sets the mark without comparing, so handing in equal conditions also causes the section to be
// written.
void CAppSettings::SetCutSettings(const CCutSettings& settings)
{
    m_cutSettings = settings;
    m_bCutSettingsChanged = true;
}

void CAppSettings::GetCutSettings(CCutSettings& settings) const { settings = m_cutSettings; }

// Unit 2 gives TRUE without asking the locale, unit 0 follows the locale, and any other value, 1
// included, gives FALSE.
BOOL CAppSettings::IsInch() const
{
    return (m_nUnit == 2 || (m_nUnit == 0 && GetLocaleMeasure() != 0)) ? TRUE : FALSE;
}
