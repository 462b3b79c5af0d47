// The controls of a dialog held as plain state, so its rules run and are tested without a window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/shell/LengthField.h"
#include "platform/Prompter.h"
#include "platform/Types.h"

// Kinds of controls a dialog's state knows.
enum class ControlKind { Label, Edit, Check, Button, Combo, Picture, Group };

// One control of a dialog: the id, the kind and the opening text.
struct tagControlSpec {
    int id;
    ControlKind kind;
    const char* text;
};

// A dialog whose behaviour lives apart from its window. The controls are
// state (texts, enabled, read-only, check, combo items and selection,
// picture); the handlers read and change that state. The window shows the
// state after every event and forwards the user's input as events. Tests
// drive the events directly.
class CDialogModel : public IDialogControls {
public:
    struct Control {
        ControlKind kind = ControlKind::Label;
        std::string text;
        bool enabled = true;
        bool readOnly = false;
        bool visible = true;
        int check = 0;
        std::vector<std::string> items;
        int selection = -1;
        int picture = 0;
    };

    CDialogModel() = default;
    virtual ~CDialogModel() = default;

    // Adds the controls of a dialog template.
    void AddControls(const tagControlSpec* specs, std::size_t count);
    bool HasControl(int id) const { return m_controls.count(id) != 0; }
    const std::map<int, Control>& GetControls() const { return m_controls; }

    // IDialogControls: edit texts and the focus of a refused entry.
    std::string GetControlText(int id) const override;
    void SetControlText(int id, const std::string& text) override;
    bool IsControlReadOnly(int id) const override;
    void FocusControl(int id) override;

    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    void SetReadOnly(int id, bool readOnly);
    void ShowControl(int id, bool show);
    void SetCheck(int id, int check);
    int GetCheck(int id) const;
    void ResetContent(int id);
    int AddString(int id, const std::string& text);
    void SetCurSel(int id, int index);
    int GetCurSel(int id) const;
    // The text of the combo's chosen item; empty without one.
    std::string GetComboText(int id) const;
    // Selects the item with exactly this text; -1 (no selection) when none has it.
    int SelectString(int id, const std::string& text);
    void SetPicture(int id, int picture);
    int GetPicture(int id) const;

    // The control the last refusal or correction put the focus into; 0 for none.
    int GetFocus() const { return m_nFocus; }
    void SetFocus(int id) { m_nFocus = id; }

    // Events from the window (or a test).
    virtual void OnInitDialog() {}
    virtual void OnClicked(int id) { (void)id; }
    // The text of an edit was changed by the user.
    virtual void OnEditChange(int id) { (void)id; }
    // An edit lost the keyboard focus.
    virtual void OnKillFocus(int id) { (void)id; }
    // A combo's choice was confirmed.
    virtual void OnSelChange(int id) { (void)id; }
    // OK: whether the dialog may close.
    virtual bool OnOK() { return true; }
    virtual void OnCancel() {}

    // The user's typing into an edit, as the window reports it: the text,
    // then the change event.
    void TypeText(int id, const std::string& text);

    // The dialog's own request to close with a result (IDOK, IDCANCEL...);
    // the window ends its modal loop when it sees it.
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }
    int GetResult() const { return m_nResult; }

private:
    Control* Find(int id);
    const Control* Find(int id) const;

    std::map<int, Control> m_controls;
    int m_nFocus = 0;
    bool m_bEnded = false;
    int m_nResult = 0;
};
