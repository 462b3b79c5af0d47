#pragma once

#include <cstddef>

#include "Object.h"
#include "Types.h"

class CArchive;

// An iterator of a CObList: the address of one node, null past either end.
struct __POSITION {};
using POSITION = __POSITION*;

// A doubly linked list of CObject pointers. It never deletes what it points
// to; the owner of the list decides that. Nodes are stable, so a POSITION
// stays valid until its own node is removed.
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

    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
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
    CObject*& GetNext(POSITION& pos);
    CObject* GetNext(POSITION& pos) const;
    CObject*& GetPrev(POSITION& pos);
    CObject* GetPrev(POSITION& pos) const;
    CObject*& GetAt(POSITION pos);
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

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int m_nCount = 0;
};
