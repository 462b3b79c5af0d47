// A test image plug-in of another interface version ("00AM", an archive
// plug-in): the program must ignore it even though it claims every file.
#include <cstdlib>
#include <cstring>

#include "import/LoadSpi.h"

extern "C" {

__attribute__((visibility("default"))) int GetPluginInfo(int infoNumber, char* buffer, int length)
{
    if (infoNumber != 0 || buffer == nullptr || length < 4) return 0;
    std::memcpy(buffer, "00AM", 4);
    return 4;
}

__attribute__((visibility("default"))) int IsSupported(const char*, const void*) { return 1; }

__attribute__((visibility("default"))) int GetPicture(const char*, long, unsigned int, void** info, void** pixels,
                                                      SpiProgressCallback, long)
{
    *info = std::calloc(1, 64);
    *pixels = std::calloc(1, 64);
    return 0;
}

}  // extern "C"
