// Feeds arbitrary bytes to the Illustrator/EPS reader: the recognition scan
// and the parse, then every path set it produced. A file may be refused, but
// must never crash, leak, hang or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "geometry/BezierPoint.h"
#include "import/ImportAI.h"
#include "platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemFile file(data, size);
    (void)CImportAI::ScanHeader(file);

    CImportAI reader;
    if (!reader.Parse(data, size)) return 0;
    for (int i = 0; i < reader.GetCount(); ++i) {
        CBezierPointArray out;
        reader.GetCurves(i, &out);
        (void)out.GetBoundRect();
    }
    for (int i = 0; i < reader.GetPerforatedCount(); ++i) {
        CBezierPointArray out;
        reader.GetPerforatedCurves(i, &out);
    }
    return 0;
}
