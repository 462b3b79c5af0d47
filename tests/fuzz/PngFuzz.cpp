// Reads arbitrary bytes as a PNG file with the program's reader, then does
// with the picture what the program does.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "tests/fuzz/PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietPictureFuzzing();
    const std::string path = WriteScratchFile("png", data, size);
    CVantreliaDib dib;
    CPictureFile reader;
    reader.m_pTarget = &dib;
    const BOOL read = reader.ReadPng(path);
    std::remove(path.c_str());
    if (read) ExercisePicture(dib);
    return 0;
}
