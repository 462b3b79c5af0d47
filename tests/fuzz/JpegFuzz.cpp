// Reads arbitrary bytes as a JPEG file with the program's reader, then writes
// the picture back as JPEG and does with it what the program does.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "tests/fuzz/PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietPictureFuzzing();
    const std::string path = WriteScratchFile("jpeg", data, size);
    CVantreliaDib dib;
    CPictureFile file;
    file.m_pTarget = &dib;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return 0;
    const BOOL read = file.ReadJpeg(in);
    std::fclose(in);
    std::remove(path.c_str());
    if (!read) return 0;
    ExercisePicture(dib);
    if (std::FILE* out = std::tmpfile()) {
        file.WriteJpeg(out, size % 120);
        std::fclose(out);
    }
    return 0;
}
