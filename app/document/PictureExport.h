// Saving a picture that has no file yet as a JPEG or bitmap file.
#pragma once

#include <string>

#include "platform/Types.h"

class CAppSettings;
class CVantreliaDib;

// The export dialog's filter last confirmed (1 JPEG, 2 bitmap; 0 at start).
extern int g_nExportFilterIndex;

// Asks for a file name (JPEG or bitmap) and writes the picture there; TRUE
// with the written file in `path`. A JPEG export asks for the quality
// (first the preferences' JpegQuality, stored there after a write) and the
// picture then holds the pixels read back from the written file. A write
// that fails, or a cancelled quality question, opens the file dialog again;
// its Cancel gives FALSE with `path` unchanged. Every write goes to a
// temporary file beside the target first, so a failed export leaves the
// file it was to replace as it was. settings may be null.
BOOL SavePictureAs(CVantreliaDib* picture, std::string& path, CAppSettings* settings);
