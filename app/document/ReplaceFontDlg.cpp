/*
 * Carries the answer to the missing-font question between the code that asks and whoever is
 * installed to answer. DoModal hands the dialog object to the current runner, which sets its
 * fields directly or through OnOK and OnApplyAll, and the outcome stays in those fields. One
 * runner pointer is shared by the whole process and is not owned here.
 */
#include "app/document/ReplaceFontDlg.h"

#include "platform/CodePage.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

constexpr UINT IDS_FONT_NOT_INSTALLED = 179;

IReplaceFontDlgRunner*& Runner()
{
    static IReplaceFontDlgRunner* runner = nullptr;
    return runner;
}

void RegisterReplaceFontStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_FONT_NOT_INSTALLED, "Font \"%s\" not installed."},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

}  // namespace

IReplaceFontDlgRunner* SetReplaceFontDlgRunner(IReplaceFontDlgRunner* runner)
{
    IReplaceFontDlgRunner* previous = Runner();
    Runner() = runner;
    return previous;
}

void CReplaceFontDlg::SetFontNames(const std::string& missing, const std::string& proposed)
{
    m_strMissingFont = missing;
    m_strReplaceFont = proposed;
}

int CReplaceFontDlg::DoModal()
{
    if (IReplaceFontDlgRunner* runner = Runner()) return runner->Run(*this);
    return IDOK;
}

std::string CReplaceFontDlg::GetMessageText() const
{
    RegisterReplaceFontStrings();
    std::string text = LoadString(IDS_FONT_NOT_INSTALLED);
    const std::size_t at = text.find("%s");
    // Only the first placeholder is filled, so a "%s" inside a face name stays as it is.
    if (at != std::string::npos) text.replace(at, 2, AnsiToUtf8(m_strMissingFont));
    return text;
}

void CReplaceFontDlg::OnOK(const std::string* selectedFace)
{
    // Shapes take no face: the disabled list's selection is not read.
    if (IsFontListEnabled() && selectedFace != nullptr) m_strReplaceFont = *selectedFace;
}

void CReplaceFontDlg::OnApplyAll(const std::string* selectedFace)
{
    m_bApplyAll = 1;
    OnOK(selectedFace);
}

int CScriptedReplaceFont::Run(CReplaceFontDlg& dlg)
{
    questions.push_back({dlg.m_strMissingFont, dlg.m_strReplaceFont});
    if (m_answers.empty()) return IDOK;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // An answer other than IDOK is used up too, but leaves the dialog's fields as they were.
    if (answer.endCode != IDOK) return answer.endCode;
    // The method goes in before OnOK, because OnOK takes the selected face only while the method
    // is kReplace.
    dlg.m_nMethod = answer.method;
    const std::string* selected = answer.face.empty() ? nullptr : &answer.face;
    if (answer.applyAll != 0) {
        dlg.OnApplyAll(selected);
    } else {
        dlg.OnOK(selected);
    }
    return IDOK;
}
