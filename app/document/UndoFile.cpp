/*
 * Writes, edits and replays undo entries as back-to-back binary records. The Write methods append
 * records and raise the record count, which tells Walk and Restore how many to read; both go
 * through CEntryReader, so a wrong length raises an archive exception instead of reading past the
 * end. Page and selection records hold only object addresses, while state records also hold
 * serialized objects, and Restore loads those back into the same live objects rather than creating
 * new ones. The list overloads convert to vectors and share the vector code.
 */
#include "app/document/UndoFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "platform/Archive.h"
#include "platform/Exception.h"

namespace {

CUndoFile::ObjectVector ToVector(const CDrawObjectList* list)
{
    CUndoFile::ObjectVector objects;
    if (list == nullptr) return objects;
    objects.reserve(static_cast<std::size_t>(list->GetCount()));
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) objects.push_back(list->GetNextObject(pos));
    return objects;
}

void FromVector(CDrawObjectList& list, const CUndoFile::ObjectVector& objects)
{
    list.RemoveAll();
    for (CDrawObject* object : objects) list.AddTail(object);
}

std::uintptr_t RefOf(const CDrawObject* object) { return reinterpret_cast<std::uintptr_t>(object); }

// Reads the entry's bytes with bounds checks: an entry whose records claim
// more than it holds raises end-of-file, like the archive would.
class CEntryReader {
public:
    explicit CEntryReader(const std::vector<BYTE>& data) : m_data(data) {}

    std::size_t Position() const { return m_pos; }
    std::int32_t ReadInt()
    {
        std::int32_t v;
        Take(&v, sizeof v);
        return v;
    }
    std::uintptr_t ReadRef()
    {
        std::uintptr_t v;
        Take(&v, sizeof v);
        return v;
    }
    // Moves past `count` bytes.
    void Skip(std::size_t count)
    {
        Require(count);
        m_pos += count;
    }
    // Checks that `count` items of `size` bytes can still follow.
    void RequireItems(std::int32_t count, std::size_t size) const
    {
        // A negative count is rejected before the cast, which would turn it into a huge unsigned
        // number.
        if (count < 0) ThrowArchiveException(CArchiveException::badIndex);
        Require(static_cast<std::uint64_t>(count) * size);
    }

private:
    void Require(std::uint64_t count) const
    {
        // m_pos never passes the size, since it moves only after this check, so the subtraction
        // cannot wrap. With 40 bytes and m_pos at 32, a count of 8 passes and 9 throws.
        if (count > m_data.size() - m_pos) ThrowArchiveException(CArchiveException::endOfFile);
    }
    void Take(void* out, std::size_t count)
    {
        Require(count);
        std::memcpy(out, m_data.data() + m_pos, count);
        m_pos += count;
    }

    // A reference, not a copy: the entry must outlive the reader and must not grow while it is
    // read.
    const std::vector<BYTE>& m_data;
    std::size_t m_pos = 0;
};

}  // namespace

CUndoFile::CUndoFile(CDrawDocument* document, int pageIndex) : m_pDocument(document), m_nPage(pageIndex) {}

void CUndoFile::WriteInt(std::int32_t value) { Write(&value, sizeof value); }

void CUndoFile::WriteRef(std::uintptr_t ref) { Write(&ref, sizeof ref); }

void CUndoFile::PatchInt(std::size_t offset, std::int32_t value)
{
    const std::uint64_t endAt = GetPosition();
    Seek(static_cast<std::int64_t>(offset), begin);
    WriteInt(value);
    Seek(static_cast<std::int64_t>(endAt), begin);
}

void CUndoFile::WritePageState(const ObjectVector& page, const ObjectVector* selection)
{
    SeekToEnd();
    WriteInt(kTagPage);
    WriteInt(static_cast<std::int32_t>(page.size()));
    for (CDrawObject* object : page) WriteRef(RefOf(object));
    ++m_nRecords;
    // Without a selection no tag 2 record is written, and Restore then keeps the caller's
    // selection, apart from dropping empty page objects.
    if (selection == nullptr) return;
    WriteInt(kTagSelection);
    WriteInt(static_cast<std::int32_t>(selection->size()));
    for (CDrawObject* object : *selection) WriteRef(RefOf(object));
    ++m_nRecords;
}

void CUndoFile::WriteStateItem(CDrawObject* object)
{
    WriteRef(RefOf(object));
    // The length is unknown until the object has serialized itself, so a zero holds its place and
    // is patched below. Measuring from here counts the field itself: 20 bytes of state give a
    // length of 24.
    const std::size_t lengthAt = GetPosition();
    WriteInt(0);
    {
        CArchive ar(this, CArchive::store);
        CArchiveDocumentScope scope(ar, m_pDocument);
        object->Serialize(ar);
        ar.Close();
    }
    const std::uint64_t length = GetPosition() - lengthAt;
    if (length > static_cast<std::uint64_t>(INT32_MAX)) ThrowArchiveException(CArchiveException::genericException);
    PatchInt(lengthAt, static_cast<std::int32_t>(length));
}

void CUndoFile::WriteObjectState(CDrawObject* object, const CUndoFile* previous)
{
    WriteStates(ObjectVector{object}, previous);
}

void CUndoFile::WriteObjectStates(const ObjectVector& objects, const CUndoFile* previous)
{
    WriteStates(objects, previous);
}

void CUndoFile::WriteStates(const ObjectVector& objects, const CUndoFile* previous)
{
    // Collect what is to be copied first: the previous entry may not change
    // under us, but reading it while this file grows keeps the two apart.
    std::vector<StateItem> carried;
    if (previous != nullptr) {
        previous->Walk([](std::int32_t, std::size_t, std::uintptr_t) {},
                       [&](std::uintptr_t ref, std::size_t offset, std::size_t size) {
                           // Forgotten states are dropped. States of objects in the list are
                           // dropped too: carried items come last, so on Restore the old state
                           // would overwrite the fresh one.
                           if (ref == 0) return;
                           for (CDrawObject* object : objects) {
                               if (RefOf(object) == ref) return;
                           }
                           carried.push_back({ref, offset, size});
                       });
    }

    SeekToEnd();
    WriteInt(kTagStates);
    const std::size_t countAt = GetPosition();
    WriteInt(0);
    std::int32_t count = 0;
    for (CDrawObject* object : objects) {
        if (object == nullptr) continue;
        WriteStateItem(object);
        // Patched after each item rather than set from the list's size, since null objects are
        // skipped and carried items follow; the count thus matches the items written in full.
        PatchInt(countAt, ++count);
    }
    for (const StateItem& item : carried) {
        // Copied as a whole, reference and length included, so the state is not serialized again
        // and keeps the values it had when it was saved.
        Write(previous->Data().data() + item.offset, item.size);
        PatchInt(countAt, ++count);
    }
    // Raised last: Walk and Restore read only records that are counted, so this one must be
    // complete by then.
    ++m_nRecords;
}

// Gives onRef the tag, position and value of a page or selection reference, and onState the
// reference, its position and the whole item's size. References are passed on as numbers, zero
// included, so callers test for 0 themselves.
template <class RefFn, class StateFn>
void CUndoFile::Walk(RefFn onRef, StateFn onState) const
{
    CEntryReader reader(Data());
    for (int record = 0; record < m_nRecords; ++record) {
        const std::int32_t tag = reader.ReadInt();
        const std::int32_t n = reader.ReadInt();
        if (tag != kTagStates) {
            reader.RequireItems(n, kRefSize);
            for (std::int32_t i = 0; i < n; ++i) {
                const std::size_t at = reader.Position();
                onRef(tag, at, reader.ReadRef());
            }
            continue;
        }
        reader.RequireItems(n, kRefSize + sizeof(std::int32_t));
        for (std::int32_t i = 0; i < n; ++i) {
            const std::size_t at = reader.Position();
            const std::uintptr_t ref = reader.ReadRef();
            const std::int32_t length = reader.ReadInt();
            // A length below 4 would make the subtraction below wrap to a huge size.
            if (length < static_cast<std::int32_t>(sizeof(std::int32_t))) {
                ThrowArchiveException(CArchiveException::badIndex);
            }
            reader.Skip(static_cast<std::size_t>(length) - sizeof(std::int32_t));
            onState(ref, at, kRefSize + static_cast<std::size_t>(length));
        }
    }
}

void CUndoFile::Restore(ObjectVector& page, ObjectVector& selection, const LiveObjects& live)
{
    // References are looked up by value and only followed once the document
    // vouches for them, so a stale address is never dereferenced.
    std::unordered_map<std::uintptr_t, CDrawObject*> liveRefs;
    liveRefs.reserve(live.size());
    for (const CDrawObject* object : live) liveRefs.emplace(RefOf(object), const_cast<CDrawObject*>(object));
    auto find = [&](std::uintptr_t ref) -> CDrawObject* {
        auto it = ref == 0 ? liveRefs.end() : liveRefs.find(ref);
        return it == liveRefs.end() ? nullptr : it->second;
    };

    bool rebuildOffsets = true;
    CEntryReader reader(Data());
    for (int record = 0; record < m_nRecords; ++record) {
        const std::int32_t tag = reader.ReadInt();
        const std::int32_t n = reader.ReadInt();
        if (tag != kTagStates) {
            reader.RequireItems(n, kRefSize);
            // Each record replaces what the vector held, so with several records of one tag the
            // last one counts.
            ObjectVector& target = tag == kTagPage ? page : selection;
            target.clear();
            for (std::int32_t i = 0; i < n; ++i) {
                if (CDrawObject* object = find(reader.ReadRef())) target.push_back(object);
            }
            continue;
        }
        reader.RequireItems(n, kRefSize + sizeof(std::int32_t));
        for (std::int32_t i = 0; i < n; ++i) {
            CDrawObject* object = find(reader.ReadRef());
            const std::size_t lengthAt = reader.Position();
            const std::int32_t length = reader.ReadInt();
            if (length < static_cast<std::int32_t>(sizeof(std::int32_t))) {
                ThrowArchiveException(CArchiveException::badIndex);
            }
            const std::size_t stateSize = static_cast<std::size_t>(length) - sizeof(std::int32_t);
            reader.Skip(stateSize);
            if (object == nullptr) continue;
            // The state is read from its own bounded copy, so a state that
            // reads more or less than it wrote cannot shift the records after it.
            CMemFile state(Data().data() + lengthAt + sizeof(std::int32_t), stateSize);
            CArchive ar(&state, CArchive::load);
            CArchiveDocumentScope scope(ar, m_pDocument);
            object->Serialize(ar);
            // After the first failure no further outlines are rebuilt in this call, but the
            // remaining states still load.
            if (rebuildOffsets && !object->EnsureOffsetOutline()) rebuildOffsets = false;
        }
    }

    // Runs after all states are loaded, because loading can change whether an object is empty.
    // Only objects on the page are tested; an empty one goes from both vectors.
    for (auto it = page.begin(); it != page.end();) {
        CDrawObject* object = *it;
        if (object->IsEmpty()) {
            selection.erase(std::remove(selection.begin(), selection.end(), object), selection.end());
            it = page.erase(it);
        } else {
            ++it;
        }
    }
}

int CUndoFile::GetPageObjects(ObjectVector& objects) const
{
    objects.clear();
    Walk(
        [&](std::int32_t tag, std::size_t, std::uintptr_t ref) {
            // Identities only: the pointer is never followed by this walk.
            if (tag == kTagPage && ref != 0) objects.push_back(reinterpret_cast<CDrawObject*>(ref));
        },
        [](std::uintptr_t, std::size_t, std::size_t) {});
    return static_cast<int>(objects.size());
}

void CUndoFile::ForgetObject(const CDrawObject* object)
{
    const std::uintptr_t target = RefOf(object);
    if (target == 0) return;
    // Positions are gathered first and zeroed afterwards, so the walk never reads a file that is
    // being changed. Only the reference is overwritten; the length stays, which lets later walks
    // step over the state.
    std::vector<std::size_t> offsets;
    Walk([&](std::int32_t, std::size_t at, std::uintptr_t ref) {
             if (ref == target) offsets.push_back(at);
         },
         [&](std::uintptr_t ref, std::size_t at, std::size_t) {
             if (ref == target) offsets.push_back(at);
         });
    if (offsets.empty()) return;
    const std::uint64_t endAt = GetPosition();
    for (std::size_t at : offsets) {
        Seek(static_cast<std::int64_t>(at), begin);
        WriteRef(0);
    }
    Seek(static_cast<std::int64_t>(endAt), begin);
}

void CUndoFile::WritePageState(const CDrawObjectList* page, const CDrawObjectList* selection)
{
    // Null has to stay null here: an empty vector would write a tag 2 record with no items, and
    // Restore would then clear the selection.
    const ObjectVector selected = ToVector(selection);
    WritePageState(ToVector(page), selection != nullptr ? &selected : nullptr);
}

void CUndoFile::WriteObjectStates(const CDrawObjectList* objects, const CUndoFile* previous)
{
    WriteStates(ToVector(objects), previous);
}

void CUndoFile::Restore(CDrawObjectList& page, CDrawObjectList& selection, const LiveObjects& live)
{
    ObjectVector pageObjects = ToVector(&page);
    // Both lists are copied in first, so a list whose record is absent from the entry is filled
    // again with what it held.
    ObjectVector selected = ToVector(&selection);
    Restore(pageObjects, selected, live);
    FromVector(page, pageObjects);
    FromVector(selection, selected);
}

int CUndoFile::GetPageObjects(CDrawObjectList& objects) const
{
    ObjectVector collected;
    GetPageObjects(collected);
    FromVector(objects, collected);
    return objects.GetCount();
}

bool CUndoFile::HasObjectStates() const
{
    // The walk has no early exit: it reads all records even after the first hit, so a malformed
    // one later on still throws.
    bool found = false;
    Walk([](std::int32_t, std::size_t, std::uintptr_t) {},
         [&](std::uintptr_t ref, std::size_t, std::size_t) { found = found || ref != 0; });
    return found;
}
