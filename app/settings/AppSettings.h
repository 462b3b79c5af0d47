// The preferences and device selections kept in the settings file.
#pragma once

#include <string>
#include <string_view>

#include "app/settings/CutSettings.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Types.h"

// The user's preferences: one record per process, filled with defaults at
// construction, read at start-up and written at shut-down (and at once when
// the Preferences sheet is confirmed with a change). Lengths are micrometres.
class CAppSettings {
public:
    CAppSettings() { SetDefaults(); }

    // The font field holds at most this many bytes (a 40-byte field with its
    // terminating zero in the stored design).
    static constexpr std::size_t kMaxFontName = 39;

    int m_nUnit;                 // 0 follow the locale, 1 millimetre, 2 inch
    std::string m_strFontName;   // default face; empty means the program's default face
    int m_nPictureDensity;       // percent, 1..100
    int m_nFontHeight;           // default text height
    BOOL m_bToolBarText;
    int m_nJpegQuality;
    BOOL m_bDisableOutputSort;   // set: cut in page order, no travel optimisation
    int m_nHeightMode;           // 0 to the baseline, 1 to the descender line
    int m_nCurveTolerance;       // micrometres
    int m_nCurveAngle;           // hundredths of a degree
    int m_nCurveMinLength;

    COLORREF m_crSheet;
    COLORREF m_crBackground;
    COLORREF m_crBackground2;
    COLORREF m_crShadow;
    COLORREF m_crPerforation;
    COLORREF m_crObject;
    COLORREF m_crSelectObject;
    COLORREF m_crTracker;
    COLORREF m_crSelectPoint;
    COLORREF m_crHandle;
    COLORREF m_crSupport;
    COLORREF m_crInsert;

    int m_nGridType;             // 1 shown, 2 lines (else points), 4 snap
    CSize m_sizeGrid;            // interval x, y
    CPoint m_ptGridAnchor;
    COLORREF m_crGrid;

    BOOL m_bDebug;
    int m_nShowDebug;            // debug drawing bits
    int m_nSplashTimer;          // milliseconds
    BOOL m_bUseSPI;              // image plug-ins enabled
    BOOL m_bAlwaysEnablePrint;

    CSize m_sizeMultiCopy;       // horizontal and vertical count
    CSize m_sizeMultiCopySpace;  // horizontal and vertical spacing

    int m_nSymbolGroup;
    int m_nSymbolSortKey;        // 0 name, 1 date
    BOOL m_bSymbolSortReverse;

    bool m_bCutSettingsChanged;  // the conditions below changed since the last save
    CCutSettings m_cutSettings;

    void SetDefaults();
    BOOL Load();
    BOOL Save();

    // Takes the conditions of a cut; they are saved with the next Save.
    void SetCutSettings(const CCutSettings& settings);
    void GetCutSettings(CCutSettings& settings) const;

    // Lengths are shown in inches for unit 2, or for unit 0 when the locale
    // measures in U.S. units.
    BOOL IsInch() const;

    // Stores a face name, cut to kMaxFontName bytes without splitting a
    // UTF-8 sequence.
    void SetFontName(std::string_view name);

    // Compares every field (never the raw bytes: padding has no defined value).
    friend bool operator==(const CAppSettings&, const CAppSettings&) = default;
};
