// Feeds arbitrary bytes to the reader of the sister product's design files:
// header, class records and the three object records, with texts in a font
// of the document when one is installed. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawDocument.h"
#include "import/ImportTVQ.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

// Every face asked for is answered with one font, or none at all.
class CFuzzDocument : public CDrawDocument {
public:
    void BeginModify(CDrawObject*) override {}
    void EndModify(CDrawObject*) override {}
    void BeginModifyList(CDrawObjectList*) override {}
    void EndModifyList(CDrawObjectList*) override {}
    void CancelModify() override {}
    void DetachObject(CDrawObject*) override {}
    void RemoveObject(CDrawObject*) override {}
    void UpdateAllViews(CDrawView*, long, CObject*) override {}
    CDrawView* GetView() override { return nullptr; }
    CBoldTTFont* GetFont(const std::string&, UINT) override
    {
        if (!m_tried) {
            m_tried = true;
            auto font = std::make_unique<CBoldTTFont>();
            if (font->CreateFont("DejaVu Sans", 0x20000)) m_font = std::move(font);
        }
        return m_font.get();
    }

private:
    bool m_tried = false;
    std::unique_ptr<CBoldTTFont> m_font;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzDocument document;
    CMemFile file(data, size);
    CArchive ar(&file, CArchive::load);
    CImportTVQ reader(&document);
    try {
        if (CImportTVQ::ReadHeader(ar)) (void)reader.ReadObjects(ar);
    } catch (...) {
    }
    return 0;
}
