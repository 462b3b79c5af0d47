/*
 * Turns values, strings, classes and object graphs into bytes on a CFile and back, through one
 * buffer that serves either writing or reading, as fixed at construction. Small transfers go
 * through the buffer; blocks of kBufferSize or more bypass it. Classes and objects share one
 * numbering that starts at 1: storing assigns a number when a record is first written, loading
 * when it is first read, so both sides must meet the records in the same order for back-references
 * to match. A failed last flush is reported only if Close() is called before destruction.
 */
#include "Archive.h"

#include <algorithm>
#include <memory>

#include "CodePage.h"
#include "Exception.h"
#include "File.h"

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_loading((mode & load) != 0)
{
    m_buffer.resize(kBufferSize);
    if (m_file) m_strFileName = m_file->GetFilePath();
    m_loadArray.emplace_back();  // index 0: null
}

CArchive::~CArchive()
{
    if (!m_closed && !m_loading) {
        try {
            Flush();
        } catch (...) {
            // A failed flush in a destructor cannot be reported; Close() reports it.
        }
    }
}

void CArchive::Flush()
{
    if (m_loading) return;
    if (m_bufferPos > 0) {
        // The position is reset before the write, so if Write throws, a later Flush() from Close()
        // or the destructor does not send the same bytes again.
        std::size_t n = m_bufferPos;
        m_bufferPos = 0;
        m_file->Write(m_buffer.data(), n);
    }
}

void CArchive::Close()
{
    if (m_closed) return;
    Flush();
    // If 100 bytes of a 65536-byte fill were used, the file moves back by 65436.
    if (m_loading && m_bufferPos < m_bufferEnd) {
        // Give back what was read ahead so the file position matches the archive.
        m_file->Seek(-static_cast<std::int64_t>(m_bufferEnd - m_bufferPos), CFile::current);
        m_bufferPos = m_bufferEnd = 0;
    }
    m_fileRemaining = -1;
    m_closed = true;
}

void CArchive::RequireLoading() const
{
    if (!m_loading) throw CArchiveException(CArchiveException::writeOnly, m_strFileName);
}

void CArchive::RequireStoring() const
{
    if (m_loading) throw CArchiveException(CArchiveException::readOnly, m_strFileName);
}

std::size_t CArchive::Read(void* buffer, std::size_t count)
{
    RequireLoading();
    if (count == 0) return 0;
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (m_bufferPos < m_bufferEnd) {
            std::size_t n = std::min(count - done, m_bufferEnd - m_bufferPos);
            std::memcpy(out + done, m_buffer.data() + m_bufferPos, n);
            m_bufferPos += n;
            done += n;
            continue;
        }
        std::size_t want = count - done;
        // The buffer is drained here, so a large remainder is read straight into the caller's
        // memory. One file read is made, and whatever it returns ends the loop.
        if (want >= kBufferSize) {
            std::size_t n = m_file->Read(out + done, want);
            CountFileRead(n);
            done += n;
            break;
        }
        m_bufferPos = 0;
        m_bufferEnd = m_file->Read(m_buffer.data(), kBufferSize);
        CountFileRead(m_bufferEnd);
        if (m_bufferEnd == 0) break;
    }
    return done;
}

void CArchive::ReadBlock(void* buffer, std::size_t count)
{
    if (Read(buffer, count) != count) throw CArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::WriteBlock(const void* buffer, std::size_t count)
{
    RequireStoring();
    if (count == 0) return;
    const auto* in = static_cast<const BYTE*>(buffer);
    if (count >= kBufferSize) {
        // Buffered bytes were written earlier by the caller, so they must reach the file before
        // this block.
        Flush();
        m_file->Write(in, count);
        return;
    }
    // A block that fits exactly is still buffered: position 65000 plus 536 bytes fills all 65536
    // without a flush.
    if (m_bufferPos + count > kBufferSize) Flush();
    std::memcpy(m_buffer.data() + m_bufferPos, in, count);
    m_bufferPos += count;
}

std::uint64_t CArchive::GetRemaining() const
{
    if (!m_loading) return 0;
    if (m_fileRemaining < 0) m_fileRemaining = static_cast<std::int64_t>(m_file->GetRemaining());
    return (m_bufferEnd - m_bufferPos) + static_cast<std::uint64_t>(m_fileRemaining);
}

void CArchive::CountFileRead(std::size_t n)
{
    // Until GetRemaining() has asked the file there is no total to reduce. The result below stops
    // at 0 because a negative value means "not asked yet".
    if (m_fileRemaining < 0) return;
    // A file that grows while it is read ends, for the counts, where it ended
    // when first asked.
    m_fileRemaining = static_cast<std::uint64_t>(m_fileRemaining) > n ? m_fileRemaining - static_cast<std::int64_t>(n) : 0;
}

void CArchive::CheckRemaining(std::uint64_t bytes) const
{
    if (bytes > GetRemaining()) throw CArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::CheckCount(std::uint64_t count, std::uint64_t elementSize) const
{
    // Dividing avoids the overflow that count * elementSize could have. With 10 bytes left and
    // 4-byte elements the limit is 2, so a count of 3 throws.
    if (elementSize != 0 && count > GetRemaining() / elementSize)
        throw CArchiveException(CArchiveException::endOfFile, m_strFileName);
}

CArchive& CArchive::operator>>(char& v)
{
    BYTE b;
    *this >> b;
    v = static_cast<char>(b);
    return *this;
}

CArchive& CArchive::operator<<(const std::string& s)
{
    std::size_t len = s.size();
    // Lengths up to 254 take one byte, and 300 becomes 0xFF, then 0x012C. The 16-bit form stops
    // below 0xFFFE because ReadStringLength() takes 0xFFFE as the UTF-16 mark and 0xFFFF as the
    // escape to 32 bits.
    if (len < 255) {
        *this << static_cast<BYTE>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(len);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(len);
    }
    Write(s.data(), len);
    return *this;
}

std::size_t CArchive::ReadStringLength(bool& unicode)
{
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
        // A UTF-16 string follows with its own length prefix.
        unicode = true;
        // The second prefix counts UTF-16 units, not bytes, and the flag stays set for the caller,
        // which doubles the length.
        return ReadStringLength(unicode);
    }
    if (w < 0xFFFF) return w;
    DWORD d;
    *this >> d;
    if (d == 0xFFFFFFFFu) {
        std::uint64_t q;
        *this >> q;
        return static_cast<std::size_t>(q);
    }
    return d;
}

CArchive& CArchive::operator>>(std::string& s)
{
    bool unicode = false;
    std::size_t len = ReadStringLength(unicode);
    std::uint64_t bytes = unicode ? static_cast<std::uint64_t>(len) * 2 : len;
    CheckRemaining(bytes);
    if (!unicode) {
        // Reading into a temporary leaves s unchanged when ReadExact() throws.
        std::string tmp(len, '\0');
        ReadExact(tmp.data(), len);
        s.swap(tmp);
    } else {
        std::u16string wide(len, u'\0');
        ReadExact(wide.data(), len * 2);
        s = Utf16ToAnsi(wide);
    }
    return *this;
}

void CArchive::WriteCount(DWORD count)
{
    // 65535 itself needs the long form, since 0xFFFF is the escape: 70000 is written as 0xFFFF,
    // then 0x00011170.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

DWORD CArchive::NextMapIndex()
{
    // The limit keeps each index below kBigClassTag, the bit that marks a class reference in a
    // 32-bit tag.
    if (m_mapCount >= 0x7FFFFFFEu) throw CArchiveException(CArchiveException::badIndex, m_strFileName);
    return m_mapCount++;
}

void CArchive::StoreIndexedTag(DWORD index, bool isClass)
{
    // Index 0x7FFF can't use the short form: as an object it would equal kBigObjectTag, and with
    // kClassTag added it would equal kNewClassTag.
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    RequireStoring();
    if (const DWORD index = m_storeMap.Find(cls)) {
        StoreIndexedTag(index, true);
        return;
    }
    std::string name = cls->m_lpszClassName;
    *this << kNewClassTag << static_cast<WORD>(cls->GetSchema()) << static_cast<WORD>(name.size());
    Write(name.data(), name.size());
    m_storeMap.Insert(cls, NextMapIndex());
}

void CArchive::WriteObject(const CObject* obj)
{
    RequireStoring();
    if (obj == nullptr) {
        *this << kNullTag;
        return;
    }
    if (const DWORD index = m_storeMap.Find(obj)) {
        StoreIndexedTag(index, false);
        return;
    }
    WriteClass(obj->GetRuntimeClass());
    // The number is assigned before Serialize(), so an object that refers back to itself, directly
    // or through others, gets a back-reference instead of endless recursion. In a new archive the
    // first object's class gets 1 and the object 2; a second object of that class writes 0x8001
    // and gets 3.
    m_storeMap.Insert(obj, NextMapIndex());
    const_cast<CObject*>(obj)->Serialize(*this);
}

DWORD CArchive::ReadTag(WORD& rawTag)
{
    *this >> rawTag;
    if (rawTag == kBigObjectTag) {
        DWORD big;
        *this >> big;
        return big;
    }
    // Moves the class bit from bit 15 to bit 31, so short and long tags look alike to the callers:
    // 0x8005 becomes 0x80000005. A new-class tag also comes out with the class bit set, which is
    // why callers test rawTag for kNewClassTag first.
    return (static_cast<DWORD>(rawTag & kClassTag) << 16) | (rawTag & ~kClassTag & 0xFFFFu);
}

const CRuntimeClass* CArchive::LoadNewClass(UINT& schema)
{
    WORD storedSchema, nameLength;
    *this >> storedSchema >> nameLength;
    // The length is checked before it sizes the string; names of 64 characters or more are
    // refused.
    if (nameLength >= kMaxClassNameLength) throw CArchiveException(CArchiveException::badClass, m_strFileName);
    std::string name(nameLength, '\0');
    ReadExact(name.data(), nameLength);
    const CRuntimeClass* cls = CRuntimeClass::FromName(name);
    if (cls == nullptr) throw CArchiveException(CArchiveException::badClass, m_strFileName);
    // A versionable class accepts a different stored schema and can learn it from
    // GetObjectSchema(); other classes need an exact match.
    if (!cls->IsVersionable() && storedSchema != cls->GetSchema())
        throw CArchiveException(CArchiveException::badSchema, m_strFileName);
    schema = storedSchema;
    LoadEntry entry;
    entry.cls = cls;
    entry.schema = storedSchema;
    DWORD index = NextMapIndex();
    // An entry's position in the array must equal its index, because back-references look it up by
    // position.
    if (m_loadArray.size() != index) m_loadArray.resize(index);
    m_loadArray.push_back(entry);
    return cls;
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schemaOut)
{
    RequireLoading();
    WORD raw;
    DWORD tag = ReadTag(raw);
    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    if (raw == kNewClassTag) {
        cls = LoadNewClass(schema);
    } else if (tag & kBigClassTag) {
        DWORD index = tag & ~kBigClassTag;
        // Object entries have a null cls, so a class reference that points at an object is refused
        // here, as is index 0.
        if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].cls == nullptr)
            throw CArchiveException(CArchiveException::badIndex, m_strFileName);
        cls = m_loadArray[index].cls;
        schema = m_loadArray[index].schema;
    } else {
        throw CArchiveException(CArchiveException::badIndex, m_strFileName);
    }
    if (requested && !cls->IsDerivedFrom(requested))
        throw CArchiveException(CArchiveException::badClass, m_strFileName);
    if (schemaOut) *schemaOut = schema;
    return cls;
}

void CArchive::SerializeClass(const CRuntimeClass* cls)
{
    if (IsStoring()) {
        WriteClass(cls);
    } else {
        UINT schema = 0;
        ReadClass(cls, &schema);
        m_objectSchema = schema;
    }
}

UINT CArchive::GetObjectSchema()
{
    UINT schema = m_objectSchema;
    // Resetting makes the schema readable once; a second call gets (UINT)-1.
    m_objectSchema = static_cast<UINT>(-1);
    return schema;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    RequireLoading();
    WORD raw;
    DWORD tag = ReadTag(raw);
    if (raw != kNewClassTag && !(tag & kBigClassTag)) {
        // Null or a back-reference to an object read before.
        if (tag == kNullTag) return nullptr;
        if (tag >= m_loadArray.size()) throw CArchiveException(CArchiveException::badIndex, m_strFileName);
        const LoadEntry& entry = m_loadArray[tag];
        if (entry.dead) throw CArchiveException(CArchiveException::badIndex, m_strFileName);
        if (entry.obj == nullptr) throw CArchiveException(CArchiveException::badClass, m_strFileName);
        if (requested && !entry.obj->IsKindOf(requested))
            throw CArchiveException(CArchiveException::badClass, m_strFileName);
        // This is the same pointer that the first read of the object returned, so the caller must
        // not treat it as a second object to delete.
        return entry.obj;
    }

    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    if (raw == kNewClassTag) {
        cls = LoadNewClass(schema);
    } else {
        DWORD index = tag & ~kBigClassTag;
        if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].cls == nullptr)
            throw CArchiveException(CArchiveException::badIndex, m_strFileName);
        cls = m_loadArray[index].cls;
        schema = m_loadArray[index].schema;
    }
    if (requested && !cls->IsDerivedFrom(requested))
        throw CArchiveException(CArchiveException::badClass, m_strFileName);
    if (!cls->IsSerializable()) throw CArchiveException(CArchiveException::badClass, m_strFileName);

    // The unique_ptr owns the object until Serialize() succeeds, so an exception on the way
    // deletes it.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    DWORD index = NextMapIndex();
    if (m_loadArray.size() != index) m_loadArray.resize(index);
    LoadEntry entry;
    entry.obj = obj.get();
    // The entry is added before Serialize() so that records nested inside can refer back to this
    // object, and so that its number precedes theirs, as in WriteObject().
    m_loadArray.push_back(entry);

    UINT savedSchema = m_objectSchema;
    m_objectSchema = schema;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // The object is about to be deleted, so its entry is marked dead and later references to
        // it raise badIndex. The entry is reached by index because nested reads may have
        // reallocated the array.
        m_loadArray[index].obj = nullptr;
        m_loadArray[index].dead = true;
        m_objectSchema = savedSchema;
        throw;
    }
    // Nested objects replace m_objectSchema, so the outer object's value is put back for it to
    // read after its members.
    m_objectSchema = savedSchema;
    return obj.release();
}
