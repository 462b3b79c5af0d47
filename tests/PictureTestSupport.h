// Pictures for tests: small bitmaps built pixel by pixel and the files written from them.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "platform/File.h"
#include "tests/TempFolder.h"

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
