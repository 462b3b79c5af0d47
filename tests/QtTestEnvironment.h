// The one QApplication of a widget test program, made before its first test and dropped after its last.
#pragma once

#include <memory>
#include <string>

#include <QApplication>

#include <gtest/gtest.h>

// Registered once per test program (one of its files adds it):
//   const auto* const kEnvironment =
//       ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("app_ui_tests"));
// The platform plug-in is the one the test registration names (offscreen).
class QtTestEnvironment : public ::testing::Environment {
public:
    explicit QtTestEnvironment(const char* programName) : m_name(programName) {}

    void SetUp() override
    {
        // QApplication keeps argc and argv for its whole life.
        m_argv[0] = m_name.data();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_app;
};
