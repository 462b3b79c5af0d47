#include "app/shell/CommandLineInfo.h"

#include <strings.h>

void CVantreliaCommandLineInfo::ParseParam(const std::string& param, BOOL flag, BOOL last)
{
    // Only the first letter of the option counts, so -i, /I and -Import alike
    // ask for the import; the file name that follows is taken as usual.
    if (flag && !param.empty() && (param[0] == 'i' || param[0] == 'I')) {
        m_bImportOnStart = 1;
        return;
    }
    ParseFrameworkParam(param, flag, last);
}

void CVantreliaCommandLineInfo::ParseFrameworkParam(const std::string& param, BOOL flag, BOOL last)
{
    if (flag) {
        // Runs started by other programs show no splash.
        if (strcasecmp(param.c_str(), "nologo") == 0 || strcasecmp(param.c_str(), "Embedding") == 0 ||
            strcasecmp(param.c_str(), "Automation") == 0)
            m_bShowSplash = FALSE;
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
    (void)last;
}

void CVantreliaCommandLineInfo::Parse(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const BOOL last = i + 1 == args.size() ? TRUE : FALSE;
        const bool dashFlag = a.size() > 1 && a[0] == '-';
        const bool slashFlag = a.size() > 1 && a[0] == '/' && a.find('/', 1) == std::string::npos;
        if (dashFlag || slashFlag)
            ParseParam(a.substr(1), TRUE, last);
        else
            ParseParam(a, FALSE, last);
    }
}
