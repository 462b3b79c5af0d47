// The Position pane: where the current object lies at one of nine reference points.
#pragma once

#include "app/ui/properties/PropertyPane.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "platform/Point.h"

class QGroupBox;
class QRadioButton;

// Shows and sets the position of the current object's reference point; the
// nine radio buttons 1074..1082 pick reference indices 0..8, the edits 1010
// and 1011 hold X and Y (Y negated while the material origin is at the
// lower side).
class CPropertyPosDialog : public CPropertyPaneDialog {
public:
    static constexpr int kFirstRadio = 1074;
    static constexpr int kEditX = 1010;
    static constexpr int kEditY = 1011;

    explicit CPropertyPosDialog(bool inch, QWidget* parent = nullptr);

    void UpdateFromSelection() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    int m_nRefIndex = 0;
    CPoint m_ptPosition;
    BYTE m_bValid = 0;
    BOOL m_bYFlipped = FALSE;

private:
    void OnReferenceClicked(int index);
    void OnPositionEdited();
    void EnableControls(bool enable);

    QGroupBox* m_pGroup = nullptr;
    QRadioButton* m_pRadios[9] = {};
};

class CPropertyPosPane : public CPropertyPane {
public:
    using CPropertyPane::CPropertyPane;
    PropertyPaneRole GetRole() const override { return PropertyPaneRole::Position; }
    CPropertyPaneDialog* CreateDialogObject() override;
    UINT GetCaptionStringId() const override { return 33182; }
};
