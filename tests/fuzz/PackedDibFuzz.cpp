// Takes arbitrary bytes as a packed bitmap, as the clipboard, the scanner
// and the image plug-ins hand them over, and runs the conversions of tracing
// on it. The first byte says where the rows are: after the table, or (as the
// plug-ins give them) in a block of their own from the byte it names.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietPictureFuzzing();
    if (size < 1) return 0;
    const std::uint8_t* block = data + 1;
    const std::size_t length = size - 1;
    CDib dib;
    BOOL made = FALSE;
    if ((data[0] & 0x80) == 0) {
        made = dib.CreateFromPackedDib(block, length);
    } else {
        const std::size_t split = (static_cast<std::size_t>(data[0] & 0x7F) * 8) % (length + 1);
        made = dib.CreateFromPackedDib(block, split, block + split, length - split);
    }
    if (made) ExercisePicture(dib);
    // The tracing side reads blocks of its own too.
    CDibBitmap bitmap;
    if (bitmap.SetPackedDib(block, length)) {
        bitmap.ConvertToGrey();
        bitmap.GetMeanLevel();
        bitmap.ConvertToMonochrome();
    }
    return 0;
}
