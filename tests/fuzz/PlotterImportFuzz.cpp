// Feeds arbitrary bytes to the plotter-language reader: the recognition of
// the initialisation command and the pen movements, then a curve made of
// what was read. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>

#include "drawing/DrawCurve.h"
#include "geometry/BezierPoint.h"
#include "import/ImportQXGL.h"
#include "platform/Archive.h"
#include "platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        CMemFile file(data, size);
        CArchive ar(&file, CArchive::load);
        (void)CImportQXGL::ScanForInit(ar);
    }
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    CImportQXGL reader;
    if (!reader.Read(ar)) return 0;
    CBezierPointArray paths;
    if (!reader.GetCurves(0, &paths)) return 0;
    CDrawCurve curve(paths, nullptr);
    (void)curve.GetBoundRect();
    return 0;
}
