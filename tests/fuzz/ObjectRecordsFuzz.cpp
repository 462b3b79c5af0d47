// Feeds arbitrary bytes to the readers of object records. The first byte
// picks the reader; a reader may refuse the data with an exception, but must
// never crash, leak, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include "drawing/DrawClasses.h"
#include "drawing/DrawObject.h"
#include "geometry/BezierPoint.h"
#include "geometry/Polyline.h"
#include "platform/Archive.h"
#include "platform/File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDrawingClasses(), true);
    (void)registered;
    if (size < 1) return 0;
    CMemFile file(data + 1, size - 1);
    CArchive ar(&file, CArchive::load);
    try {
        switch (data[0] % 4) {
        case 0: {
            CPolyPolyline set;
            set.Serialize(ar);
            break;
        }
        case 1: {
            CBezierPointArray outline;
            outline.Serialize(ar);
            break;
        }
        case 2: {
            // Object records with class tags, as pages hold them. Back-references
            // return objects read before, so they are owned until the end.
            std::set<CObject*> read;
            try {
                for (int i = 0; i < 8; ++i) {
                    CObject* obj = ar.ReadObject(RUNTIME_CLASS(CDrawObject));
                    if (!obj) break;
                    read.insert(obj);
                }
            } catch (...) {
                for (CObject* obj : read) delete obj;
                throw;
            }
            for (CObject* obj : read) delete obj;
            break;
        }
        default: {
            std::string text;
            ar >> text;
            (void)ar.ReadCount();
            break;
        }
        }
    } catch (const std::exception&) {
        // Refusing the data is the expected outcome for most inputs.
    }
    return 0;
}
