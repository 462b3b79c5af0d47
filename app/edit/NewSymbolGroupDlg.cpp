/*
 * Validates the name typed for a symbol group and leaves showing the dialog to the installed
 * runner. The message texts are registered on demand, before the dialog runs and again before the
 * refusal message.
 */
#include "app/edit/NewSymbolGroupDlg.h"

#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

CNewSymbolGroupDlgRunner* g_newSymbolGroupRunner = nullptr;

constexpr std::string_view kBadCharacters = "\\/:*?\"<>|";

}  // namespace

void RegisterNewSymbolGroupStrings()
{
    // The initializer of a function-level static runs once, so the table is registered on the
    // first call only.
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_RENAME_GROUP, "Rename Group"},
            {IDS_BAD_GROUP_NAME,
             "A name cannot contain any of the following characters:\n\n   \\ / : * ? \" < > |"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

CNewSymbolGroupDlgRunner* SetNewSymbolGroupDlgRunner(CNewSymbolGroupDlgRunner* runner)
{
    CNewSymbolGroupDlgRunner* previous = g_newSymbolGroupRunner;
    g_newSymbolGroupRunner = runner;
    return previous;
}

int CNewSymbolGroupDlg::DoModal()
{
    RegisterNewSymbolGroupStrings();
    if (g_newSymbolGroupRunner == nullptr) return IDCANCEL;
    return g_newSymbolGroupRunner->Run(*this);
}

bool CNewSymbolGroupDlg::HasBadCharacter(std::string_view name)
{
    // An empty name has no refused character and passes.
    return name.find_first_of(kBadCharacters) != std::string_view::npos;
}

BOOL CNewSymbolGroupDlg::OnOK()
{
    if (!HasBadCharacter(m_strName)) return TRUE;
    // OnOK does not rely on DoModal having run first, so it makes sure the text of its message
    // exists.
    RegisterNewSymbolGroupStrings();
    AfxMessageBox(IDS_BAD_GROUP_NAME, MB_OK);
    return FALSE;
}

std::string CNewSymbolGroupDlg::GetCaption() const
{
    return m_strTitle.empty() ? std::string("New Group") : m_strTitle;
}
