// What the picture fuzz targets share: a small size limit, a scratch file, and the conversions run on what was read.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "import/Dib.h"
#include "import/DibBitmap.h"
#include "platform/DebugOutput.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"

// Pictures of at most 64 KiB of rows, so that every input is read quickly;
// the libraries' diagnostics and the message boxes go nowhere.
inline void QuietPictureFuzzing()
{
    static const bool done = [] {
        CDib::SetSizeLimit(std::uint64_t{1} << 16);
        SetDebugOutputSink([](const std::string&) {});
        static ScriptedPrompter prompter;
        SetPrompter(&prompter);
        return true;
    }();
    (void)done;
}

// The input written to a file of this process's own.
inline std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp != nullptr ? tmp : "/tmp") + "/vantrelia-" + name + "-fuzz-" + std::to_string(::getpid());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size != 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Everything the program does with a picture once it has one: the packed
// form and the tracing conversions, the depth changes, drawing, writing.
inline void ExercisePicture(const CDib& dib)
{
    std::vector<BYTE> packed(dib.GetPackedDibSize());
    if (!dib.GetPackedDib(packed.data(), packed.size())) return;
    RecordingDC dc;
    const CRect half(0, 0, dib.GetWidth() / 2 + 1, dib.GetHeight() / 2 + 1);
    dib.Draw(&dc, &half);
    CMemFile bmp;
    dib.WriteBmpFile(bmp);
    for (int bits : {8, 24}) {
        CDib copy;
        if (copy.Copy(dib)) copy.ConvertDepth(bits);
    }
    for (int step = 0; step < 4; ++step) {
        CDibBitmap bitmap;
        if (!bitmap.SetPackedDib(packed.data(), packed.size())) return;
        switch (step) {
        case 0:
            bitmap.ConvertToGrey();
            bitmap.Threshold(bitmap.GetMeanLevel(), static_cast<COLORREF>(-1));
            bitmap.ConvertToMonochrome();
            break;
        case 1: bitmap.NormalizeMonochrome(); bitmap.Threshold(128, RGB(1, 2, 3)); break;
        case 2: bitmap.ConvertToMonochrome(); bitmap.GetMeanLevel(); break;
        default: bitmap.Draw(&dc, &half); bitmap.Draw(&dc, nullptr); break;
        }
    }
}
