/*
 * Fixes the byte form of the cutting conditions, in which nine 32-bit integers and two flag bytes
 * make 38 bytes. One sample record and a hand-built byte image of it serve the tests: storing must
 * produce the image, and loading must give the record back. A shortened image shows how far a
 * failed load gets.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings/CutSettings.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// Appends the lowest byte first, so 101 becomes 65 00 00 00 in hex. Going through unsigned keeps
// the shift well defined for negatives; -1 becomes four FF bytes.
void PutInt(std::vector<BYTE>& out, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

CCutSettings Sample()
{
    CCutSettings c;
    c.nForce = 101;
    c.nSpeed = 102;
    c.nOffset = 103;
    c.nQuality = 2;
    c.nOverlapCount = -1;
    c.nPerfHalfCutLength = 106;
    c.nPerfHalfCutForce = 107;
    c.nPerfCutLength = 108;
    c.nPerfCutForce = 109;
    c.bUseMachineCut = false;
    c.bUseMachinePerf = true;
    return c;
}

// The record as the document file holds it, field by field in file order.
std::vector<BYTE> SampleBytes(BYTE useCut, BYTE usePerf)
{
    std::vector<BYTE> b;
    PutInt(b, 101);  // force
    PutInt(b, 102);  // speed
    PutInt(b, 103);  // offset
    PutInt(b, 108);  // perforation cut length
    PutInt(b, 106);  // perforation half-cut length
    PutInt(b, 107);  // perforation half-cut force
    PutInt(b, -1);   // overlap count
    PutInt(b, 2);    // quality
    b.push_back(useCut);
    b.push_back(usePerf);
    PutInt(b, 109);  // perforation cut force
    return b;
}

TEST(CutSettings, RecordLayoutIs38BytesInFileOrder)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CCutSettings c = Sample();
        c.Serialize(ar);
        // The archive is closed and gone before the bytes are examined, so none can still be
        // waiting in it.
        ar.Close();
    }
    EXPECT_EQ(file.Data().size(), static_cast<std::size_t>(CCutSettings::kRecordSize));
    EXPECT_EQ(file.Data(), SampleBytes(0, 1));
}

TEST(CutSettings, ReadingTakesAnyNonZeroFlagAsTrue)
{
    // A flag byte of 7 must load as plain true, or the record would not equal the sample.
    CMemFile file(SampleBytes(0, 7));
    CArchive ar(&file, CArchive::load);
    CCutSettings c;
    c.Serialize(ar);
    EXPECT_TRUE(c == Sample());
}

TEST(CutSettings, ShortRecordThrowsEndOfFileKeepingWhatWasRead)
{
    std::vector<BYTE> bytes = SampleBytes(1, 1);
    // Seven integers take 28 bytes, which leaves two of the four that quality needs.
    bytes.resize(30);  // ends inside the quality field
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CCutSettings c;
    try {
        c.Serialize(ar);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(c.nForce, 101);
    EXPECT_EQ(c.nOverlapCount, -1);
    EXPECT_EQ(c.nQuality, -1);      // not reached: unchanged
    // Behind the break in the record, so it still has the constructor's value and not the sample's
    // 109.
    EXPECT_EQ(c.nPerfCutForce, 50);
}

}  // namespace
