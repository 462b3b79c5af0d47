// Switching a test to a locale that writes numbers with a decimal comma.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

// A German locale compiled from the system's locale sources into a folder
// of this process, once, removed when the process ends. Empty when it
// cannot be compiled.
inline const std::string& CompiledCommaLocaleFolder()
{
    struct Compiled {
        Compiled()
        {
            std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "vantrelia-locales-XXXXXX").string();
            if (::mkdtemp(tmpl.data()) == nullptr) return;
            made = tmpl;
            const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(command.c_str()) == 0) dir = made;
        }
        ~Compiled()
        {
            std::error_code ec;
            if (!made.empty()) std::filesystem::remove_all(made, ec);
        }
        std::string made;
        std::string dir;
    };
    static const Compiled compiled;
    return compiled.dir;
}

// Switches to a comma-decimal locale: an installed one, or else one compiled
// from the system's locale sources. Null when none can be had.
inline const char* UseCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr)
            return name;
    const std::string& dir = CompiledCommaLocaleFolder();
    if (dir.empty())
        return nullptr;
    ::setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr ? "de_DE.UTF-8" : nullptr;
}

// Puts the locale in force at construction back when the test ends.
class CLocaleRestore {
public:
    CLocaleRestore()
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        m_saved = previous != nullptr ? previous : "C";
    }
    ~CLocaleRestore()
    {
        std::setlocale(LC_ALL, m_saved.c_str());
        ::unsetenv("LOCPATH");
    }
    CLocaleRestore(const CLocaleRestore&) = delete;
    CLocaleRestore& operator=(const CLocaleRestore&) = delete;

private:
    std::string m_saved;
};
