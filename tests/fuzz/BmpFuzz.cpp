// Reads arbitrary bytes as a bitmap file, then does with the picture what
// the program does. A file may be refused, but must never crash, leak, hang
// or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "tests/fuzz/PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietPictureFuzzing();
    const std::string path = WriteScratchFile("bmp", data, size);
    CDib dib;
    const BOOL read = dib.LoadBmpFile(path);
    std::remove(path.c_str());
    if (read) ExercisePicture(dib);
    return 0;
}
