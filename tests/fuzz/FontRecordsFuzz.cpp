// Feeds arbitrary bytes to the readers of font data: the 'kern' table of a
// font file and the native glyph outline buffer. The first byte picks the
// reader; neither may crash, leak, hang or read outside the bytes.
#include <cstddef>
#include <cstdint>

#include "drawing/TrueTypeFont.h"
#include "geometry/BezierPoint.h"
#include "platform/KernTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const BYTE* bytes = data + 1;
    const std::size_t length = size - 1;
    if (data[0] % 2 == 0) {
        ParseKernTable(bytes, length);
    } else {
        static CTrueTypeFont converter;
        CBezierPointArray outline;
        converter.ConvertOutline(&outline, nullptr, bytes, static_cast<int>(length), 3, -5);
    }
    return 0;
}
