// Scripted file dialogs and picture questions for the import commands' tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "import/SaveImageDlg.h"
#include "platform/FileDialog.h"
#include "platform/Prompter.h"

// Answers file dialogs from a queue (an empty queue cancels) and records
// what each dialog showed.
class CScriptedFileDialogs : public IFileDialogRunner {
public:
    struct Answer {
        int result;        // IDOK or IDCANCEL
        std::string path;  // the name typed or picked
        int filter;        // the 1-based filter chosen
    };
    struct Shown {
        bool open;
        std::string title;
        std::vector<std::string> filters;
        int filterIndex;
    };

    int Run(CFileDialog& dialog) override
    {
        Shown shown{dialog.m_bOpenFileDialog != FALSE, dialog.m_strTitle, {}, dialog.m_nFilterIndex};
        for (const tagFileFilter& f : dialog.GetFilters()) shown.filters.push_back(f.name);
        dialogs.push_back(shown);
        if (answers.empty()) return IDCANCEL;
        const Answer answer = answers.front();
        answers.pop_front();
        if (answer.result != IDOK) return IDCANCEL;
        dialog.m_strPathName = answer.path;
        dialog.m_nFilterIndex = answer.filter;
        return IDOK;
    }
    void Queue(int result, const std::string& path = {}, int filter = 1) { answers.push_back({result, path, filter}); }

    std::deque<Answer> answers;
    std::vector<Shown> dialogs;
};

// Answers the picture questions: the save question from a queue (empty:
// "Don't Save"), the JPEG quality from a queue (empty: OK as shown).
class CScriptedSaveImage : public ISaveImageDlgRunner {
public:
    int RunJpeg(CSaveJpegDlg& dlg) override
    {
        shownQualities.push_back(dlg.m_nQuality);
        if (jpeg.empty()) return IDOK;
        const int quality = jpeg.front();
        jpeg.pop_front();
        if (quality <= 0) return IDCANCEL;
        dlg.m_nQuality = quality;
        return IDOK;
    }
    int RunPicture(CSavePictureDlg& dlg) override
    {
        ++pictureQuestions;
        if (picture.empty()) return IDCANCEL;
        const int choice = picture.front();
        picture.pop_front();
        if (choice == IDCANCEL) return IDCANCEL;
        dlg.m_nChoice = choice;
        return dlg.EndCodeForOk();
    }

    // CSavePictureDlg::kSave / kDontSave answered with OK, or IDCANCEL.
    std::deque<int> picture;
    // A quality answered with OK, 0 for Cancel.
    std::deque<int> jpeg;
    std::vector<int> shownQualities;
    int pictureQuestions = 0;
};
