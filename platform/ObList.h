#pragma once

#include <cstddef>
#include <unordered_map>

#include "Object.h"
#include "Types.h"

class CArchive;

// An iterator of a CObList: the address of one node, null past either end.
struct __POSITION {};
using POSITION = __POSITION*;

// A doubly linked list of CObject pointers. It never deletes what it points
// to; the owner of the list decides that. Nodes are stable, so a POSITION
// stays valid until its own node is removed.
//
// Finding an element in a long list (a page of many thousand objects) goes
// through an index from element to node instead of walking the list. The
// index is built the first time a long list is searched and from then on is
// kept by the mutators below, the only ways to change what a node holds, so
// it cannot go stale.
class CObList : public CObject {
    DECLARE_SERIAL(CObList)
public:
    CObList() = default;
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    // Count, then every element through the archive's object records. A
    // loaded element is appended at the tail as soon as it is read, so a
    // failure part-way leaves the elements read so far in the list.
    void Serialize(CArchive& ar) override;

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    CObject* GetHead() const;
    CObject* GetTail() const;
    CObject* RemoveHead();
    CObject* RemoveTail();
    POSITION AddHead(CObject* element);
    POSITION AddTail(CObject* element);
    // The other list's elements, in its order, before the head or after the tail.
    void AddHead(const CObList* other);
    void AddTail(const CObList* other);
    void RemoveAll();

    POSITION GetHeadPosition() const { return Pos(m_pHead); }
    POSITION GetTailPosition() const { return Pos(m_pTail); }
    // The element at pos; pos moves on to the next (previous) node.
    CObject* GetNext(POSITION& pos) const;
    CObject* GetPrev(POSITION& pos) const;
    CObject* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, CObject* element);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, CObject* element);
    POSITION InsertAfter(POSITION pos, CObject* element);

    // The first node holding element, searching after startAfter (null: from the head).
    POSITION Find(const CObject* element, POSITION startAfter = nullptr) const;
    // The node at a zero-based index; null when out of range.
    POSITION FindIndex(int index) const;

protected:
    // The class a loaded element must belong to (null: any).
    const CRuntimeClass* m_pElementClass = nullptr;

private:
    struct Node : __POSITION {
        Node* pNext = nullptr;
        Node* pPrev = nullptr;
        CObject* data = nullptr;
    };
    static POSITION Pos(Node* node) { return node; }
    static Node* N(POSITION pos);

    // A new node holding element, entered in the index; not yet linked.
    Node* NewNode(CObject* element);
    // Unlinks and deletes a node, taking it out of the index.
    void FreeNode(Node* node);

    // The index: for each element, how many nodes hold it and, when exactly
    // one does and it is known, that node. Lists up to this length are
    // walked instead.
    static constexpr int kIndexFrom = 16;
    struct IndexEntry {
        Node* node = nullptr;
        int count = 0;
    };
    void IndexAdd(Node* node) const;
    void IndexRemove(const Node* node) const;
    // Builds the index when the list is long enough to need it; false when
    // the list is walked instead.
    bool UseIndex() const;

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
    mutable std::unordered_map<const CObject*, IndexEntry> m_index;
    mutable bool m_indexed = false;
};
