// The one QApplication of a widget test program, made before its first test and dropped after its last.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include <gtest/gtest.h>

#include "tests/TempFolder.h"

// Registered once per test program (one of its files adds it):
//   const auto* const kEnvironment =
//       ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("app_ui_tests"));
// The platform plug-in is the one the test registration names (offscreen).
//
// Qt keeps state of its own in the user's folders (the file dialog's
// history, the program's data folder, sockets): each test program gets
// configuration, data and runtime folders of its own for its run, so that
// programs running side by side never share them.
class QtTestEnvironment : public ::testing::Environment {
public:
    explicit QtTestEnvironment(const char* programName) : m_name(programName) {}

    void SetUp() override
    {
        m_home = std::make_unique<CTempFolder>(m_name + "-home");
        Point("XDG_CONFIG_HOME", m_home->Folder("config"));
        Point("XDG_DATA_HOME", m_home->Folder("data"));
        // Qt takes a runtime folder only when it is private to the user (0700).
        Point("XDG_RUNTIME_DIR", m_home->Folder("runtime"));
        std::filesystem::permissions(m_home->Dir() / "runtime", std::filesystem::perms::owner_all);
        // QApplication keeps argc and argv for its whole life.
        m_argv[0] = m_name.data();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override
    {
        m_app.reset();
        for (const auto& [name, value] : m_previous) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        m_previous.clear();
        m_home.reset();
    }

private:
    // Points the variable at the folder (made, ending in '/').
    void Point(const char* variable, std::string folder)
    {
        const char* old = std::getenv(variable);
        m_previous.emplace_back(variable, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        folder.pop_back();
        ::setenv(variable, folder.c_str(), 1);
    }

    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<CTempFolder> m_home;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_previous;
};
