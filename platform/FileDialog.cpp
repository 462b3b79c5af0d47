/*
 * Holds the one installed dialog runner and wraps it for CFileDialog. The constructor turns the
 * filter string into entries. DoModal hands the dialog to the runner, which edits its public
 * fields, then restores or completes the path. Without a runner every dialog cancels.
 */
#include "platform/FileDialog.h"

#include "platform/Prompter.h"

namespace {

// The reference to a function-local static lets SetFileDialogRunner assign through it, and creates
// the pointer on first use.
IFileDialogRunner*& Runner()
{
    static IFileDialogRunner* runner = nullptr;
    return runner;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type at = text.find(separator, start);
        // Empty parts are kept: "a||" gives "a", "" and "", so ParseFilter can rely on strict
        // name/pattern alternation.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

// The file-name part of a path: after the last "/".
std::string NamePart(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

IFileDialogRunner* SetFileDialogRunner(IFileDialogRunner* runner)
{
    IFileDialogRunner* previous = Runner();
    Runner() = runner;
    return previous;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const std::string& filter)
    : m_bOpenFileDialog(openFileDialog),
      m_strDefaultExtension(defaultExtension != nullptr ? defaultExtension : ""),
      m_nFlags(flags),
      m_strPathName(fileName != nullptr ? fileName : ""),
      m_filters(ParseFilter(filter))
{
}

std::vector<tagFileFilter> CFileDialog::ParseFilter(const std::string& filter)
{
    std::vector<tagFileFilter> filters;
    const std::vector<std::string> parts = Split(filter, '|');
    // Name and patterns alternate; the "||" at the end leaves empty parts.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // An empty name ends the list: "Bitmaps|*.bmp||" splits into four parts, and the pair of
        // empty ones stops here.
        if (parts[i].empty()) break;
        tagFileFilter entry;
        entry.name = parts[i];
        for (const std::string& pattern : Split(parts[i + 1], ';'))
            if (!pattern.empty()) entry.patterns.push_back(pattern);
        filters.push_back(std::move(entry));
    }
    return filters;
}

std::string CFileDialog::FilterExtension(const tagFileFilter& filter)
{
    for (const std::string& pattern : filter.patterns) {
        const std::string::size_type dot = pattern.rfind('.');
        if (dot == std::string::npos) continue;
        const std::string extension = pattern.substr(dot);
        // "*.tar.gz" yields ".gz"; "*.*" yields ".*", which the wildcard test rejects, so the next
        // pattern is tried.
        if (extension.size() > 1 && extension.find_first_of("*?") == std::string::npos) return extension;
    }
    return {};
}

int CFileDialog::DoModal()
{
    IFileDialogRunner* runner = Runner();
    if (runner == nullptr) return IDCANCEL;
    const std::string initial = m_strPathName;
    if (runner->Run(*this) != IDOK || m_strPathName.empty()) {
        // The runner may have changed the path before cancelling, so the caller gets the initial
        // one back.
        m_strPathName = initial;
        return IDCANCEL;
    }
    if (!m_bOpenFileDialog && !m_strDefaultExtension.empty() &&
        NamePart(m_strPathName).find('.') == std::string::npos) {
        std::string extension;
        if (m_strDefaultExtension == "*") {
            // The index is 1-based. With 0 or one past the last filter, the extension stays empty
            // and the path is left as typed.
            if (m_nFilterIndex >= 1 && m_nFilterIndex <= static_cast<int>(m_filters.size()))
                extension = FilterExtension(m_filters[static_cast<std::size_t>(m_nFilterIndex - 1)]);
        } else {
            extension = "." + m_strDefaultExtension;
        }
        m_strPathName += extension;
    }
    return IDOK;
}
