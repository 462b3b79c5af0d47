/*
 * Keeps a dialog's controls in a map keyed by id and looks them up through Find. An id that was
 * never added is tolerated: changes to its state do nothing, and queries answer with an empty
 * text, false, 0 or -1. Changing state raises no event, except that TypeText calls OnEditChange
 * once the new text is stored, so the handler already reads it. A combo's selection is either -1
 * or a valid index into its items.
 */
#include "app/shell/DialogModel.h"

void CDialogModel::AddControls(const tagControlSpec* specs, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        Control control;
        control.kind = specs[i].kind;
        control.text = specs[i].text != nullptr ? specs[i].text : "";
        // An id that is already present is replaced whole, so its check, items and selection
        // return to their defaults.
        m_controls[specs[i].id] = control;
    }
}

CDialogModel::Control* CDialogModel::Find(int id)
{
    auto it = m_controls.find(id);
    return it != m_controls.end() ? &it->second : nullptr;
}

const CDialogModel::Control* CDialogModel::Find(int id) const
{
    auto it = m_controls.find(id);
    return it != m_controls.end() ? &it->second : nullptr;
}

std::string CDialogModel::GetControlText(int id) const
{
    const Control* c = Find(id);
    if (c == nullptr) return {};
    // A combo answers with its chosen item, so a text stored by SetControlText does not show here.
    return c->kind == ControlKind::Combo ? GetComboText(id) : c->text;
}

void CDialogModel::SetControlText(int id, const std::string& text)
{
    if (Control* c = Find(id)) c->text = text;
}

bool CDialogModel::IsControlReadOnly(int id) const
{
    const Control* c = Find(id);
    return c != nullptr && c->readOnly;
}

void CDialogModel::FocusControl(int id) { m_nFocus = id; }

void CDialogModel::EnableControl(int id, bool enable)
{
    if (Control* c = Find(id)) c->enabled = enable;
}

bool CDialogModel::IsControlEnabled(int id) const
{
    const Control* c = Find(id);
    return c != nullptr && c->enabled;
}

void CDialogModel::SetReadOnly(int id, bool readOnly)
{
    if (Control* c = Find(id)) c->readOnly = readOnly;
}

void CDialogModel::ShowControl(int id, bool show)
{
    if (Control* c = Find(id)) c->visible = show;
}

void CDialogModel::SetCheck(int id, int check)
{
    if (Control* c = Find(id)) c->check = check;
}

int CDialogModel::GetCheck(int id) const
{
    const Control* c = Find(id);
    return c != nullptr ? c->check : 0;
}

void CDialogModel::ResetContent(int id)
{
    if (Control* c = Find(id)) {
        c->items.clear();
        // Must be reset together with the items, since GetComboText takes a selection of 0 or more
        // as a valid index.
        c->selection = -1;
    }
}

int CDialogModel::AddString(int id, const std::string& text)
{
    Control* c = Find(id);
    if (c == nullptr) return -1;
    c->items.push_back(text);
    return static_cast<int>(c->items.size()) - 1;
}

void CDialogModel::SetCurSel(int id, int index)
{
    Control* c = Find(id);
    if (c == nullptr) return;
    // With three items, 0 to 2 are accepted, while 3 or -5 clears the selection.
    c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

int CDialogModel::GetCurSel(int id) const
{
    const Control* c = Find(id);
    return c != nullptr ? c->selection : -1;
}

std::string CDialogModel::GetComboText(int id) const
{
    const Control* c = Find(id);
    if (c == nullptr || c->selection < 0) return {};
    return c->items[static_cast<std::size_t>(c->selection)];
}

int CDialogModel::SelectString(int id, const std::string& text)
{
    Control* c = Find(id);
    if (c == nullptr) return -1;
    // The former choice is dropped even when nothing matches; among equal items the first one
    // wins.
    c->selection = -1;
    for (std::size_t i = 0; i < c->items.size(); ++i)
        if (c->items[i] == text) {
            c->selection = static_cast<int>(i);
            break;
        }
    return c->selection;
}

void CDialogModel::SetPicture(int id, int picture)
{
    if (Control* c = Find(id)) c->picture = picture;
}

int CDialogModel::GetPicture(int id) const
{
    const Control* c = Find(id);
    return c != nullptr ? c->picture : 0;
}

void CDialogModel::TypeText(int id, const std::string& text)
{
    SetControlText(id, text);
    OnEditChange(id);
}

void CDialogModel::EndDialog(int result)
{
    // Only records the request; a later call overwrites the result.
    m_bEnded = true;
    m_nResult = result;
}
