// What the program's command line asks for.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// What the command line asks for: a document to open, or with the option
// `i` (-i, /i, -Import ...) a file to import into a new document. Paths are
// kept whole, however long.
class CVantreliaCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    BOOL m_bShowSplash = TRUE;
    int m_bImportOnStart = 0;

    // One parameter; `flag` when it began with '-' or '/' (which is then
    // left out of `param`).
    void ParseParam(const std::string& param, BOOL flag, BOOL last);

    // Splits the arguments (without the program name) and feeds ParseParam.
    // An argument that begins with '/' is an option only when it holds no
    // further '/': "/i" is the import option, "/home/a.vnl" a file.
    void Parse(const std::vector<std::string>& args);

private:
    void ParseFrameworkParam(const std::string& param, BOOL flag, BOOL last);
};
