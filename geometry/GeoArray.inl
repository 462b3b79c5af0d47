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

template <class T, class ARG>
CVector TArray<T, ARG>::TransformPoint(const CVector& p) const
    requires std::is_same_v<T, double>
{
    if (m_nRows < 3 || m_nCols < 4) ThrowInvalidArgException();
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}
