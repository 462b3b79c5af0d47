// The Line Style and Color pane: plain or perforated cut lines and the line colour of the selection.
#pragma once

#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "platform/DeviceContext.h"
#include "platform/Types.h"

class CColorButton;
class QLabel;
class QRadioButton;

// Shows whether the selected shapes are cut as plain or perforated lines
// (neither radio button checked when both occur) and the common colour of
// plain cut lines (-1 when the colours differ). A selection with a picture
// takes no line settings and disables the pane.
class CPropertyLineFillDialog : public CPropertyPaneDialog {
public:
    enum : int { kButtonColor = 1187, kLabelColor = 1190, kRadioCut = 1250, kRadioPerforated = 1251 };

    explicit CPropertyLineFillDialog(bool inch, QWidget* parent = nullptr);

    void UpdateFromSelection() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CColorButton* GetColorButton() const { return m_pColorButton; }

    COLORREF m_crColor = static_cast<COLORREF>(-1);
    int m_nColorState = 0;
    BOOL m_bValid = FALSE;
    int m_nLineKind = -1;

private:
    void UpdateLineControls();
    void OnColorClicked();
    void OnKindClicked();

    CColorButton* m_pColorButton = nullptr;
    QLabel* m_pColorLabel = nullptr;
    QRadioButton* m_pRadios[2] = {};
};

class CPropertyLineFillPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::LineStyle; }
    CPropertyPaneDialog* CreateDialogObject() override;
    UINT GetCaptionStringId() const override { return 33183; }
};
