// A private temporary folder for the files of one test, and whole files as bytes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A fresh folder for the files of one test, removed afterwards; tests that
// run at the same time get folders of their own.
class CTempFolder {
public:
    explicit CTempFolder(const std::string& name = "vantrelia-test")
    {
        std::string tmpl = (std::filesystem::path(::testing::TempDir()) / (name + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    const std::filesystem::path& Dir() const { return m_dir; }
    // Writes the bytes into a file of the folder and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // A path inside the folder whose parent folders are made.
    std::string File(const std::string& relative) const
    {
        const std::filesystem::path p = m_dir / relative;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }
    // A folder inside the folder, made, ending in '/'.
    std::string Folder(const std::string& relative) const
    {
        const std::filesystem::path p = m_dir / relative;
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }

private:
    std::filesystem::path m_dir;
};

// Bytes as std::uint8_t (the BYTE of the file formats), so that suites
// built without the platform headers can use the folder too.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
