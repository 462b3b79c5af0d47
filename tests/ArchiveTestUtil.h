#pragma once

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
