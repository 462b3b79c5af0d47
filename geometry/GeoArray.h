#pragma once

#include <type_traits>

#include "GeoVector.h"
#include "platform/Array.h"
#include "platform/Types.h"

class CArchive;

// A row-major matrix of values; element (r, c) sits at index r * cols + c.
// A matrix of doubles starts as the 4 x 4 identity.
template <class T, class ARG>
class TArray : public CArray<T> {
public:
    TArray()
    {
        if constexpr (std::is_same_v<T, double>) SetDimensions(4, 4);
    }
    TArray(const TArray&) = default;
    TArray& operator=(const TArray&) = default;

    int GetRows() const { return m_nRows; }
    int GetCols() const { return m_nCols; }

    // rows x cols elements, zero, with 1 on the diagonal of a square matrix.
    void SetDimensions(int rows, int cols)
    {
        this->RemoveAll();
        this->SetSize(rows * cols);
        m_nRows = rows;
        m_nCols = cols;
        if (rows == cols)
            for (int i = 0; i < rows; ++i) this->ElementAt(i * cols + i) = T(1);
    }
    T& At(int r, int c) { return this->ElementAt(r * m_nCols + c); }
    const T& At(int r, int c) const { return this->GetAt(r * m_nCols + c); }

    void Fill(ARG value)
    {
        for (int i = 0; i < m_nRows * m_nCols; ++i) this->ElementAt(i) = value;
    }
    // Same size and elements as the other; FALSE after a reported memory failure.
    BOOL CopyFrom(const TArray& other);
    // p mapped through rows 0 to 2 of the matrix (row 3 is not used). A
    // matrix of fewer than 3 rows or 4 columns is an invalid argument.
    CVector TransformPoint(const CVector& p) const
        requires std::is_same_v<T, double>;

protected:
    int m_nRows = 0;
    int m_nCols = 0;
};

// The transform matrix of the entities.
using CGeoMatrix = TArray<double, double>;

// Archive form: rows and cols as one 8-byte block, then the doubles row by row.
void SerializeMatrix(CGeoMatrix& m, CArchive& ar);

// The vertex array of an entity polyline.
template <class S, class V>
class TVArray : public TArray<V, V> {
public:
    // Appends a vertex; FALSE after a reported memory failure.
    BOOL Add(S x, S y, S z);
    BOOL SetSizeChecked(int n);
    // Copying an array onto itself does nothing.
    BOOL CopyFrom(const TVArray& other);
    // Archive form: the count, then x, y and z of each vertex.
    void Serialize(CArchive& ar) override;
};

template <>
void TVArray<double, CVector>::Serialize(CArchive& ar);

using CGeoVertices = TVArray<double, CVector>;

// An array that owns the entities it points to.
template <class T>
class TPArray : public CTypedPtrArray<T> {
public:
    TPArray() = default;
    TPArray(const TPArray&) = delete;
    TPArray& operator=(const TPArray&) = delete;
    ~TPArray() override { RemoveAll(); }

    // Deletes every entity and empties the array.
    void RemoveAll()
    {
        for (T* p : *this) delete p;
        CTypedPtrArray<T>::RemoveAll();
    }
    // Appends; on a memory failure the failure is reported, FALSE returned
    // and the entity stays the caller's.
    BOOL Add(T* entity);
};

// Runs `body`; a memory failure is reported with the standard message and
// turns into FALSE.
template <class F>
BOOL ReportingMemoryFailure(F body);

#include "GeoArray.inl"
