// The document's path and title, and the questions and choices around saving
// it: Save, Save As and "Save changes to ...?".
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/document/VantreliaDoc.h"
#include "app/shell/VantreliaApp.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

constexpr char kExtension[] = ".vnl";

// The comparison ignores ASCII case, so "Plan.VNL" counts as having the extension and does not
// become "Plan.VNL.vnl".
bool EndsWithExtension(const std::string& path)
{
    // The array's size includes its closing zero, so n is 4. The length check must precede
    // path.size() - n, which would wrap around for a shorter path.
    const std::size_t n = sizeof kExtension - 1;
    if (path.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = path[path.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An existing file that this user may not write: saving goes to Save As.
bool IsReadOnlyFile(const std::string& path)
{
    // A file that does not exist yet is not read-only. Below, only EACCES counts; after another
    // failure the ordinary save is still tried.
    if (::access(path.c_str(), F_OK) != 0) return false;
    return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

}  // namespace

void CVantreliaDoc::SetPathName(const std::string& path, BOOL addToRecent)
{
    m_strPathName = path;
    m_strTitle = path.empty() ? LoadString(AFX_IDS_UNTITLED) : FileNameOf(path);
    if (addToRecent && !path.empty()) {
        if (CVantreliaApp* app = GetVantreliaApp()) app->AddToRecentFileList(path);
    }
}

// TRUE lets the caller go on. Yes passes on the save's own result, so cancelling a Save As opened
// from here also gives FALSE; No goes on without saving.
BOOL CVantreliaDoc::SaveModified()
{
    if (!IsModified()) return TRUE;
    const std::string name = m_strTitle.empty() ? LoadString(AFX_IDS_UNTITLED) : m_strTitle;
    const std::string question = FormatMessageText(LoadString(AFX_IDP_ASK_TO_SAVE), {name});
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        return DoFileSave();
    default:
        return TRUE;
    }
}

BOOL CVantreliaDoc::DoFileSave()
{
    // The empty path makes DoSave ask for a name, with the read-only file's path as its
    // suggestion.
    if (m_strPathName.empty() || IsReadOnlyFile(m_strPathName)) return DoSave(std::string());
    return DoSave(m_strPathName);
}

BOOL CVantreliaDoc::DoSave(const std::string& path)
{
    std::string target = path;
    if (target.empty()) {
        CVantreliaApp* app = GetVantreliaApp();
        std::string suggested = m_strPathName.empty() ? m_strTitle : m_strPathName;
        if (suggested.empty()) suggested = LoadString(AFX_IDS_UNTITLED);
        if (!EndsWithExtension(suggested)) suggested += kExtension;
        target = app != nullptr ? app->DoPromptFileName(suggested) : std::string();
        if (target.empty()) return FALSE;
        if (!EndsWithExtension(target)) target += kExtension;
    }
    // Path and title change only after a successful write, so a failed save leaves the document
    // under its old name.
    if (!OnSaveDocument(target)) return FALSE;
    SetPathName(target);
    return TRUE;
}
