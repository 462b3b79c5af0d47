// A private settings file for the life of a test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/SettingsStore.h"

// A settings file of its own in a fresh temporary folder, made the
// process-wide store for the life of the object.
class TempSettings {
public:
    TempSettings()
    {
        std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "app-settings-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
        m_path = (m_dir / "Vantrelia.conf").string();
        Reopen();
    }
    ~TempSettings()
    {
        m_scope.reset();
        m_store.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Starts over from what the file holds, as a new run of the program would.
    void Reopen()
    {
        m_scope.reset();
        m_store = std::make_unique<CSettingsStore>(m_path);
        m_store->Load();
        m_scope = std::make_unique<ScopedProfileStore>(*m_store);
    }

    void WriteFile(const std::string& text)
    {
        std::ofstream(m_path, std::ios::binary) << text;
        Reopen();
    }
    std::string ReadFile() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    CSettingsStore& Store() { return *m_store; }
    const std::string& Path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<ScopedProfileStore> m_scope;
};
