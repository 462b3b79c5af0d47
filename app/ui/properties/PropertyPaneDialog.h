// The base of the dialogs hosted by the property panes.
#pragma once

#include <QWidget>

#include "app/shell/LengthField.h"
#include "platform/Types.h"

class CDataExchange;
class CPropertyController;
class QKeyEvent;
class QLineEdit;

// A pane's dialog: the controller it reads from and edits through, the
// length unit, and the keys every pane shares: Enter applies the edit that
// has the focus, Escape puts the held values back into the controls. The
// controls carry their ids as object names; the unit labels are 1000..1009.
class CPropertyPaneDialog : public QWidget, public IDialogControls {
public:
    explicit CPropertyPaneDialog(bool inch, QWidget* parent = nullptr);
    ~CPropertyPaneDialog() override;

    void SetController(CPropertyController* controller) { m_pController = controller; }
    CPropertyController* GetController() const { return m_pController; }
    BOOL IsInch() const { return m_bInch; }

    // Reloads the controls from the controller.
    virtual void UpdateFromSelection() {}
    virtual void SetUnit(BOOL inch);
    // The Enter key.
    virtual void OnOK() {}
    // The Escape key: the held values back into the controls.
    virtual void OnCancel();
    // The exchange between the held values and the controls.
    virtual void DoDataExchange(CDataExchange* pDX) {}
    // TRUE when the exchange went through; a refusal has shown its message.
    BOOL UpdateData(BOOL saveAndValidate);

    // IDialogControls over the line edits named by their ids.
    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    bool IsControlReadOnly(int id) const override;
    void FocusControl(int id) override;

    // The id of the line edit that has the focus, 0 for none.
    int GetFocusedEditId() const;

protected:
    // Builds nothing; the unit labels that exist get the unit.
    void InitDialog();
    void keyPressEvent(QKeyEvent* event) override;
    QLineEdit* FindEdit(int id) const;

    CPropertyController* m_pController = nullptr;
    BOOL m_bInch;
};
