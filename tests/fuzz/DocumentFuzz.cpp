// Opens arbitrary bytes as a native document, the way the program opens a
// file: header, pages with their object records, print-and-cut record,
// tiling and cutting conditions, the retry in the other layout and the
// fix-ups after reading. A file may be refused, but must never crash, leak,
// hang or allocate without bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/document/VantreliaDoc.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawObject.h"
#include "platform/Prompter.h"
#include "tests/fuzz/FuzzView.h"

namespace {

std::string FuzzFilePath()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/vantrelia-document-fuzz-" + std::to_string(::getpid()) +
           ".vnl";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterDrawingClasses(), true);
    (void)registered;
    static const std::string path = FuzzFilePath();
    static ScriptedPrompter prompter;  // answers every question with its default
    ScopedPrompter scope(prompter);
    prompter.messages.clear();

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size != 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    FuzzView view;
    view.flags = (size & 1) != 0 ? 0x12 : 0;
    {
        CVantreliaDoc doc;
        doc.AddView(&view);
        doc.m_sizeMedia = CSize(210000, 297000);
        doc.OnOpenDocument(path);
        doc.RemoveView(&view);
    }
    std::remove(path.c_str());
    return 0;
}
