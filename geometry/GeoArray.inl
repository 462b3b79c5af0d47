// Template definitions of GeoArray.h.
#include <new>

#include "platform/Exception.h"

template <class F>
BOOL ReportingMemoryFailure(F body)
{
    try {
        body();
        return TRUE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    } catch (const CMemoryException&) {
        ReportCurrentException();
    }
    return FALSE;
}

template <class T, class ARG>
BOOL TArray<T, ARG>::CopyFrom(const TArray& other)
{
    if (&other == this) return TRUE;
    return ReportingMemoryFailure([&] {
        this->Copy(other);
        m_nRows = other.m_nRows;
        m_nCols = other.m_nCols;
    });
}

template <class S, class V>
BOOL TVArray<S, V>::Add(S x, S y, S z)
{
    return ReportingMemoryFailure([&] { CArray<V>::Add(V(x, y, z)); });
}

template <class S, class V>
BOOL TVArray<S, V>::SetSizeChecked(int n)
{
    return ReportingMemoryFailure([&] { this->SetSize(n); });
}

template <class S, class V>
BOOL TVArray<S, V>::CopyFrom(const TVArray& other)
{
    if (&other == this) return TRUE;
    return ReportingMemoryFailure([&] { this->Copy(other); });
}

template <class T>
BOOL TPArray<T>::Add(T* entity)
{
    return ReportingMemoryFailure([&] { CTypedPtrArray<T>::Add(entity); });
}
