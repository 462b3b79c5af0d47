#pragma once

#include <functional>
#include <vector>

#include "platform/Archive.h"
#include "platform/File.h"

// Writes an object's own record (no class tag) into bytes.
inline std::vector<BYTE> StoreRecord(CObject& obj)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
    return file.Detach();
}

// Reads an object's own record from bytes.
inline void LoadRecord(CObject& obj, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
}

// Writes whatever `write` puts into a storing archive.
inline std::vector<BYTE> StoreWith(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// Hands a loading archive over bytes to `read`.
template <class F>
void LoadWith(const std::vector<BYTE>& bytes, F read)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    read(ar);
}
