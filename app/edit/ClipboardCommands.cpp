/*
 * Carries drawing objects and text between a view and the clipboard. Copy stores the selection as
 * one block in the program's own format and puts plainer renderings beside it; Paste prefers that
 * block, rebuilds the objects from it, places them and adds them to the document's current page.
 * While a single text is edited in place, the commands work on its characters instead. Copy and
 * Paste share m_nPasteCount in the view, which Copy sets to zero and Paste raises to step repeated
 * copies apart. Paste also uses the view's m_ptPaste and clears it on the way out.
 */
#include "ClipboardCommands.h"

#include <memory>
#include <set>
#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawText.h"
#include "import/Dib.h"
#include "import/VantreliaDib.h"
#include "import/WMFDecode.h"
#include "platform/Archive.h"
#include "platform/Clipboard.h"
#include "platform/DeviceCapabilities.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MetafileDC.h"
#include "geometry/Polyline.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

// The static flag is set by a lambda that runs on the first call alone, so callers may call this
// as often as they like and the table is registered once.
void RegisterClipboardStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_INVALID_CLIPBOARD_FORMAT, "Invalid clipboard format"},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

constexpr int kPasteStep = 5000;  // micrometres per repeated paste

// Copies the pointers out in list order, nulls and duplicates included. Callers can then delete
// objects or change the list while they loop over the copy.
std::vector<CDrawObject*> ListMembers(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNextObject(pos));
    return out;
}

// CF_TEXT data ends with a zero byte: "ab" becomes three bytes, an empty text a single zero.
std::vector<BYTE> TextBlock(const std::string& text)
{
    std::vector<BYTE> block(text.begin(), text.end());
    block.push_back(0);
    return block;
}

void TellController(CVantreliaView& view)
{
    if (IPropertyControllerLink* controller = view.GetController()) controller->OnSelectionChanged();
}

// The selected objects in the program's own format.
std::vector<BYTE> StoreSelection(CVantreliaView& view)
{
    CMemFile file;
    {
        // The archive lives in its own block, closed and gone before Detach takes the bytes, so
        // that nothing written is still held back in it.
        CArchive ar(&file, CArchive::store);
        view.GetSelection()->Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

// The selection's outlines as a placeable metafile in 10 micrometre units,
// fitted into the format's 0x7FFF units. Without outlines (a lone picture)
// there is none: an empty metafile would hide the bitmap from programs that
// prefer vector pictures.
std::vector<BYTE> OutlinePicture(CVantreliaView& view)
{
    CPolyPolyline set;
    for (CDrawObject* object : view.GetSelectedObjects()) object->AppendPolylines(set, 0, 0);
    if (set.GetSize() == 0) return {};
    // Micrometres become 10 micrometre units. Scaling about the centre leaves the drawing where it
    // was: a span from 100000 to 200000 becomes 145000 to 155000, small enough but still far
    // outside the 16-bit range. That is why position is tested below as well as size.
    set.ScaleAboutCentre(0.1, 0.1);
    CRect b = set.GetBoundRect();
    constexpr int kMax = 0x7FFF;
    // Metafile coordinates are signed 16-bit values. A drawing 400 mm wide needs 40000 units,
    // above 32767, and is fitted into the range at the cost of its true size. One that is small
    // enough but lies outside the range is only shifted to start at 0, 0 and keeps its size.
    if (b.Width() > kMax || b.Height() > kMax) {
        set.FitToRect(0, 0, kMax, kMax, TRUE);
        b = set.GetBoundRect();
    } else if (b.left < 0 || b.top < 0 || b.left >= kMax || b.top >= kMax || b.right < 0 || b.bottom < 0 ||
               b.right >= kMax || b.bottom >= kMax) {
        set.Offset(-b.left, -b.top);
        // The box moves along with the outlines, because the window origin and extent below are
        // taken from it.
        b.OffsetRect(-b.left, -b.top);
    }
    CMetafileDC dc;
    dc.SetWindowExt(b.Width(), b.Height());
    dc.SetWindowOrg(b.left, b.top);
    for (int i = 0; i < set.GetSize(); ++i) {
        const CPolyline* line = set[i];
        // Taking the address of the first point needs at least one point, so empty polylines are
        // passed over.
        if (line != nullptr && line->GetSize() > 0) dc.Polyline(&(*line)[0], line->GetSize());
    }
    return dc.Close(b.Width(), b.Height());
}

// A single picture's image as a packed bitmap; empty when it has none or
// it does not fit the block sizes of the format.
std::vector<BYTE> PictureBlock(CDrawObject* object)
{
    // An object that is no picture, or a picture whose image is not a CDib, ends up as a null dib
    // and gives an empty block.
    auto* picture = dynamic_cast<CDrawPicture*>(object);
    const auto* dib = picture != nullptr ? dynamic_cast<const CDib*>(picture->GetImage()) : nullptr;
    if (dib == nullptr || dib->IsEmpty()) return {};
    // Computed in 64 bits: a picture too large for the format is not offered.
    const std::uint64_t bits = static_cast<std::uint64_t>(dib->GetBitCount());
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // gives 8 units, so 32 bytes.
    const std::uint64_t row = (bits * static_cast<std::uint64_t>(dib->GetWidth()) + 31) / 32 * 4;
    // Images of up to 8 bits carry a colour table of 4 bytes an entry: 8 bits give 4 << 8 = 1024
    // bytes. Deeper ones are counted without a table.
    const std::uint64_t palette = bits <= 8 ? 4ull << bits : 0;
    const std::uint64_t size = 40 + palette + row * static_cast<std::uint64_t>(dib->GetHeight());
    if (size > 0x7FFFFFFFull) return {};
    const std::size_t packed = dib->GetPackedDibSize();
    std::vector<BYTE> block(packed);
    if (packed == 0 || !dib->GetPackedDib(block.data(), block.size())) return {};
    return block;
}

// The size record of a foreign placeable metafile in 0.01 mm, or none. A
// header with an empty box suggests no size: the decoder's units per inch
// then give it, as for a metafile without the header.
bool PlaceableRecord(const std::vector<BYTE>& wmf, tagMetafilePict& pict)
{
    if (wmf.size() < 22 || wmf[0] != 0xD7 || wmf[1] != 0xCD || wmf[2] != 0xC6 || wmf[3] != 0x9A) return false;
    // Bytes are joined low byte first. The box edges are signed, since a box may start at a
    // negative coordinate; the units per inch are cast back to unsigned below, so a value above
    // 32767 does not turn negative.
    auto s16 = [&](std::size_t at) { return static_cast<std::int16_t>(wmf[at] | (wmf[at + 1] << 8)); };
    const int perInch = static_cast<std::uint16_t>(s16(14));
    if (perInch == 0) return false;
    const long long width = static_cast<long long>(s16(10)) - s16(6);
    const long long height = static_cast<long long>(s16(12)) - s16(8);
    if (width <= 0 || height <= 0) return false;
    pict.mm = 8;
    // An inch is 2540 hundredths of a millimetre: a box 1440 wide at 1440 units per inch gives
    // 2540. The largest width, 65535, at 1 unit per inch gives 166458900, which still fits a LONG.
    pict.xExt = static_cast<LONG>(width * 2540 / perInch);
    pict.yExt = static_cast<LONG>(height * 2540 / perInch);
    return true;
}

// Reads the own format; on any failure reports it, deletes what was read
// and answers false.
bool ReadObjects(CVantreliaDoc* doc, const std::vector<BYTE>& block, std::vector<CDrawObject*>& objects)
{
    CDrawObjectList read;
    try {
        CMemFile file(block);
        CArchive ar(&file, CArchive::load);
        CArchiveDocumentScope scope(ar, doc);
        read.Serialize(ar);
        ar.Close();
    } catch (...) {
        // The list may hold the same object more than once; the set makes sure that each is
        // deleted a single time.
        std::set<CDrawObject*> seen;
        for (CDrawObject* object : ListMembers(read))
            if (object != nullptr && seen.insert(object).second) delete object;
        read.RemoveAll();
        // Called inside the handler, while there still is a current exception to report.
        ReportCurrentException();
        return false;
    }
    // On success the caller takes the objects over, without nulls or duplicates and in their
    // stored order. RemoveAll then drops just the list's pointers.
    std::set<CDrawObject*> seen;
    for (CDrawObject* object : ListMembers(read))
        if (object != nullptr && seen.insert(object).second) objects.push_back(object);
    read.RemoveAll();
    return true;
}

// Takes over the objects, which must be non-null and distinct, as ReadObjects leaves them. Empty
// ones and group frames with too few members are deleted; the rest are moved, added to the page
// and selected.
void PasteObjects(CVantreliaView& view, CVantreliaDoc* doc, std::vector<CDrawObject*> objects)
{
    // Empty objects go first, so that no group frame gathers one as a member.
    std::vector<CDrawObject*> kept;
    for (CDrawObject* object : objects) {
        if (object->IsEmpty()) {
            // The document lets go of the object and the object of the document before the delete,
            // so neither refers to the other during destruction.
            doc->DetachObject(object);
            object->m_pDocument = nullptr;
            delete object;
        } else {
            kept.push_back(object);
        }
    }
    if (kept.empty()) return;
    CDrawObjectList list;
    for (CDrawObject* object : kept) list.AddTail(object);

    int dx = 0;
    int dy = 0;
    // With a paste point, the top left corner of the common bounds goes there: bounds.left at 2000
    // and a point at 12000 give dx = 10000. The paste count stays as it is.
    if (view.m_ptPaste.x != kNoPastePoint && view.m_ptPaste.y != kNoPastePoint) {
        CRect bounds;
        list.GetBoundRect(bounds);
        dx = view.m_ptPaste.x - bounds.left;
        dy = view.m_ptPaste.y - bounds.top;
    } else {
        // Raised before use, so the first paste already lies 5000 away from the original and the
        // third 15000.
        ++view.m_nPasteCount;
        dx = kPasteStep * view.m_nPasteCount;
        dy = kPasteStep * view.m_nPasteCount;
        if (view.GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) dy = -dy;
    }

    // Pasted groups get fresh ids, one above the page's highest and on.
    std::unique_ptr<CDrawObjectList> sorted(list.SortedByGroupId());
    if (sorted) {
        CDrawObjectList gathered;
        int k = 0;
        // The loop runs over a copy because GatherMembers is given the sorted list itself to work
        // on. Each group met takes the next k, starting from 0.
        for (CDrawObject* object : ListMembers(*sorted)) {
            if (auto* group = dynamic_cast<CDrawGroup*>(object)) group->GatherMembers(sorted.get(), k++, &gathered);
        }
        gathered.RemoveAll();
        sorted->RemoveAll();
    }
    // Crafted bytes can leave a frame with one member or none once the
    // empty ones are gone. A one-member group could never be selected and a
    // frame without members would keep a stale group id: the frame goes,
    // and a lone member stays as an ungrouped object.
    std::vector<CDrawObject*> grouped;
    for (CDrawObject* object : kept) {
        auto* group = dynamic_cast<CDrawGroup*>(object);
        const int members = group != nullptr && group->m_pMembers != nullptr ? group->m_pMembers->GetCount() : 0;
        if (group == nullptr || members >= 2) {
            grouped.push_back(object);
            continue;
        }
        if (members == 1) {
            // With group id 0 the member counts as ungrouped. This has to happen while the frame
            // still exists, as the member is reached through it.
            CDrawObject* lone = group->m_pMembers->GetHeadObject();
            lone->SetGroupAngle(0);
            lone->SetGroupId(0);
            lone->SetGroupPosition(0);
        }
        // The frame leaves the list before it is deleted, so the list keeps no dangling pointer.
        list.RemoveAt(list.FindObject(group));
        doc->DetachObject(group);
        group->m_pDocument = nullptr;
        delete group;
    }
    kept.swap(grouped);
    if (kept.empty()) return;

    // The old selection is given up only now, when something is certain to be pasted.
    view.DeselectObject(nullptr, TRUE);
    CDrawObjectList added;
    bool picture = false;
    for (CDrawObject* object : kept) {
        CSize applied;
        object->MoveBy(applied, dx, dy);
        // AddHead turns the order round: A, B, C reach the page in this order but stand in the
        // selection list as C, B, A.
        added.AddHead(object);
        object->m_pDocument = doc;
        if (CDrawPage* page = doc->GetCurrentPage()) page->AddObject(object, object->IsPicture());
        picture = picture || object->IsPicture();
    }
    view.SelectObjects(&added, FALSE);
    // One call after the loop, so that the whole paste is a single undo step however many objects
    // it brings.
    doc->EndModify(nullptr);
    if (picture) doc->ReloadPictures();
    added.RemoveAll();
    list.RemoveAll();
}

} // namespace

CDrawText* GetEditedText(CVantreliaView& view)
{
    if (view.GetSelectionCount() != 1) return nullptr;
    auto* text = dynamic_cast<CDrawText*>(view.GetSelectionHead());
    // A selected text in another mode gives null, and the commands then treat it as an ordinary
    // object.
    return text != nullptr && text->GetEditMode() == 1 ? text : nullptr;
}

void OnEditCopy(CVantreliaView& view, Clipboard& clipboard)
{
    // The next paste starts again one step away from the objects copied now.
    view.m_nPasteCount = 0;
    if (!clipboard.Open()) return;
    // Clears the formats of an earlier copy, which would otherwise stay on offer beside the new
    // ones.
    clipboard.Empty();
    if (CDrawText* text = GetEditedText(view)) {
        std::string selected;
        text->GetSelectedText(selected);
        clipboard.SetData(CF_TEXT, TextBlock(selected));
        clipboard.Close();
        return;
    }
    clipboard.SetData(g_cfVantreliaObject, StoreSelection(view));
    std::vector<BYTE> picture = OutlinePicture(view);
    if (!picture.empty()) clipboard.SetData(CF_METAFILEPICT, std::move(picture));
    // A bitmap or plain characters can stand for one object only, so several selected objects go
    // without them.
    if (view.GetSelectionCount() == 1) {
        CDrawObject* object = view.GetSelectionHead();
        if (object->IsPicture()) {
            std::vector<BYTE> block = PictureBlock(object);
            if (!block.empty()) clipboard.SetData(CF_DIB, std::move(block));
        } else if (auto* text = dynamic_cast<CDrawText*>(object)) {
            clipboard.SetData(CF_TEXT, TextBlock(text->GetText()));
        }
    }
    clipboard.Close();
}

void OnEditPaste(CVantreliaView& view, Clipboard& clipboard)
{
    auto* doc = dynamic_cast<CVantreliaDoc*>(view.GetDocument());
    g_nDocVersion = kCurrentDocVersion;
    // Run on every way out. The paste point serves one paste; the next without a new point falls
    // back to the growing step.
    auto finish = [&] {
        TellController(view);
        view.InvalidateSelection();
        view.m_ptPaste = CPoint(kNoPastePoint, kNoPastePoint);
    };
    if (doc == nullptr) return finish();

    if (CDrawText* text = GetEditedText(view)) {
        if (clipboard.Open()) {
            std::vector<BYTE> block;
            const bool got = clipboard.IsFormatAvailable(CF_TEXT) && clipboard.GetData(CF_TEXT, block);
            clipboard.Close();
            if (got) {
                std::string chars(block.begin(), block.end());
                // The block may run on past the text, so it is cut at the first zero byte. Without
                // one, find answers npos and substr keeps everything.
                chars = chars.substr(0, chars.find('\0'));
                // Marks the area before the change; finish marks the selection again afterwards,
                // so both the old and the new extent are redrawn.
                view.InvalidateObject(text);
                doc->BeginModify(text);
                text->InsertString(chars.c_str());
                doc->EndModify(text);
            }
        }
        return finish();
    }

    const UINT priority[] = {g_cfVantreliaObject, CF_METAFILEPICT, CF_DIB};
    // GetPriorityFormat answers the first listed format present, 0 for an empty clipboard and -1
    // when none matches. The last two also come in here and end at the message.
    if (clipboard.GetPriorityFormat(priority, 3) != static_cast<int>(g_cfVantreliaObject)) {
        if (clipboard.IsFormatAvailable(CF_METAFILEPICT) && clipboard.Open()) {
            std::vector<BYTE> wmf;
            const bool got = clipboard.GetData(CF_METAFILEPICT, wmf);
            clipboard.Close();
            // Decoded from memory: no temporary file another user could plant.
            tagMetafilePict pict;
            const bool placeable = got && PlaceableRecord(wmf, pict);
            if (got && doc->ImportMetafile(wmf, placeable ? &pict : nullptr)) {
                view.InvalidateAll(TRUE);
                return finish();
            }
        }
        // Reached without a metafile and also after a failed metafile import, so the bitmap is the
        // second chance.
        bool pasted = false;
        if (clipboard.IsFormatAvailable(CF_DIB)) {
            CWaitCursor wait;
            auto image = std::make_unique<CVantreliaDib>();
            // The picture object takes a copy of the image; ours goes with this block.
            if (image->PasteFromClipboard(&clipboard))
                pasted = doc->InsertPicture(image.get(), std::string(), view.m_ptPaste.x, view.m_ptPaste.y) != FALSE;
        }
        if (!pasted) {
            // Registered here too, so the message has its text even if AddClipboardCommands has
            // not run.
            RegisterClipboardStrings();
            AfxMessageBox(IDS_INVALID_CLIPBOARD_FORMAT, MB_OK);
        }
        return finish();
    }

    if (!clipboard.Open()) return finish();
    std::vector<BYTE> block;
    const bool got = clipboard.GetData(g_cfVantreliaObject, block);
    clipboard.Close();
    std::vector<CDrawObject*> objects;
    // ReadObjects has already reported an unreadable block, so no second message follows.
    if (got && ReadObjects(doc, block, objects) && !objects.empty()) PasteObjects(view, doc, std::move(objects));
    finish();
}

void OnEditClear(CVantreliaView& view)
{
    auto* doc = dynamic_cast<CVantreliaDoc*>(view.GetDocument());
    // Done while the objects are still selected; after their removal the selection no longer tells
    // which area to redraw.
    view.InvalidateSelection();
    if (doc == nullptr) return;
    if (CDrawText* text = GetEditedText(view)) {
        int anchor = 0;
        int caret = 0;
        text->GetSel(anchor, caret);
        // Equal positions mean that no characters are selected: nothing is deleted and no undo
        // step is made.
        if (anchor != caret) {
            doc->BeginModify(text);
            text->DeleteSelection();
            doc->EndModify(text);
        }
    } else {
        // RemoveObjects gets a list of its own rather than the view's selection, which may change
        // while objects leave.
        CDrawObjectList selection;
        for (CDrawObject* object : view.GetSelectedObjects()) selection.AddTail(object);
        doc->RemoveObjects(&selection);
        selection.RemoveAll();
        doc->EndModify(nullptr);
    }
    TellController(view);
}

// The handlers keep plain pointers to the view and the clipboard, so both must outlive the
// target's use of them.
void AddClipboardCommands(CCmdTarget& target, CVantreliaView& view, Clipboard& clipboard)
{
    RegisterClipboardStrings();
    CVantreliaView* v = &view;
    Clipboard* c = &clipboard;
    auto updateCopy = [v](CCmdUI* ui) {
        if (CDrawText* text = GetEditedText(*v)) {
            int anchor = 0;
            int caret = 0;
            text->GetSel(anchor, caret);
            ui->Enable(anchor != caret);
        } else {
            ui->Enable(v->GetSelectionCount() > 0);
        }
    };
    target.OnCommand(ID_EDIT_COPY, [v, c](UINT) { OnEditCopy(*v, *c); }, updateCopy);
    target.OnCommand(ID_EDIT_CUT, [v, c](UINT) {
        // Copy must run first, since OnEditClear takes away what it reads.
        OnEditCopy(*v, *c);
        OnEditClear(*v);
    }, updateCopy);
    target.OnCommand(ID_EDIT_CLEAR, [v](UINT) { OnEditClear(*v); }, updateCopy);
    target.OnCommand(ID_EDIT_PASTE, [v, c](UINT) { OnEditPaste(*v, *c); }, [v, c](CCmdUI* ui) {
        if (GetEditedText(*v) != nullptr) {
            ui->Enable(c->IsFormatAvailable(CF_TEXT));
            return;
        }
        const UINT priority[] = {g_cfVantreliaObject, CF_METAFILEPICT, CF_DIB};
        const int format = c->GetPriorityFormat(priority, 3);
        ui->Enable(format != 0 && format != -1);
    });
}
