// The Size and Shape pane: size, proportions, rotation, slant and the corner form.
#pragma once

#include <QRect>

#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "drawing/DrawRect.h"
#include "platform/Point.h"

class QCheckBox;
class QGroupBox;
class QSlider;

// Shows and sets width and height (directly or in percent, optionally
// proportional), rotation and slant of the selection, and for a single
// rectangle, ellipse, polygon or star its corners, radius and count of
// corners or points, with a preview of the shape.
class CPropertySizeDialog : public CPropertyPaneDialog {
public:
    enum : int {
        kEditWidth = 1060,
        kEditHeight = 1014,
        kEditWidthPercent = 1061,
        kEditHeightPercent = 1015,
        kCheckKeepAspect = 1071,
        kEditRotation = 1072,
        kEditSlant = 1073,
        kGroupCorners = 1100,
        kCheckRoundCorners = 1101,
        kEditRadiusX = 1010,
        kEditRadiusY = 1011,
        kLabelShape = 1104,
        kSliderShape = 1103,
        kGroupPreview = 1108,
    };
    // Mask bits of the enabling: a set bit disables.
    enum : int { kMaskSize = 1, kMaskKeepAspect = 2, kMaskRotation = 4, kMaskSlant = 8 };

    explicit CPropertySizeDialog(bool inch, QWidget* parent = nullptr);

    void UpdateFromSelection() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    const CDrawRect& GetPreview() const { return m_preview; }
    int GetMask() const { return m_nMask; }

    BOOL m_bKeepAspect = FALSE;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nRefWidth = 0;
    int m_nRefHeight = 0;
    BOOL m_bRoundCorners = FALSE;
    int m_nRotation = 0;
    int m_nSlant = 0;
    int m_nWidthPercent = 100;
    int m_nHeightPercent = 100;
    CPoint m_ptRadius;
    CDrawRect* m_pCurrentRect = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void EnableForSelection();
    void ApplyMask(int mask);
    void UpdateCornerControls();
    void ResetPreview();
    // The preview shape of `kind` and `count` over the preview area as it
    // lies now, inset from the group box's frame and title.
    void FitPreview(int kind, int count);
    void SetCornerGroup(int kind);
    void SetShapeSlider(int kind, int count);
    void EnableIds(std::initializer_list<int> ids, bool enable);

    void OnSizeEdited(int id);
    void OnPercentEdited(int id);
    // Reads the controls; after a refused entry the held size and the
    // percentages go back into them and the result is FALSE.
    BOOL ReadSize();
    // With keep aspect the other side follows the reference size; the size
    // is shown and applied.
    void ApplySize(bool widthGiven);
    void OnKeepAspectClicked();
    void OnAngleEdited(int id);
    void OnRadiusEdited();
    void OnRoundCornersClicked();
    void OnSliderMoved(int position);
    void OnSliderEnd();
    // The other dimension from the reference proportions; unchanged when
    // the reference has no extent.
    static int Proportional(int reference, int value, int referenceOther, int current);

    int m_nMask = 15;
    bool m_bFilling = false;
    bool m_bSliderMoved = false;
    CDrawRect m_preview;
    QRect m_rcPreview;
    QGroupBox* m_pCorners = nullptr;
    QGroupBox* m_pPreviewBox = nullptr;
    QCheckBox* m_pKeepAspect = nullptr;
    QCheckBox* m_pRound = nullptr;
    QSlider* m_pSlider = nullptr;
};

class CPropertySizePane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Size; }
    CPropertyPaneDialog* CreateDialogObject() override;
    UINT GetCaptionStringId() const override { return 33181; }
};
