#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Types.h"

// Message-box styles and answers, with the values the program's code uses.
enum : UINT {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONSTOP = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Asks the user: message boxes and yes/no questions. The program installs a
// Qt implementation; tests install a ScriptedPrompter.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows text with the style bits of `type`; returns the answer (IDOK...).
    virtual int MessageBox(const std::string& text, UINT type) = 0;
};

// The prompter in use. Without one installed, messages go to standard error
// and every question is answered with its default button.
Prompter& GetPrompter();
// Installs a prompter (null restores the standard-error one); returns the previous.
Prompter* SetPrompter(Prompter* prompter);

// The default answer of a style: the first button, or the second with MB_DEFBUTTON2.
int DefaultAnswer(UINT type);

int AfxMessageBox(const std::string& text, UINT type = MB_OK);
int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// Records every message and answers from a script; an empty script answers
// with the default button.
class ScriptedPrompter : public Prompter {
public:
    struct Message {
        std::string text;
        UINT type;
    };

    int MessageBox(const std::string& text, UINT type) override;
    void QueueAnswer(int answer) { m_answers.push_back(answer); }

    std::vector<Message> messages;

private:
    std::deque<int> m_answers;
};

// Installs a prompter for the lifetime of the guard.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& p) : m_previous(SetPrompter(&p)) {}
    ~ScopedPrompter() { SetPrompter(m_previous); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};
