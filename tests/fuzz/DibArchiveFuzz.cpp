// Reads arbitrary bytes as the archive form of a picture (header, table,
// run-length coded rows). It may be refused with an archive error, but must
// never crash, leak, hang, write past its buffers or allocate without bound.
#include <cstddef>
#include <cstdint>

#include "platform/Archive.h"
#include "platform/Exception.h"
#include "tests/fuzz/PictureFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuietPictureFuzzing();
    CMemFile file(data, size);
    CDib dib;
    try {
        CArchive ar(&file, CArchive::load);
        dib.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    if (dib.IsEmpty()) return 0;
    ExercisePicture(dib);
    // And stored again.
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    dib.Serialize(ar);
    ar.Close();
    return 0;
}
