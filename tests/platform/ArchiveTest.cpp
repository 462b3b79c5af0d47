/*
 * Checks the binary archive format by storing objects and values, comparing exact bytes and
 * loading them back. Small serializable classes, registered with different schemas, supply the
 * objects, and hand-written byte arrays supply the damaged input. Most cases run in memory through
 * StoreWith and LoadWith, while two use a real file, where the writing archive must be closed
 * before the file is read. The closing test covers the address map and set, which look things up
 * by pointer.
 */
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/AddressMap.h"
#include "platform/Archive.h"
#include "tests/ArchiveTestUtil.h"
#include "tests/TempFolder.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// Holds a number, a text and a pointer to another object, which is enough to build shared and
// circular references. Storing and loading must handle the fields in the same order, because the
// format has no field names.
class CTestShape : public CObject {
    DECLARE_SERIAL(CTestShape)
public:
    int value = 0;
    std::string name;
    CObject* link = nullptr;  // not owned
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The cast fixes the stored width at four bytes, whatever the size of int.
            ar << static_cast<std::int32_t>(value) << name;
            ar.WriteObject(link);
        } else {
            std::int32_t v;
            ar >> v >> name;
            value = v;
            // A null class accepts an object of any registered class, so a link may point to a
            // shape or a dot.
            link = ar.ReadObject(nullptr);
        }
    }
};
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

class CTestDot : public CObject {
    DECLARE_SERIAL(CTestDot)
public:
    double x = 0;
    // Filled only while loading, so a test can see which schema number the archive read from the
    // file.
    UINT loadedSchema = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << x;
        } else {
            loadedSchema = ar.GetObjectSchema();
            ar >> x;
        }
    }
};
// The flag is combined with the number 2, but only the number reaches the reader: GetObjectSchema
// gives 2.
IMPLEMENT_SERIAL(CTestDot, CObject, VERSIONABLE_SCHEMA | 2)

class COther : public CObject {
    DECLARE_SERIAL(COther)
};
// Registered but unrelated to the other two classes, so it can stand for a valid object of the
// wrong type.
IMPLEMENT_SERIAL(COther, CObject, 0)


int ArchiveCause(const std::vector<BYTE>& bytes, const CRuntimeClass* requested = nullptr)
{
    // Returns the cause of the archive exception, or -1 when the read succeeds. A successfully
    // read object is deleted at once, but not what it links to.
    try {
        LoadWith(bytes, [&](CArchive& ar) { delete ar.ReadObject(requested); });
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

}  // namespace

TEST(Archive, ObjectsOfTwoClassesWrittenTwiceResolveReferences)
{
    CTestShape a, b;
    CTestDot d1, d2;
    // The links make a lead to d1 and b lead back to a. Writing a therefore also writes d1, and
    // the later explicit write of d1 becomes a mere reference.
    a.value = 1; a.name = "first"; a.link = &d1;
    b.value = 2; b.name = "second"; b.link = &a;  // back-reference to a
    d1.x = 1.5; d2.x = -2.25;
    auto bytes = StoreWith([&](CArchive& ar) {
        ar.WriteObject(&a);
        ar.WriteObject(&b);
        ar.WriteObject(&d2);
        ar.WriteObject(&d1);  // written before, inside a
        ar.WriteObject(nullptr);
    });

    // a: new class CTestShape (index 1), object a (2), its link: new class
    // CTestDot (3), object d1 (4).
    const std::vector<BYTE> head = {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'T', 'e', 's', 't', 'S', 'h', 'a', 'p', 'e'};
    // The tag 0xFFFF announces a new class. Then come schema 1, the name length 10 (0x0A) and the
    // ten letters, with the numbers in little-endian order.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + head.size()), head);
    // The last records: d1 as object reference 4, then the null tag.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 4, bytes.end()), (std::vector<BYTE>{0x04, 0x00, 0x00, 0x00}));

    LoadWith(bytes, [](CArchive& ar) {
        std::unique_ptr<CTestShape> ra(ar.ReadObjectOf<CTestShape>());
        std::unique_ptr<CTestShape> rb(ar.ReadObjectOf<CTestShape>());
        std::unique_ptr<CTestDot> rd2(ar.ReadObjectOf<CTestDot>());
        // This stays a raw pointer because it is the same object as ra->link, which own1 takes
        // over below. A second owner would delete it twice.
        CTestDot* rd1 = ar.ReadObjectOf<CTestDot>();
        std::unique_ptr<CTestDot> own1(static_cast<CTestDot*>(ra->link));
        EXPECT_EQ(ar.ReadObject(nullptr), nullptr);
        EXPECT_EQ(ra->value, 1);
        EXPECT_EQ(ra->name, "first");
        EXPECT_EQ(rb->name, "second");
        EXPECT_EQ(rb->link, ra.get());
        EXPECT_EQ(rd1, ra->link);
        EXPECT_DOUBLE_EQ(rd1->x, 1.5);
        EXPECT_DOUBLE_EQ(rd2->x, -2.25);
        EXPECT_EQ(rd2->loadedSchema, 2u);
    });
}

TEST(Archive, StringLengthsRoundTripWithTheirPrefixes)
{
    struct Case { std::size_t length; std::vector<BYTE> prefix; };
    // Lengths up to 254 take one byte. From 255 on, 0xFF leads to a 16-bit length, and from 65534
    // on a further 0xFFFF leads to a 32-bit one. 65534 cannot use the 16-bit form, since FF FE FF
    // is the mark for UTF-16 text. As an example, 70000 is 0x11170, stored as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        std::string s(c.length, '\0');
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
        auto bytes = StoreWith([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        LoadWith(bytes, [&](CArchive& ar) {
            std::string back;
            ar >> back;
            EXPECT_EQ(back, s) << c.length;
            // Nothing left over shows that the reader used up exactly the prefix and the text.
            EXPECT_EQ(ar.GetRemaining(), 0u);
        });
    }
}

TEST(Archive, ReadsUtf16Strings)
{
    // 0xFF 0xFEFF marks a UTF-16 string, then its own length prefix.
    std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, 0x03, 'A', 0, 'b', 0, 0xE9, 0};
    LoadWith(bytes, [](CArchive& ar) {
        std::string s;
        ar >> s;
        // The length 3 counts 16-bit units, so six bytes follow it. The unit 0x00E9 comes back as
        // the single byte 0xE9.
        EXPECT_EQ(s, "Ab\xE9");
    });
}

TEST(Archive, CountsUseTheEscapeAbove0xFFFE)
{
    auto bytes = StoreWith([](CArchive& ar) {
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar.WriteCount(100000);
    });
    // Unlike string lengths, a count of 0xFFFE still fits the short form. 0xFFFF is the escape
    // itself and so needs the 32-bit form, as does 100000, which is 0x186A0 and stored as A0 86 01
    // 00.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                        0xFF, 0xFF, 0xA0, 0x86, 0x01, 0x00}));
    LoadWith(bytes, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
        EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
        EXPECT_EQ(ar.ReadCount(), 100000u);
    });
}

TEST(Archive, ShortRecordsRaiseEndOfFileButRawReadReturnsTheCount)
{
    CTestShape a;
    a.name = "abc";
    auto bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&a); });
    // Each possible cut is tried, from no bytes at all to one byte short, so a record may end
    // inside the tag, the class name or any field.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<BYTE> shortBytes(bytes.begin(), bytes.begin() + cut);
        EXPECT_EQ(ArchiveCause(shortBytes), CArchiveException::endOfFile) << "cut at " << cut;
    }
    LoadWith({1, 2, 3}, [](CArchive& ar) {
        BYTE buf[8];
        // A raw Read reports how much it got, here 3 of 8 bytes and then 0. The typed operator has
        // no way to report a partial value, so it throws.
        EXPECT_EQ(ar.Read(buf, sizeof buf), 3u);
        EXPECT_EQ(ar.Read(buf, sizeof buf), 0u);
        std::int32_t v;
        EXPECT_THROW(ar >> v, CArchiveException);
    });
}

TEST(Archive, BadClassesAndIndicesAreRefused)
{
    // The record is well formed, with schema 0 and the name length 3, but no class is registered
    // under that name.
    const std::vector<BYTE> unknownName = {0xFF, 0xFF, 0x00, 0x00, 0x03, 0x00, 'C', 'Q', 'Q'};
    EXPECT_EQ(ArchiveCause(unknownName), CArchiveException::badClass);

    // All 64 bytes of the name are present, so the refusal is about the class and not about a
    // short file.
    const std::vector<BYTE> longName = [] {
        std::vector<BYTE> b = {0xFF, 0xFF, 0x00, 0x00, 64, 0x00};
        b.insert(b.end(), 64, 'C');
        return b;
    }();
    EXPECT_EQ(ArchiveCause(longName), CArchiveException::badClass);

    // Back-reference to an object index never assigned.
    EXPECT_EQ(ArchiveCause({0x05, 0x00}), CArchiveException::badIndex);
    // Class reference to an unknown index, small and big tags.
    EXPECT_EQ(ArchiveCause({0x01, 0x80}), CArchiveException::badIndex);
    // The word 0x7FFF announces a 32-bit tag. It reads 0x80000009, where the top bit marks a class
    // reference and the rest is the unassigned index 9.
    EXPECT_EQ(ArchiveCause({0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}), CArchiveException::badIndex);

    // A registered class that is not derived from the requested base.
    COther other;
    auto otherBytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&other); });
    // The object's bytes are valid; only the requested base class makes the read fail.
    EXPECT_EQ(ArchiveCause(otherBytes, RUNTIME_CLASS(CTestShape)), CArchiveException::badClass);

    // A fixed schema that differs from the stored one.
    const std::vector<BYTE> wrongSchema = {0xFF, 0xFF, 0x05, 0x00, 0x0A, 0x00, 'C', 'T', 'e', 's', 't', 'S', 'h', 'a', 'p', 'e'};
    // The record carries schema 5 while CTestShape is registered with a plain 1.
    EXPECT_EQ(ArchiveCause(wrongSchema), CArchiveException::badSchema);

    // A reference from an object's own record to itself is resolved (index 2).
    const std::vector<BYTE> selfRef = {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'T', 'e', 's', 't', 'S', 'h', 'a', 'p', 'e',
                                       0x07, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
    // After the class header come the value 7, an empty name and the link index 2. The class took
    // index 1 and the object 2, so the object must get its index before its own fields are read.
    LoadWith(selfRef, [](CArchive& ar) {
        std::unique_ptr<CTestShape> s(ar.ReadObjectOf<CTestShape>());
        EXPECT_EQ(s->link, s.get());
        EXPECT_EQ(s->value, 7);
    });
}

TEST(Archive, BigTagsAboveTheSmallIndexRange)
{
    // 0x7FFF objects push the indices into the 32-bit tag range.
    std::vector<std::unique_ptr<CTestDot>> dots;
    // The class has index 1, so 0x8001 dots run up to index 0x8002, beyond what a 16-bit tag can
    // hold next to its class bit.
    for (int i = 0; i < 0x8001; ++i) {
        dots.push_back(std::make_unique<CTestDot>());
        dots.back()->x = i;
    }
    auto bytes = StoreWith([&](CArchive& ar) {
        for (auto& d : dots) ar.WriteObject(d.get());
        ar.WriteObject(dots.back().get());  // reference with a big object tag
    });
    // Index of the last dot: class 1, dots 2..0x8002.
    const std::vector<BYTE> tail = {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00};
    EXPECT_EQ(std::vector<BYTE>(bytes.end() - 6, bytes.end()), tail);
    LoadWith(bytes, [&](CArchive& ar) {
        std::vector<std::unique_ptr<CObject>> back;
        for (std::size_t i = 0; i < dots.size(); ++i) back.emplace_back(ar.ReadObject(RUNTIME_CLASS(CTestDot)));
        // The reference yields the object already held in back, so the result is only compared and
        // not stored with a second owner.
        EXPECT_EQ(ar.ReadObject(nullptr), back.back().get());
        EXPECT_DOUBLE_EQ(static_cast<CTestDot*>(back[1234].get())->x, 1234.0);
    });
}

TEST(Archive, HugeCountsInSmallFilesAreRefusedAtOnce)
{
    LoadWith({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, [](CArchive& ar) {
        // Reading the count succeeds with 0x7FFFFFFF although only three bytes follow. The refusal
        // comes from CheckCount, so a loader has to call it before it allocates memory for the
        // elements.
        DWORD n = ar.ReadCount();
        EXPECT_THROW(ar.CheckCount(n, 8), CArchiveException);
        try {
            ar.CheckCount(n, 8);
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        // Three bytes are left, so three one-byte elements fit and four do not. The check itself
        // uses up no bytes.
        EXPECT_NO_THROW(ar.CheckCount(3, 1));
        EXPECT_THROW(ar.CheckCount(4, 1), CArchiveException);
    });
    // A string whose length prefix exceeds the file.
    LoadWith({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}, [](CArchive& ar) {
        std::string s;
        EXPECT_THROW(ar >> s, CArchiveException);
    });
}

TEST(Archive, WorksOverAFileOnDisk)
{
    const CTempFolder folder;
    const std::string path = folder.Path("archive-test.bin");
    {
        CStdFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        std::string big(5000, 'q');
        ar << static_cast<std::int32_t>(-5) << 2.5 << big;
        // Closing flushes what the archive still buffers; the file is opened again for reading
        // only after that.
        ar.Close();
    }
    CStdFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    std::int32_t i;
    double d;
    std::string s;
    ar >> i >> d >> s;
    EXPECT_EQ(i, -5);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(s, std::string(5000, 'q'));
    EXPECT_EQ(ar.GetRemaining(), 0u);
    int err = 0;
    CStdFile missing;
    // The failed open reports an error number, which CauseFromErrno then turns into the portable
    // cause.
    EXPECT_FALSE(missing.Open(path + ".none", CFile::modeRead, &err));
    EXPECT_EQ(CFileException::CauseFromErrno(err), CFileException::fileNotFound);
}

TEST(Archive, EmptyBlockWithNullPointerWritesNothing)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // An empty vector may give a null data pointer, so a write of zero bytes has to accept one.
    // The byte after it shows that the archive is still usable.
    ar.Write(nullptr, 0);
    ar << static_cast<BYTE>(7);
    ar.Close();
    EXPECT_EQ(file.Data(), std::vector<BYTE>{7});
}

TEST(Archive, RemainingBytesAreCountedAcrossBuffersAndLargeBlocks)
{
    // Small values, blocks larger than the archive's buffer and reads that
    // straddle its end: after each the archive knows exactly what is left,
    // and a count is refused only when its elements no longer fit.
    const CTempFolder folder;
    const std::string path = folder.Path("remaining.bin");
    std::vector<BYTE> block(200000);
    // The pattern runs through all 256 byte values before it repeats, so lost or shifted bytes
    // show up in the comparison.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
    {
        CStdFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        for (int i = 0; i < 30000; ++i) ar << static_cast<std::int32_t>(i);
        ar.Write(block.data(), block.size());
        for (int i = 0; i < 1000; ++i) ar << static_cast<std::int16_t>(i);
        ar.Close();
    }
    // 120000 + 200000 + 2000 gives 322000 bytes.
    const std::uint64_t total = 30000 * 4 + block.size() + 1000 * 2;
    CStdFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    CArchive ar(&f, CArchive::load);
    std::uint64_t consumed = 0;
    EXPECT_EQ(ar.GetRemaining(), total);
    for (int i = 0; i < 30000; ++i) {
        std::int32_t v = 0;
        ar >> v;
        consumed += 4;
        ASSERT_EQ(v, i);
        // Checking after every 997 values, or 3988 bytes, puts the checks at varying places
        // relative to the archive's buffer.
        if (i % 997 == 0) {
            ASSERT_EQ(ar.GetRemaining(), total - consumed) << i;
        }
    }
    std::vector<BYTE> back(block.size());
    ar.ReadExact(back.data(), back.size());
    consumed += back.size();
    EXPECT_EQ(back, block);
    EXPECT_EQ(ar.GetRemaining(), total - consumed);
    // 2000 bytes are left at this point: 1000 elements of two bytes fit exactly, while 1001 would
    // need 2002.
    EXPECT_NO_THROW(ar.CheckCount(1000, 2));
    EXPECT_THROW(ar.CheckCount(1001, 2), CArchiveException);
    for (int i = 0; i < 1000; ++i) {
        std::int16_t v = 0;
        ar >> v;
        ASSERT_EQ(v, i);
    }
    EXPECT_EQ(ar.GetRemaining(), 0u);
    std::int16_t past = 0;
    EXPECT_THROW(ar >> past, CArchiveException);
    ar.Close();
}

TEST(AddressMap, FindsWhatWasInsertedAndKeepsTheFirstValue)
{
    // The vector gets its full size at once and does not grow, so the addresses used as keys stay
    // valid.
    std::vector<int> objects(20000);
    CAddressMap map;
    // Only even positions are inserted, which leaves the odd ones to test misses. The value is i +
    // 1 because Find answers 0 for an unknown address, so a stored 0 would look like a miss.
    for (std::size_t i = 0; i < objects.size(); i += 2) EXPECT_TRUE(map.Insert(&objects[i], static_cast<std::uint32_t>(i + 1)));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(map.Find(&objects[i]), i % 2 == 0 ? static_cast<std::uint32_t>(i + 1) : 0u) << i;
    }
    // A second insert for a known address is refused and does not overwrite: position 4 keeps 4 +
    // 1 = 5.
    EXPECT_FALSE(map.Insert(&objects[4], 99));
    EXPECT_EQ(map.Find(&objects[4]), 5u);
    CAddressMap empty;
    EXPECT_EQ(empty.Find(&objects[0]), 0u);

    CAddressSet set;
    // The reserved size is no limit, as the loop below adds 20000 addresses and the last one is
    // still found to be present.
    set.Reserve(3);
    EXPECT_TRUE(set.Insert(&objects[1]));
    EXPECT_FALSE(set.Insert(&objects[1]));
    for (int& o : objects) set.Insert(&o);
    EXPECT_FALSE(set.Insert(&objects.back()));
}
