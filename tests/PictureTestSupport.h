// Pictures for tests: a private temporary folder, small bitmaps built pixel by pixel, files written from them.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "platform/File.h"

// A fresh folder under the test's temporary folder, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& name = "pictures")
    {
        std::string tmpl = (std::filesystem::path(::testing::TempDir()) / (name + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = tmpl;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // A path inside the folder; parent folders are made.
    std::string File(const std::string& relative) const
    {
        const std::filesystem::path p = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(p.parent_path());
        return p.string();
    }

    // A folder inside the folder, made, ending in '/'.
    std::string Folder(const std::string& relative) const
    {
        const std::filesystem::path p = std::filesystem::path(m_path) / relative;
        std::filesystem::create_directories(p);
        return p.string() + "/";
    }

private:
    std::string m_path;
};

inline void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<BYTE> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit picture whose pixel (x, y), y from the top, is colour(x, y).
inline void Make24Bit(CDib& dib, int width, int height, const std::function<COLORREF(int, int)>& colour)
{
    ASSERT_TRUE(dib.Create24Bit(width, height));
    BYTE* bits = dib.GetBits();
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + static_cast<std::size_t>(height - 1 - y) * dib.GetStride();
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour(x, y);
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
}

// Writes the picture as a JPEG file (our own writer) at the quality.
inline bool WriteJpegFile(CVantreliaDib& dib, const std::string& path, int quality = 95)
{
    std::FILE* file = std::fopen(path.c_str(), "wb+");
    if (file == nullptr) return false;
    CPictureFile writer;
    writer.m_pTarget = &dib;
    const BOOL written = writer.WriteJpeg(file, quality);
    std::fclose(file);
    return written != 0;
}

// Writes the picture as a bitmap file (our own writer).
inline bool WriteBmpFile(const CDib& dib, const std::string& path)
{
    CStdFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
    const BOOL written = dib.WriteBmpFile(file);
    file.Close();
    return written != 0;
}
