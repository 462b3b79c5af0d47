// CLoadSpi: the host of image plug-ins (*.spi shared objects), and the functions a plug-in exports.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

class CVantreliaDib;

// The plug-in interface. A plug-in is a shared object named *.spi that
// exports these three functions with C linkage:
//
//   int GetPluginInfo(int infoNumber, char* buffer, int bufferLength);
//       number 0 asks for the interface version: at least 1 byte written
//       and the text "00IN" in the buffer for a picture reader.
//   int IsSupported(const char* path, const void* head);
//       non-zero when the plug-in reads the file; `head` points to the
//       first 2048 bytes of the file (zeros after its end).
//   int GetPicture(const char* path, long length, unsigned int flags,
//                  void** info, void** pixels, SpiProgressCallback progress,
//                  long callbackData);
//       0 on success: *info is a block holding a bitmap info header and its
//       colour table, *pixels the rows as bitmaps store them, both made with
//       malloc by the plug-in and freed with free by the program. The
//       program passes length 0 and flags 0 (read the named file).
extern "C" {
using SpiProgressCallback = int (*)(int done, int total, long callbackData);
using SpiGetPluginInfoFn = int (*)(int infoNumber, char* buffer, int bufferLength);
using SpiIsSupportedFn = int (*)(const char* path, const void* head);
using SpiGetPictureFn = int (*)(const char* path, long length, unsigned int flags, void** info, void** pixels,
                                SpiProgressCallback progress, long callbackData);
}

// Loads the plug-ins of the plug-in folder and asks them for pictures. The
// folder is the value "Path" of section "Plug-in" in
// $XDG_CONFIG_HOME/Morvath/Susie.conf (the outside picture viewer's
// settings), or the folder of the program itself when that is missing or
// empty. Modules that do not load, lack GetPluginInfo or answer another
// version are freed and ignored.
class CLoadSpi {
public:
    CLoadSpi() = default;
    virtual ~CLoadSpi();
    CLoadSpi(const CLoadSpi&) = delete;
    CLoadSpi& operator=(const CLoadSpi&) = delete;

    // Scans the plug-in folder; returns the number of modules kept.
    int LoadPlugins();
    // Frees every module and forgets the scan.
    void UnloadPlugins();
    // Asks the modules in turn for the picture; the first that reads it wins.
    BOOL LoadPicture(CVantreliaDib* target, const std::string& path);

    // The folder scanned, ending in '/'.
    static std::string GetPluginFolder();

    std::vector<void*> m_modules;
    SpiProgressCallback m_progressCallback = nullptr;
    long m_lCallbackData = 0;
    BOOL m_bScanned = FALSE;
};
