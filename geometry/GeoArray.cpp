/*
 * Reads and writes the matrix and vertex arrays of the entities in their binary archive form. Both
 * loaders take the dimensions or count first, reject negative values, have the archive check that
 * enough data remains, and only then size the array and fill it.
 */
#include "GeoArray.h"

#include <cstring>

#include "platform/Archive.h"

void SerializeMatrix(CGeoMatrix& m, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m.GetRows()) << static_cast<std::int32_t>(m.GetCols());
        for (int i = 0; i < m.GetRows() * m.GetCols(); ++i) ar << m[i];
        return;
    }
    unsigned char block[8];
    if (ar.Read(block, sizeof block) != sizeof block) ThrowArchiveException(CArchiveException::endOfFile);
    std::int32_t rows = 0, cols = 0;
    std::memcpy(&rows, block, 4);
    std::memcpy(&cols, block + 4, 4);
    // Multiplied in 64 bits so that 65536 x 65536 gives 4294967296 and is refused, where a 32-bit
    // product would wrap to 0.
    const long long count = static_cast<long long>(rows) * cols;
    if (rows < 0 || cols < 0 || count > 0x7FFFFFFF) ThrowArchiveException(CArchiveException::badIndex);
    // Nothing is sized from the file before the data is known to be there.
    ar.CheckCount(static_cast<std::uint64_t>(count), 8);
    m.SetDimensions(rows, cols);
    for (int i = 0; i < rows * cols; ++i) ar >> m[i];
}

template <>
void TVArray<double, CVector>::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetSize());
        for (const CVector& v : *this) ar << v.x << v.y << v.z;
        return;
    }
    std::int32_t count = 0;
    ar >> count;
    if (count < 0) ThrowArchiveException(CArchiveException::badIndex);
    // Each vertex takes 24 bytes, three doubles of 8.
    ar.CheckCount(static_cast<std::uint64_t>(count), 24);
    SetSize(count);
    for (CVector& v : *this) {
        unsigned char block[24] = {};
        ar.Read(block, sizeof block);
        std::memcpy(&v.x, block, 8);
        std::memcpy(&v.y, block + 8, 8);
        std::memcpy(&v.z, block + 16, 8);
    }
}
