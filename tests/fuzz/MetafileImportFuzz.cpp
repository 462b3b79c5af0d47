// Converts arbitrary bytes as a metafile from the clipboard: the decoder,
// the scaling (by the metafile's own units or by a picture record), the fit
// into the page and the curve added to the document. A metafile may be
// refused, but must never crash, leak, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "drawing/DrawClasses.h"
#include "import/WMFDecode.h"
#include "platform/Prompter.h"
#include "tests/fuzz/FuzzView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDrawingClasses(), true);
    (void)registered;
    static ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    prompter.messages.clear();

    // The last byte chooses the picture record and the origin side.
    const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
    const tagMetafilePict pict{static_cast<LONG>(choice % 10), 1000 * (choice % 7) - 1000, 500 * (choice % 5)};
    FuzzView view;
    view.flags = (choice & 0x80) != 0 ? 0x2 : 0;
    CVantreliaDoc doc;
    doc.AddView(&view);
    doc.m_sizeMedia = CSize(210000, 297000);
    doc.OnNewDocument();
    doc.ImportMetafile(std::vector<BYTE>(data, data + size), (choice & 0x40) != 0 ? &pict : nullptr);
    doc.RemoveView(&view);
    return 0;
}
