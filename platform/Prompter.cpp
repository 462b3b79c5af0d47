#include "Prompter.h"

#include <cstdio>

#include "StringTable.h"

namespace {

class StderrPrompter : public Prompter {
public:
    int MessageBox(const std::string& text, UINT type) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return DefaultAnswer(type);
    }
};

StderrPrompter g_stderrPrompter;
Prompter* g_prompter = nullptr;

}  // namespace

Prompter& GetPrompter() { return g_prompter ? *g_prompter : g_stderrPrompter; }

Prompter* SetPrompter(Prompter* prompter)
{
    Prompter* previous = g_prompter;
    g_prompter = prompter;
    return previous;
}

int DefaultAnswer(UINT type)
{
    bool second = (type & MB_DEFBUTTON2) != 0;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

int AfxMessageBox(const std::string& text, UINT type) { return GetPrompter().MessageBox(text, type); }

int AfxMessageBox(UINT stringId, UINT type) { return AfxMessageBox(LoadString(stringId), type); }

int ScriptedPrompter::MessageBox(const std::string& text, UINT type)
{
    messages.push_back({text, type});
    if (m_answers.empty()) return DefaultAnswer(type);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
