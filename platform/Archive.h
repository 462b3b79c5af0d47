#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AddressMap.h"
#include "Object.h"
#include "Types.h"

class CFile;

// Reads or writes objects in the persistent-object format of the document,
// clipboard and undo streams: little-endian values, 16-bit counts with a
// 32-bit escape, length-prefixed byte strings, and object records that start
// with a class tag or a reference to a class or object met before.
//
// Typed reads throw CArchiveException(endOfFile) when the data runs out; the
// raw Read returns the count it got. Anything that sizes memory from a count
// read from the stream checks the count against the remaining bytes first.
class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    // Writes what is buffered to the file.
    void Flush();
    // Flushes; the archive is then unusable.
    void Close();

    // Raw block transfer. Read returns the number of bytes read (short at the end).
    std::size_t Read(void* buffer, std::size_t count);
    // Small blocks go straight into the buffer: records are written a few
    // bytes at a time.
    void Write(const void* buffer, std::size_t count)
    {
        if (!m_loading && count != 0 && count < kBufferSize - m_bufferPos) {
            std::memcpy(m_buffer.data() + m_bufferPos, buffer, count);
            m_bufferPos += count;
            return;
        }
        WriteBlock(buffer, count);
    }

    // Reads exactly count bytes or throws endOfFile. Small reads come
    // straight from the buffer.
    void ReadExact(void* buffer, std::size_t count)
    {
        if (m_loading && count != 0 && count <= m_bufferEnd - m_bufferPos) {
            std::memcpy(buffer, m_buffer.data() + m_bufferPos, count);
            m_bufferPos += count;
            return;
        }
        ReadBlock(buffer, count);
    }

    // Bytes that can still be read. The file is asked once; after that the
    // archive counts what it reads itself, so checking the counts of many
    // records costs no call to the system. (Like the archive's buffer, this
    // relies on nobody else moving the file while the archive reads it.)
    std::uint64_t GetRemaining() const;
    // Throws CArchiveException(endOfFile) unless `bytes` more can be read.
    void CheckRemaining(std::uint64_t bytes) const;
    // Checks that count elements of elementSize bytes each can still be read.
    void CheckCount(std::uint64_t count, std::uint64_t elementSize) const;

    CArchive& operator<<(BYTE v) { return WriteLE(v); }
    CArchive& operator<<(WORD v) { return WriteLE(v); }
    CArchive& operator<<(DWORD v) { return WriteLE(v); }
    CArchive& operator<<(std::int16_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int32_t v) { return WriteLE(v); }
    CArchive& operator<<(std::int64_t v) { return WriteLE(v); }
    CArchive& operator<<(std::uint64_t v) { return WriteLE(v); }
    CArchive& operator<<(float v) { return WriteLE(v); }
    CArchive& operator<<(double v) { return WriteLE(v); }
    CArchive& operator<<(char v) { return WriteLE(static_cast<BYTE>(v)); }
    CArchive& operator<<(const std::string& s);
    CArchive& operator<<(const char* s) { return *this << std::string(s); }

    CArchive& operator>>(BYTE& v) { return ReadLE(v); }
    CArchive& operator>>(WORD& v) { return ReadLE(v); }
    CArchive& operator>>(DWORD& v) { return ReadLE(v); }
    CArchive& operator>>(std::int16_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int32_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::int64_t& v) { return ReadLE(v); }
    CArchive& operator>>(std::uint64_t& v) { return ReadLE(v); }
    CArchive& operator>>(float& v) { return ReadLE(v); }
    CArchive& operator>>(double& v) { return ReadLE(v); }
    CArchive& operator>>(char& v);
    CArchive& operator>>(std::string& s);

    // 16-bit count, or 0xFFFF followed by a 32-bit count.
    void WriteCount(DWORD count);
    DWORD ReadCount();

    // Object records. Writing null writes the null tag; writing an object met
    // before writes a back-reference.
    void WriteObject(const CObject* obj);
    // Reads an object record. The class must be registered and derived from
    // `requested` (null: any class); otherwise badClass. A back-reference to
    // an index never assigned raises badIndex. A newly created object belongs
    // to the caller; if its Serialize throws, it is deleted here.
    CObject* ReadObject(const CRuntimeClass* requested);
    template <class T>
    T* ReadObjectOf()
    {
        return static_cast<T*>(ReadObject(T::GetThisClass()));
    }

    void WriteClass(const CRuntimeClass* cls);
    // Reads a class tag (a new class or a class reference); `schema` gets the
    // stored schema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr);
    // Writes the class when storing, reads and checks it when loading.
    void SerializeClass(const CRuntimeClass* cls);

    // The stored schema of the object being read (once; then (UINT)-1).
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_objectSchema = schema; }

    std::string m_strFileName;

private:
    // Large enough that a document of many megabytes takes few calls to the
    // system either way.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr WORD kNullTag = 0;
    static constexpr WORD kNewClassTag = 0xFFFF;
    static constexpr WORD kClassTag = 0x8000;
    static constexpr DWORD kBigClassTag = 0x80000000u;
    static constexpr WORD kBigObjectTag = 0x7FFF;
    static constexpr std::size_t kMaxClassNameLength = 64;

    struct LoadEntry {
        const CRuntimeClass* cls = nullptr;  // set for class entries
        CObject* obj = nullptr;              // set for object entries
        UINT schema = 0;
        bool dead = false;                   // an object whose reading failed
    };

    template <class T>
    CArchive& WriteLE(T v)
    {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));  // the program only runs on little-endian machines
        Write(b, sizeof(T));
        return *this;
    }
    template <class T>
    CArchive& ReadLE(T& v)
    {
        unsigned char b[sizeof(T)];
        ReadExact(b, sizeof(T));
        std::memcpy(&v, b, sizeof(T));
        return *this;
    }

    void RequireLoading() const;
    void RequireStoring() const;
    // Write and ReadExact past the buffer.
    void WriteBlock(const void* buffer, std::size_t count);
    void ReadBlock(void* buffer, std::size_t count);
    // Counts n bytes read from the file.
    void CountFileRead(std::size_t n);
    std::size_t ReadStringLength(bool& unicode);
    DWORD ReadTag(WORD& rawTag);
    const CRuntimeClass* LoadNewClass(UINT& schema);
    void StoreIndexedTag(DWORD index, bool isClass);
    DWORD NextMapIndex();

    CFile* m_file;
    bool m_loading;
    bool m_closed = false;
    std::vector<BYTE> m_buffer;  // write buffer when storing, read buffer when loading
    std::size_t m_bufferPos = 0;
    std::size_t m_bufferEnd = 0;
    // Loading: the file's bytes beyond what the archive has read from it,
    // once known (-1 before the first GetRemaining).
    mutable std::int64_t m_fileRemaining = -1;
    UINT m_objectSchema = static_cast<UINT>(-1);

    // Storing: object and class addresses to their index (from 1).
    CAddressMap m_storeMap;
    // Loading: index 0 is the null entry.
    std::vector<LoadEntry> m_loadArray;
    DWORD m_mapCount = 1;
};

// Convenience operators for object records.
inline CArchive& operator<<(CArchive& ar, const CObject* obj)
{
    ar.WriteObject(obj);
    return ar;
}
