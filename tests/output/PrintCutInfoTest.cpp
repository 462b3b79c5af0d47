/*
 * Checks the print-and-cut record: its defaults, its byte layout in a document, how it is reset
 * and set up, and how its area is limited to the paper. The byte tests build the expected record
 * by hand with PutInts and compare it with what Store gets from Serialize, so the file format is
 * pinned down independently of the code that writes it. The layout depends on a global document
 * version, which DocVersionScope changes for the length of a test.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "output/PrintCutInfo.h"
#include "platform/Archive.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// Appends each value as four bytes, lowest first, whatever the byte order of the machine: 77
// becomes 4D 00 00 00. The cast to unsigned keeps the shift well defined for negative values.
void PutInts(std::vector<BYTE>& out, std::initializer_list<std::int32_t> values)
{
    for (std::int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<BYTE>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Sets the document version for one test and puts it back afterwards.
class DocVersionScope {
public:
    explicit DocVersionScope(int version) { g_nDocVersion = version; }
    ~DocVersionScope() { ResetDocVersion(); }
};

// The numeric fields all differ, so two fields swapped in reading or writing show up. The layout
// choice is 0 because the default is 1. m_bInitialised is left unset.
CPrintCutInfo Sample()
{
    CPrintCutInfo p;
    p.m_bPrintAndCut = 1;
    p.m_rcMargins = CRect(11, 12, 13, 14);
    p.m_nWidth = 21;
    p.m_nLength = 22;
    p.m_bFineAdjustment = 1;
    p.m_nBaseX = 31;
    p.m_nBaseY = 32;
    p.m_nWidthCopy = 41;
    p.m_nLengthCopy = 42;
    p.m_nLayoutPoints = 0;
    return p;
}

// Serialize handles both directions and is therefore not const, hence the cast; storing is
// expected to leave the record as it is.
std::vector<BYTE> Store(const CPrintCutInfo& info)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    const_cast<CPrintCutInfo&>(info).Serialize(ar);
    // Closing flushes the archive's buffer, so it must happen before the bytes are taken from the
    // file.
    ar.Close();
    return file.Data();
}

TEST(PrintCutInfo, Defaults)
{
    CPrintCutInfo p;
    EXPECT_EQ(p.m_nLayoutPoints, 1);
    EXPECT_EQ(p.m_rcMargins, CRect());
    EXPECT_EQ(p.m_nWidth, 0);
    EXPECT_EQ(p.m_nLength, 0);
    EXPECT_EQ(p.m_nBaseX, 5000);
    EXPECT_EQ(p.m_nBaseY, 5000);
    EXPECT_EQ(p.m_nWidthCopy, 0);
    EXPECT_EQ(p.m_nLengthCopy, 0);
    EXPECT_EQ(p.m_bPrintAndCut, 0);
    EXPECT_EQ(p.m_bFineAdjustment, 0);
    EXPECT_EQ(p.m_bInitialised, 0);
    EXPECT_TRUE(p.IsKindOf(RUNTIME_CLASS(CPrintCutInfo)));
}

// Thirteen integers of four bytes make 52. The initialised flag is not among them; loading sets
// it. Storing the loaded record again must give the same bytes, and nothing may be left unread.
TEST(PrintCutInfo, RecordBytesOfTheCurrentVersionCarryTheLayoutChoice)
{
    std::vector<BYTE> expected;
    PutInts(expected, {1, 11, 12, 13, 14, 21, 22, 1, 31, 32, 41, 42, 0});
    EXPECT_EQ(Store(Sample()), expected);
    EXPECT_EQ(expected.size(), 52u);

    CMemFile file(expected);
    CArchive ar(&file, CArchive::load);
    CPrintCutInfo read;
    read.Serialize(ar);
    EXPECT_EQ(Store(read), expected);
    EXPECT_EQ(read.m_bInitialised, 1);
    EXPECT_EQ(read.m_nLayoutPoints, 0);
    EXPECT_EQ(read.m_nLengthCopy, 42);
    EXPECT_EQ(file.GetRemaining(), 0u);
}

TEST(PrintCutInfo, Version130RecordHasNoLayoutChoice)
{
    DocVersionScope version(130);
    std::vector<BYTE> bytes;
    PutInts(bytes, {1, 11, 12, 13, 14, 21, 22, 1, 31, 32, 41, 42});
    EXPECT_EQ(Store(Sample()), bytes);  // 48 bytes
    // An extra integer after the 48 bytes. If loading took it for the layout choice, the read of
    // 77 below would fail and the rest of a document would be read out of step.
    PutInts(bytes, {77});  // what follows belongs to someone else
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CPrintCutInfo read;
    // Neither the default nor the sample value, so a record that was overwritten can be told from
    // one that was kept.
    read.m_nLayoutPoints = 2;
    read.Serialize(ar);
    EXPECT_EQ(read.m_nLayoutPoints, 2);  // kept
    EXPECT_EQ(read.m_nWidthCopy, 41);
    std::int32_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 77);

    // Takes over from the 130 scope, which is still alive. Version 131 is the first whose record
    // carries the thirteenth integer.
    DocVersionScope v131(131);
    CPrintCutInfo p = Sample();
    EXPECT_EQ(Store(p).size(), 52u);
}

// Loading has to read the whole record before it changes a field. m_nBaseX occupies bytes 32 to
// 35, so with 44 or 51 bytes its new value was already read, yet it must still be 5000 after the
// exception.
TEST(PrintCutInfo, ShortRecordThrowsEndOfFileAndLeavesTheRecordAlone)
{
    std::vector<BYTE> full;
    PutInts(full, {1, 11, 12, 13, 14, 21, 22, 1, 31, 32, 41, 42, 0});
    for (std::size_t size : {0u, 3u, 10u, 20u, 30u, 44u, 51u}) {
        CMemFile file(full.data(), size);
        CArchive ar(&file, CArchive::load);
        CPrintCutInfo read;
        try {
            read.Serialize(ar);
            // Reached only when Serialize returns normally, so a load that accepts a short record
            // is reported as a failure.
            ADD_FAILURE() << "no exception at " << size;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
        EXPECT_EQ(read.m_bInitialised, 0) << size;
        EXPECT_EQ(read.m_nBaseX, 5000) << size;
    }
}

TEST(PrintCutInfo, ResetAndInitDefaults)
{
    CPrintCutInfo p = Sample();
    p.m_bInitialised = 1;
    // Copy width and length are taken from the current area, 21 and 22, while base point and fine
    // adjustment go back to their defaults.
    p.Reset(true);  // keeps the area and print-and-cut
    EXPECT_EQ(p.m_bPrintAndCut, 1);
    EXPECT_EQ(p.m_bInitialised, 1);
    EXPECT_EQ(p.m_rcMargins, CRect(11, 12, 13, 14));
    EXPECT_EQ(p.m_nWidthCopy, 21);
    EXPECT_EQ(p.m_nLengthCopy, 22);
    EXPECT_EQ(p.m_nBaseX, 5000);
    EXPECT_EQ(p.m_nBaseY, 5000);
    EXPECT_EQ(p.m_bFineAdjustment, 0);

    p = Sample();
    p.m_bInitialised = 1;
    p.Reset(false);
    EXPECT_EQ(p.m_bPrintAndCut, 0);
    EXPECT_EQ(p.m_bInitialised, 0);
    EXPECT_EQ(p.m_rcMargins, CRect());
    EXPECT_EQ(p.m_nWidth, 0);
    EXPECT_EQ(p.m_nLengthCopy, 0);
    EXPECT_EQ(p.m_nLayoutPoints, 0);  // the layout choice is not part of the area

    CPrintCutInfo d;
    d.InitDefaults(nullptr);
    EXPECT_EQ(d.m_rcMargins, CRect(15000, 56000, 14000, 20000));
    EXPECT_EQ(d.m_nWidth, 170000);
    EXPECT_EQ(d.m_nLength, 210000);
    EXPECT_EQ(d.m_nWidthCopy, 170000);
    EXPECT_EQ(d.m_nLengthCopy, 210000);
    EXPECT_EQ(d.m_bInitialised, 1);

    tagCropArea area;
    area.width = 100000;
    area.length = 150000;
    area.left = 1;
    area.top = 2;
    area.right = 3;
    area.bottom = 4;
    d.InitDefaults(&area);  // already set up: nothing changes
    EXPECT_EQ(d.m_nWidth, 170000);

    CPrintCutInfo fromDevice;
    // Moved away from its default to show that setting up the record also resets the base point.
    fromDevice.m_nBaseX = 7;
    fromDevice.InitDefaults(&area);
    EXPECT_EQ(fromDevice.m_rcMargins, CRect(1, 2, 3, 4));
    EXPECT_EQ(fromDevice.m_nWidth, 100000);
    EXPECT_EQ(fromDevice.m_nLengthCopy, 150000);
    EXPECT_EQ(fromDevice.m_nBaseX, 5000);
    EXPECT_EQ(fromDevice.m_bInitialised, 1);

    // A record read from a file counts as set up.
    CMemFile file(Store(Sample()));
    CArchive ar(&file, CArchive::load);
    CPrintCutInfo loaded;
    loaded.Serialize(ar);
    loaded.InitDefaults(nullptr);
    EXPECT_EQ(loaded.m_nWidth, 21);
}

// The room for the area is worked out from the paper, the margins and the marks, then cut to whole
// millimetres and kept between a minimum of 50000 and the maximum. For the first row: 210000 +
// 10000 - 29000 - 20000 = 171000. The rows with extreme integers need a sum wider than 32 bits.
TEST(PrintCutInfo, ClampsOfTheCropMarkArea)
{
    struct Case {
        int size;
        int paper;
        bool fourMarks;
        int marginA, marginB;
        int expected;
    } cases[] = {
        // Three marks: paper + 10 mm - margins - 20 mm; four marks: 10 mm less.
        {300000, 210000, false, 15000, 14000, 171000},
        {300000, 210000, true, 15000, 14000, 161000},
        {150000, 210000, false, 15000, 14000, 150000},        // fits: unchanged
        {300000, 210500, true, 15000, 14250, 161000},         // 161250 cut to whole millimetres
        {2000000, 2000000, true, 0, 0, 1626000},              // first cut to the maximum
        {2000000, 1000000, true, 0, 0, 980000},               // then to the paper
        {10000, 210000, false, 15000, 14000, 50000},          // raised to the minimum
        {300000, 60000, false, 15000, 14000, 50000},          // available 21 mm: minimum
        {300000, 0, true, 15000, 14000, 50000},               // available negative
        {300000, 2147483647, false, -2147483647 - 1, -2147483647 - 1, 300000},  // no overflow
        {300000, -2147483647 - 1, true, 2147483647, 2147483647, 50000},
    };
    for (const Case& c : cases) {
        CPrintCutInfo p;
        p.m_nWidth = c.size;
        p.m_rcMargins = CRect(c.marginB, 0, c.marginA, 0);
        // The return value tells whether the size was changed, so a size that already fits must
        // give false.
        EXPECT_EQ(p.ClampWidth(c.paper, c.fourMarks), c.expected != c.size) << c.size << " " << c.paper;
        EXPECT_EQ(p.m_nWidth, c.expected) << c.size << " " << c.paper;
    }
    // Length: its own maximum, and the top and bottom margins.
    CPrintCutInfo p;
    p.m_nLength = 4000000;
    // The side margins are huge on purpose: if the length used them, the room would turn negative
    // and the result would drop to 50000. With top and bottom it is 297000 + 10000 - 29000 - 20000
    // = 258000.
    p.m_rcMargins = CRect(999999, 15000, 999999, 14000);
    EXPECT_TRUE(p.ClampLength(5000000, true));
    EXPECT_EQ(p.m_nLength, 3200000);
    EXPECT_TRUE(p.ClampLength(297000, false));
    EXPECT_EQ(p.m_nLength, 258000);
    EXPECT_FALSE(p.ClampLength(297000, false));
    EXPECT_EQ(p.m_nWidth, 0);  // width untouched
}

}  // namespace
