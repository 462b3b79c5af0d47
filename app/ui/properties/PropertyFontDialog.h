// The Format pane: font face, boldness, height, width, spacing and alignment of the selected texts.
#pragma once

#include <string>

#include <QFont>
#include <QGroupBox>

#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CBoldTTFont;
class CDrawText;
class CPolyFontComboCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

// Shows and sets the font face of every selected text and, for a single
// selected text, its boldness, height and the line it is measured from,
// width, character and line spacing, alignment, its place on a base curve
// and whether overlapping characters merge; with a sample of the face that
// can be dragged sideways when it is wider than its box.
class CPropertyFontDialog : public CPropertyPaneDialog {
public:
    enum : int {
        kComboFont = 1015,
        kCheckVertical = 1192,
        kGroupSample = 1107,
        kLabelBoldness = 1126,
        kSliderBoldness = 1122,
        kPictureHeight = 1114,
        kEditHeight = 1014,
        kRadioBaseline = 1111,
        kRadioDescender = 1112,
        kPictureWidth = 1115,
        kEditWidth = 1060,
        kPictureCharSpacing = 1116,
        kEditCharSpacing = 1061,
        kPictureLineSpacing = 1117,
        kEditLineSpacing = 1062,
        kPictureAlign = 1118,
        kComboAlign = 1113,
        kCheckOnCurve = 1119,
        kGroupCurve = 1125,
        kPictureCurve = 1120,
        kComboCurve = 1121,
        kCheckMerge = 1147,
    };
    // Fill flags of the font list.
    enum : int { kFillAll = 0x1003, kFillHorizontal = 0x9003, kFillVertical = 0x5003 };
    static constexpr int kBoldPerStep = 200;

    explicit CPropertyFontDialog(bool inch, QWidget* parent = nullptr);
    ~CPropertyFontDialog() override;

    void UpdateFromSelection() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CPolyFontComboCtrl* GetFontList() const { return m_pFontList; }
    // The sample area, in the coordinates of group box 1107.
    const CRect& GetPreviewArea() const { return m_rcPreview; }
    const QFont& GetPreviewFont() const { return m_previewFont; }
    // The text the sample shows.
    std::string GetSampleText() const;

    int m_nAlignment = 0;
    int m_nAlignmentPrev = 0;
    int m_nCurvePosition = 0;
    int m_nCurvePositionPrev = 0;
    BOOL m_bAlignWithCurve = FALSE;
    BOOL m_bAlignWithCurvePrev = FALSE;
    int m_nHeightReference = 0;
    int m_nHeightReferencePrev = 0;
    int m_nWidthPercent = 100;
    int m_nWidthPercentPrev = 100;
    int m_nCharSpacing = 100;
    int m_nCharSpacingPrev = 100;
    int m_nLineSpacing = 100;
    int m_nLineSpacingPrev = 100;
    CDrawText* m_pCurrentText = nullptr;
    int m_nBoldness = 0;
    int m_nBoldnessPrev = 0;
    int m_nTextHeight = 0;
    int m_nTextHeightPrev = 0;
    BOOL m_bMerge = FALSE;
    BOOL m_bMergePrev = FALSE;
    BOOL m_bBoldApplied = FALSE;
    int m_nPreviewOffset = 0;
    BOOL m_bDragging = FALSE;
    CPoint m_ptDragAnchor;
    BOOL m_bVerticalFont = FALSE;
    UINT m_nFontFlags = 0;
    CRect m_rcPreview;
    CRect m_rcCurve;
    std::string m_strFaceName;
    BYTE m_bPreviewFontValid = 0;
    int m_nFillFlags = 0;
    UINT m_nShownBitmaps[3] = {0, 0, 0};

private:
    friend class CSampleBox;

    // UpdateData(TRUE) that, when an entry is refused, puts the held values
    // back into the controls.
    BOOL ReadControls();
    void EnableControls();
    void ComputeTextHeight();
    // h of the height rule for a font: em height, less the descent when
    // measured from the baseline.
    int ReferenceHeight(const CBoldTTFont* font) const;
    void SetPicture(int slot, int id, UINT bitmap);
    void UpdateAlignPicture();
    void UpdateCurvePicture();
    void UpdateHeightPicture();
    void RefillFonts(int flags);
    void RecreatePreviewFont(int index);

    // Each applies its held value when it differs from `previous`; true when it did.
    bool ApplyHeight(int previous);
    bool ApplyWidth(int previous);
    bool ApplySpacing(int id, int previous);
    void OnHeightReference();
    void OnAlignment();
    void OnAlignWithCurve();
    void OnCurvePosition();
    void OnFontSelected();
    void OnVerticalFont();
    void OnBoldness(int position);
    void OnMergeClicked();
    void HandleMerge();

    // The sample box's paint and mouse.
    void PaintSample(QPainter& painter);
    void OnSamplePress(const QPoint& at);
    void OnSampleMove(const QPoint& at);
    void OnSampleRelease();

    CPolyFontComboCtrl* m_pFontList = nullptr;
    QLabel* m_pFontLabel = nullptr;
    QCheckBox* m_pVertical = nullptr;
    QGroupBox* m_pSampleBox = nullptr;
    QSlider* m_pBoldness = nullptr;
    QRadioButton* m_pBaseline = nullptr;
    QRadioButton* m_pDescender = nullptr;
    QComboBox* m_pAlign = nullptr;
    QCheckBox* m_pOnCurve = nullptr;
    QGroupBox* m_pCurveBox = nullptr;
    QComboBox* m_pCurve = nullptr;
    QCheckBox* m_pMerge = nullptr;
    QFont m_previewFont;
    bool m_bFilling = false;
};

class CPropertyFontPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Format; }
    CPropertyPaneDialog* CreateDialogObject() override;
    UINT GetCaptionStringId() const override { return 33184; }
};
