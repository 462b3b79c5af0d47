// The General page of the preferences (CPreferencePage): unit, picture darkness, toolbar text, default font and text height.
#pragma once

#include <QFont>
#include <QRect>

#include "app/ui/dialogs/PreferenceSheetPage.h"
#include "platform/FontTypes.h"

class CPolyFontComboCtrl;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QPainter;

// Dialog 210. The default text height is shown to the baseline or to the
// descender line; the stored height is always to the baseline, converted
// with the selected font's baseline ratio. A preview shows "ABC" in the
// selected family.
class CPreferencePage : public CPreferenceSheetPage {
public:
    enum : int {
        IDC_UNIT = 1001,
        IDC_FONT_HEIGHT = 1014,
        IDC_FONT = 1015,
        IDC_MILLIMETER = 1016,
        IDC_INCH = 1017,
        IDC_DENSITY = 1018,
        IDC_TOOLBAR_TEXT = 1022,
        IDC_PREVIEW = 1107,
        IDC_BASELINE = 1111,
        IDC_DESCENDER = 1112,
        IDC_HEIGHT_PICTURE = 1114,
    };
    static constexpr int IDB_BASELINE = 274;
    static constexpr int IDB_DESCENDER = 275;
    static constexpr int kFillFlags = 0x1007;
    static constexpr UINT kSelectFlags = 0x10000;

    CPreferencePage(CPreferencePropSheet* sheet, bool inch);

    // The part of the ascent above the baseline over the height to the
    // descender line, of the family realised 1000 high: (ascent - internal
    // leading) / (ascent - internal leading + descent); 1.0 when the
    // metrics cannot be had or make no sense.
    static double ComputeBaselineRatio(const LOGFONT& family);

    // A new font in the list: its face into the working copy, the preview
    // and the ratio follow, the shown height with them.
    void OnSelChangeFont();
    // A click on Baseline or Descender line: the same stored height shown
    // in the new mode.
    void OnHeightMode();
    // Raises or lowers the text height into its limits; a correction keeps
    // the page with the focus on the height.
    bool OnKillActive() override;
    // Coming back, the page shows the working copy's mode: the Debug page
    // may have put the whole record back to its defaults meanwhile.
    bool OnSetActive() override;

    CPolyFontComboCtrl* GetFontList() const { return m_pFontList; }
    int GetHeightMode() const { return m_nMode; }
    double GetBaselineRatio() const { return m_dBaselineRatio; }
    const QFont& GetPreviewFont() const { return m_previewFont; }
    // The preview rectangle in page coordinates: the frame's inside less
    // 2 at the left, 8 at the top, 2 at the right and bottom.
    QRect GetPreviewRect() const;
    // "ABC" in the preview font, centred in the rectangle.
    void PaintPreview(QPainter& painter, const QRect& rect) const;

    static constexpr int kMinFontHeight = 100;
    static constexpr int kMaxFontHeight = 10000000;

protected:
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ShowHeightPicture();

    CPolyFontComboCtrl* m_pFontList;
    QGroupBox* m_pPreview;
    QLabel* m_pPicture;
    QButtonGroup* m_pUnit;
    QButtonGroup* m_pMode;
    QFont m_previewFont;
    int m_nMode = 0;  // the mode shown: 0 baseline, 1 descender line
    double m_dBaselineRatio = 1.0;
};
