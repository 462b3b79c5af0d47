/*
 * Implements the list with heap nodes linked both ways and a hash index kept beside them.
 * Additions build their node in NewNode, then link and count it; single removals go through
 * FreeNode, while RemoveAll drops everything at once. A POSITION is the node's own address, and N
 * turns it back into a node, throwing on null. The index is mutable state behind const searches:
 * Find may build it, and if memory for it runs out it is dropped and searches walk the list again.
 */
#include "ObList.h"

#include <new>

#include "Archive.h"
#include "Exception.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

CObList::~CObList() { RemoveAll(); }

CObList::Node* CObList::N(POSITION pos)
{
    // Walking off a list and then dereferencing is a programming error; say
    // so instead of touching freed memory.
    if (pos == nullptr) throw CInvalidArgException();
    return static_cast<Node*>(pos);
}

CObject* CObList::GetHead() const
{
    if (m_pHead == nullptr) throw CInvalidArgException();
    return m_pHead->data;
}

CObject* CObList::GetTail() const
{
    if (m_pTail == nullptr) throw CInvalidArgException();
    return m_pTail->data;
}

CObject* CObList::RemoveHead()
{
    // Throws on an empty list before anything is removed; the element is read first because
    // RemoveAt deletes its node.
    CObject* element = GetHead();
    RemoveAt(m_pHead);
    return element;
}

CObject* CObList::RemoveTail()
{
    CObject* element = GetTail();
    RemoveAt(m_pTail);
    return element;
}

CObList::Node* CObList::NewNode(CObject* element)
{
    Node* node = new Node;
    node->data = element;
    // IndexAdd handles its own lack of memory, so the new node is not lost here; the caller still
    // has to link and count it.
    IndexAdd(node);
    return node;
}

void CObList::FreeNode(Node* node)
{
    // The index is looked up by node->data, so this has to come before the node is deleted.
    IndexRemove(node);
    if (node->pPrev != nullptr) {
        node->pPrev->pNext = node->pNext;
    } else {
        m_pHead = node->pNext;
    }
    if (node->pNext != nullptr) {
        node->pNext->pPrev = node->pPrev;
    } else {
        m_pTail = node->pPrev;
    }
    delete node;
    --m_nCount;
}

void CObList::IndexAdd(Node* node) const
{
    if (!m_indexed) return;
    try {
        // Adding one element twice gives count 1 with its node, then count 2 with no node.
        IndexEntry& entry = m_index[node->data];
        // A node is only named while it is the one holding the element.
        entry.node = entry.count == 0 ? node : nullptr;
        ++entry.count;
    } catch (const std::bad_alloc&) {
        // Without room for the index the list is walked again.
        m_index.clear();
        m_indexed = false;
    }
}

void CObList::IndexRemove(const Node* node) const
{
    if (!m_indexed) return;
    auto it = m_index.find(node->data);
    if (it == m_index.end()) return;
    // While more than one node holds it, no node is named; when one is left
    // it is found by walking the first time it is asked for.
    if (--it->second.count <= 0) m_index.erase(it);
}

bool CObList::UseIndex() const
{
    if (m_indexed) return true;
    // A list of 16 is walked and one of 17 is indexed. Once built, the index stays even if the
    // list shrinks, until RemoveAll or a failed allocation.
    if (m_nCount <= kIndexFrom) return false;
    try {
        m_index.reserve(static_cast<std::size_t>(m_nCount));
        // Set before the loop because IndexAdd does nothing while it is false; the loop tests it
        // because IndexAdd clears it when memory runs out.
        m_indexed = true;
        for (Node* node = m_pHead; node != nullptr && m_indexed; node = node->pNext) IndexAdd(node);
    } catch (const std::bad_alloc&) {
        m_index.clear();
        m_indexed = false;
    }
    return m_indexed;
}

POSITION CObList::AddHead(CObject* element)
{
    Node* node = NewNode(element);
    node->pNext = m_pHead;
    if (m_pHead != nullptr) {
        m_pHead->pPrev = node;
    } else {
        m_pTail = node;
    }
    m_pHead = node;
    ++m_nCount;
    return node;
}

POSITION CObList::AddTail(CObject* element)
{
    Node* node = NewNode(element);
    node->pPrev = m_pTail;
    if (m_pTail != nullptr) {
        m_pTail->pNext = node;
    } else {
        m_pHead = node;
    }
    m_pTail = node;
    ++m_nCount;
    return node;
}

void CObList::AddHead(const CObList* other)
{
    if (other == nullptr) return;
    // Walk backwards so the other list's order is kept; a list added to
    // itself is walked over its original nodes only.
    int n = other->m_nCount;
    Node* node = other->m_pTail;
    // The count taken beforehand ends a self-addition: once the old head has a new node before it,
    // following pPrev would run on into the copies. A, B becomes A, B, A, B.
    for (int i = 0; i < n && node != nullptr; ++i) {
        Node* prev = node->pPrev;
        AddHead(node->data);
        node = prev;
    }
}

void CObList::AddTail(const CObList* other)
{
    if (other == nullptr) return;
    int n = other->m_nCount;
    Node* node = other->m_pHead;
    for (int i = 0; i < n && node != nullptr; ++i) {
        Node* next = node->pNext;
        AddTail(node->data);
        node = next;
    }
}

void CObList::RemoveAll()
{
    Node* node = m_pHead;
    while (node != nullptr) {
        Node* next = node->pNext;
        delete node;
        node = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
    m_index.clear();
    m_indexed = false;
}

CObject* CObList::GetNext(POSITION& pos) const
{
    Node* node = N(pos);
    pos = node->pNext;
    return node->data;
}

CObject* CObList::GetPrev(POSITION& pos) const
{
    Node* node = N(pos);
    pos = node->pPrev;
    return node->data;
}

CObject* CObList::GetAt(POSITION pos) const { return N(pos)->data; }

void CObList::SetAt(POSITION pos, CObject* element)
{
    Node* node = N(pos);
    // The old element must leave the index before data is overwritten, since data is the key it is
    // found by.
    IndexRemove(node);
    node->data = element;
    IndexAdd(node);
}

void CObList::RemoveAt(POSITION pos) { FreeNode(N(pos)); }

POSITION CObList::InsertBefore(POSITION pos, CObject* element)
{
    // A null position means the front here and the end in InsertAfter.
    if (pos == nullptr) return AddHead(element);
    Node* at = N(pos);
    Node* node = NewNode(element);
    node->pNext = at;
    node->pPrev = at->pPrev;
    if (at->pPrev != nullptr) {
        at->pPrev->pNext = node;
    } else {
        m_pHead = node;
    }
    at->pPrev = node;
    ++m_nCount;
    return node;
}

POSITION CObList::InsertAfter(POSITION pos, CObject* element)
{
    if (pos == nullptr) return AddTail(element);
    Node* at = N(pos);
    Node* node = NewNode(element);
    node->pPrev = at;
    node->pNext = at->pNext;
    if (at->pNext != nullptr) {
        at->pNext->pPrev = node;
    } else {
        m_pTail = node;
    }
    at->pNext = node;
    ++m_nCount;
    return node;
}

POSITION CObList::Find(const CObject* element, POSITION startAfter) const
{
    IndexEntry* entry = nullptr;
    if (UseIndex()) {
        auto it = m_index.find(element);
        // A built index has an entry for every element in the list, so a miss needs no walk.
        if (it == m_index.end()) return nullptr;
        entry = &it->second;
        // The one node holding it, unless the search starts further on.
        if (startAfter == nullptr && entry->count == 1 && entry->node != nullptr) return entry->node;
    }
    Node* node = startAfter == nullptr ? m_pHead : N(startAfter)->pNext;
    for (; node != nullptr; node = node->pNext) {
        if (node->data != element) continue;
        // The count fell back to one while no node was named; remember this one so the next search
        // needs no walk.
        if (entry != nullptr && startAfter == nullptr && entry->count == 1) entry->node = node;
        return node;
    }
    return nullptr;
}

POSITION CObList::FindIndex(int index) const
{
    if (index < 0 || index >= m_nCount) return nullptr;
    Node* node = m_pHead;
    while (index-- > 0) node = node->pNext;
    return node;
}

void CObList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(m_nCount));
        for (Node* node = m_pHead; node != nullptr; node = node->pNext) ar.WriteObject(node->data);
        return;
    }
    DWORD count = ar.ReadCount();
    // Every element takes at least its two-byte tag.
    ar.CheckCount(count, 2);
    for (DWORD i = 0; i < count; ++i) AddTail(ar.ReadObject(m_pElementClass));
}
