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
    if (at != std::string::npos) text.replace(at, 2, AnsiToUtf8(m_strMissingFont));
    return text;
}

int CScriptedReplaceFont::Run(CReplaceFontDlg& dlg)
{
    questions.push_back({dlg.m_strMissingFont, dlg.m_strReplaceFont});
    if (m_answers.empty()) return IDOK;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    if (answer.endCode != IDOK) return answer.endCode;
    dlg.m_nMethod = answer.method;
    if (!answer.face.empty()) dlg.m_strReplaceFont = answer.face;
    dlg.m_bApplyAll = answer.applyAll;
    return IDOK;
}
