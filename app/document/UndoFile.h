// One entry of the undo and redo history, kept as records in a memory file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/File.h"

class CDrawDocument;
class CDrawObject;
class CDrawObjectList;

// One entry of the document's undo or redo history: which objects the page
// held, which were selected, and the saved states of some objects, as
// records in a memory file.
//
// Record: int32 tag (0 object states, 1 page objects, 2 selection), int32 n,
// then n items. Items of tags 1 and 2 are object references; an item of tag
// 0 is a reference, an int32 length L (counting its own four bytes) and
// L - 4 bytes of the object's own serialization. A reference is the object's
// address in pointer width, 0 for an object that no longer exists. Entries
// never leave the process, so the addresses are never written to a file.
//
// Each state is written through an archive of its own, so that a state
// copied byte for byte into a later entry never refers to a class or object
// tag that only the archive of the earlier entry knew.
class CUndoFile : public CMemFile {
public:
    using ObjectVector = std::vector<CDrawObject*>;
    // The objects the document knows to be alive. A reference is only ever
    // followed when its address is in this set.
    using LiveObjects = std::unordered_set<const CDrawObject*>;

    static constexpr std::int32_t kTagStates = 0;
    static constexpr std::int32_t kTagPage = 1;
    static constexpr std::int32_t kTagSelection = 2;
    static constexpr std::size_t kRefSize = sizeof(std::uintptr_t);

    CUndoFile(CDrawDocument* document, int pageIndex);
    CUndoFile(const CUndoFile&) = delete;
    CUndoFile& operator=(const CUndoFile&) = delete;

    CDrawDocument* GetDocument() const { return m_pDocument; }
    int GetPageIndex() const { return m_nPage; }
    int GetRecordCount() const { return m_nRecords; }

    // A tag 1 record with the page's objects and, with a selection, a tag 2
    // record with it.
    void WritePageState(const CDrawObjectList* page, const CDrawObjectList* selection);
    void WritePageState(const ObjectVector& page, const ObjectVector* selection);

    // One tag 0 record: the object's present state first, then every state of
    // the previous entry that belongs to another object still alive.
    void WriteObjectState(CDrawObject* object, const CUndoFile* previous);
    // The same for a list: its objects' states in list order, then the
    // previous entry's states of objects that are not in the list.
    void WriteObjectStates(const CDrawObjectList* objects, const CUndoFile* previous);
    void WriteObjectStates(const ObjectVector& objects, const CUndoFile* previous);

    // Rebuilds the page and selection lists from the tag 1 and 2 records and
    // loads every saved state back into its own object. References that are
    // not in `live` are treated like forgotten ones. Empty objects leave both
    // lists at the end.
    void Restore(CDrawObjectList& page, CDrawObjectList& selection, const LiveObjects& live);
    void Restore(ObjectVector& page, ObjectVector& selection, const LiveObjects& live);

    // The non-null references of the tag 1 records; returns their number.
    // The pointers are identities: the caller compares, never follows them.
    int GetPageObjects(CDrawObjectList& objects) const;
    int GetPageObjects(ObjectVector& objects) const;

    // Some tag 0 record holds a state of an object that was not forgotten.
    bool HasObjectStates() const;

    // Every reference to the object becomes 0; its state bytes stay and are
    // skipped from then on.
    void ForgetObject(const CDrawObject* object);

private:
    // One state item of the previous entry's tag 0 records.
    struct StateItem {
        std::uintptr_t ref;
        std::size_t offset;  // of the reference
        std::size_t size;    // reference, length field and state
    };

    void WriteInt(std::int32_t value);
    void WriteRef(std::uintptr_t ref);
    void PatchInt(std::size_t offset, std::int32_t value);
    // Appends the object's state item; the file position must be at the end.
    void WriteStateItem(CDrawObject* object);
    void WriteStates(const ObjectVector& objects, const CUndoFile* previous);
    // Walks every record of the entry and calls back for references and
    // state items, checking that every record stays inside the file.
    template <class RefFn, class StateFn>
    void Walk(RefFn onRef, StateFn onState) const;

    CDrawDocument* m_pDocument;
    int m_nPage;
    int m_nRecords = 0;
};
