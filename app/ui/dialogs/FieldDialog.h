// The base of the small dialogs whose edits exchange numbers and lengths with their values.
#pragma once

#include <string>

#include "app/shell/LengthField.h"
#include "platform/qt/PropertyPageDlg.h"

class QLineEdit;

// A modal dialog whose line edits carry their control ids as object names
// ("1069"). The data exchange runs over those edits; a refusal shows its
// message and puts the focus back into the refused edit.
class CFieldDialog : public CPropertyPageDlg, public IDialogControls {
public:
    explicit CFieldDialog(bool inch, QWidget* parent = nullptr);

    // Towards the values with `save`, towards the edits without; false
    // after a refusal.
    bool UpdateData(bool save);

    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    bool IsControlReadOnly(int id) const override;
    void FocusControl(int id) override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX) = 0;
    QLineEdit* FindEdit(int id) const;
};
