// The font replacement question (dialog 216, CReplaceFontDlg) and whoever shows it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Types.h"

class CReplaceFontDlg;

// Shows the question: the Qt dialog in the program, a script in tests.
class IReplaceFontDlgRunner {
public:
    virtual ~IReplaceFontDlgRunner() = default;
    // Runs the dialog over its data; IDOK, or IDCANCEL for "Stop Import".
    virtual int Run(CReplaceFontDlg& dlg) = 0;
};

// Installs a runner (null: none); returns the previous one.
IReplaceFontDlgRunner* SetReplaceFontDlgRunner(IReplaceFontDlgRunner* runner);

// Dialog 216 "Font Replacement": a text's face is not installed; replace it
// with another face or turn the text into shapes, for this face or, with
// "Apply All", for every further missing face of the document.
class CReplaceFontDlg {
public:
    enum : int { kReplace = 0, kConvertToShapes = 1 };

    // Faces are in the ANSI code page.
    void SetFontNames(const std::string& missing, const std::string& proposed);
    // IDOK or IDCANCEL ("Stop Import"). Without a runner the default button
    // answers: the proposed face replaces the missing one.
    int DoModal();
    // "Font "%s" not installed." with the missing face (UTF-8).
    std::string GetMessageText() const;
    // The font list takes part only while the text is to get another face.
    BOOL IsFontListEnabled() const { return m_nMethod == kReplace ? TRUE : FALSE; }
    // OK with the list's selection (null: none). The selected face replaces
    // the proposed one only for "Replace with Different Font".
    void OnOK(const std::string* selectedFace);
    // "Apply All": OK, and the answer holds for every further missing face.
    void OnApplyAll(const std::string* selectedFace);

    int m_nMethod = kReplace;
    std::string m_strMissingFont;
    std::string m_strReplaceFont;
    int m_bApplyAll = 0;
};

// Answers the question from a script and records what was asked.
class CScriptedReplaceFont : public IReplaceFontDlgRunner {
public:
    struct Answer {
        int endCode;           // IDOK or IDCANCEL
        int method;            // kReplace or kConvertToShapes
        std::string face;      // face selected in the list; empty: no selection
        int applyAll;
    };
    struct Question {
        std::string missing;
        std::string proposed;
    };

    int Run(CReplaceFontDlg& dlg) override;
    void Queue(const Answer& answer) { m_answers.push_back(answer); }

    std::vector<Question> questions;

private:
    std::deque<Answer> m_answers;
};

// Installs a runner for the lifetime of the guard.
class CScopedReplaceFontRunner {
public:
    explicit CScopedReplaceFontRunner(IReplaceFontDlgRunner& runner) : m_previous(SetReplaceFontDlgRunner(&runner)) {}
    ~CScopedReplaceFontRunner() { SetReplaceFontDlgRunner(m_previous); }
    CScopedReplaceFontRunner(const CScopedReplaceFontRunner&) = delete;
    CScopedReplaceFontRunner& operator=(const CScopedReplaceFontRunner&) = delete;

private:
    IReplaceFontDlgRunner* m_previous;
};
