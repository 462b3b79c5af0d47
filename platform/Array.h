/*
 * Wraps std::vector in an array class with int indexes and sizes, where element access by index
 * goes through one range check that throws. Callers can also reach the storage directly through
 * GetData(), the iterators or Vector(), and there no index is checked. Pointers, references and
 * iterators into the array follow the vector's rules, so growing it may invalidate them.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "Exception.h"
#include "Object.h"

// A growable array of values. Growing fills the new elements with
// value-initialised (zero) elements. Indexing outside the array raises the
// invalid-argument exception instead of reading stray memory.
template <class T>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(CArray&&) noexcept = default;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop from 0 up to and including this bound does not run.
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_data.empty(); }

    void SetSize(int n)
    {
        if (n < 0) ThrowInvalidArgException();
        m_data.resize(static_cast<std::size_t>(n));
    }
    // Pointer elements are dropped without deleting what they point to.
    void RemoveAll() { m_data.clear(); }

    const T& GetAt(int i) const { return m_data[Check(i)]; }
    T& ElementAt(int i) { return m_data[Check(i)]; }
    void SetAt(int i, const T& v) { m_data[Check(i)] = v; }
    const T& operator[](int i) const { return GetAt(i); }
    T& operator[](int i) { return ElementAt(i); }
    void SetAtGrow(int i, const T& v)
    {
        if (i < 0) ThrowInvalidArgException();
        if (i >= GetSize()) SetSize(i + 1);
        m_data[static_cast<std::size_t>(i)] = v;
    }

    const T* GetData() const { return m_data.data(); }
    T* GetData() { return m_data.data(); }

    int Add(const T& v)
    {
        m_data.push_back(v);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element, which is the old size.
    int Append(const CArray& other)
    {
        int old = GetSize();
        m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
        return old;
    }
    void Copy(const CArray& other) { m_data = other.m_data; }
    void InsertAt(int i, const T& v, int count = 1)
    {
        if (i < 0 || count < 0) ThrowInvalidArgException();
        // Inserting past the end first fills the gap: at index 5 in an array of 3, elements 3 and
        // 4 become zero values and v lands at 5.
        if (i > GetSize()) SetSize(i);
        m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), v);
    }
    void RemoveAt(int i, int count = 1)
    {
        // The sum is made in long long so that a large i plus a large count can't overflow int and
        // pass the test.
        if (i < 0 || count < 0 || i + static_cast<long long>(count) > GetSize()) ThrowInvalidArgException();
        m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
    }

    typename std::vector<T>::iterator begin() { return m_data.begin(); }
    typename std::vector<T>::iterator end() { return m_data.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_data.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_data.end(); }

    std::vector<T>& Vector() { return m_data; }
    const std::vector<T>& Vector() const { return m_data; }

private:
    std::size_t Check(int i) const
    {
        // The sign is tested before the cast, which would turn -1 into a huge index.
        if (i < 0 || i >= GetSize()) ThrowInvalidArgException();
        return static_cast<std::size_t>(i);
    }

    std::vector<T> m_data;
};

// An array of pointers. It does not own the pointees; classes that own their
// members delete them themselves.
template <class T>
class CTypedPtrArray : public CArray<T*> {
};
