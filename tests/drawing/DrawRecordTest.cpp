/*
 * Checks the byte layout of a stored CDrawCurve and what comes back when it is read. Most tests
 * take the curve from SampleCurve, turn it into bytes with Store, sometimes damage or shorten
 * those bytes, and read them again through Load or LoadCause. ExpectedBaseRecord rebuilds the
 * fixed 125-byte part field by field, so it serves both as the expected file content and as a way
 * to compare two objects. The version being read is a global, g_nDocVersion, which is why the
 * fixture resets the globals before and after each test.
 */
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"

namespace {

// Builds an expected byte sequence by appending values in the order of the calls, each returning
// the same object so that calls can be chained. Numbers are copied as they lie in memory, without
// padding or alignment between them.
class Bytes {
public:
    Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
    Bytes& U16(std::uint16_t v) { return Raw(&v, 2); }
    Bytes& F64(double v) { return Raw(&v, 8); }
    Bytes& U8(std::uint8_t v) { return Raw(&v, 1); }
    // Appends the characters alone, with neither length nor terminating zero. A caller that needs
    // the length writes it first, as the class tag does with U16(10) before "CDrawCurve".
    Bytes& Str(const char* s) { return Raw(s, std::strlen(s)); }
    Bytes& Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const BYTE*>(p);
        data.insert(data.end(), b, b + n);
        return *this;
    }
    std::vector<BYTE> data;
};

// Runs the callback on a storing archive over a memory file and returns what was written. The
// archive is closed and destroyed in the inner block before the data is taken, so bytes still
// buffered in it are not missed.
std::vector<BYTE> Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Data();
}

// Reads one tagged object and hands its ownership to the caller. The scope ties the document to
// the archive while reading, which is how a loaded object gets its m_pDocument. A document passed
// here must outlive the result, because the object calls it when deleted.
template <class T>
std::unique_ptr<T> Load(const std::vector<BYTE>& bytes, CDrawDocument* doc = nullptr)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    CArchiveDocumentScope scope(ar, doc);
    return std::unique_ptr<T>(ar.ReadObjectOf<T>());
}

// Returns the cause of the archive exception that loading raised, or -1 if the load went through.
// Other exception types pass on to the caller.
int LoadCause(const std::vector<BYTE>& bytes)
{
    try {
        Load<CDrawObject>(bytes);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// A curve whose every stored field has a value of its own.
std::unique_ptr<CDrawCurve> SampleCurve()
{
    auto c = std::make_unique<CDrawCurve>(Path({Node(0, 0), Node(1000, 0, 0, 0, 100, 200), Node(1000, 500)}, false),
                                          nullptr);
    c->m_nAttribute = 7;
    // The group fields, colour and perforated byte set below are all non-zero.
    // OlderVersionsLeaveMissingFieldsZero depends on that to tell a field that was read from one
    // left at zero.
    c->m_nReserved3 = 11;
    c->m_nAnchorIndex = 4;
    c->m_nReserved2 = 13;
    c->m_nOffsetMode = 2;
    c->m_nOffsetParam1 = 10;
    c->m_nOffsetParam2 = 20;
    c->m_bKeepProportions = TRUE;
    c->m_nGroupId = 3;
    c->m_nGroupPosition = 2;
    c->m_nGroupRotation = 15;
    c->m_nMemberAngle = 30;
    c->m_crColor = 0x00336699;
    c->m_bPerforated = 1;
    c->SetRotation(30, nullptr);
    c->SetSlant(-10, nullptr);
    c->Mirror(0, nullptr);
    c->SetReferencePoint(2);
    return c;
}

// Writes the fields in file order, and the order is the point of the test: a swap here would
// accept a different format. Offsets that other tests use follow from it, such as mirrored at 16,
// scale X at 24, keep-proportions at 48, local bounds at 68, group id at 104, colour at 120 and
// perforated at 124.
std::vector<BYTE> ExpectedBaseRecord(const CDrawObject& o)
{
    Bytes b;
    b.I32(o.m_nAttribute).I32(o.m_nReserved3).I32(o.m_ptPivot.x).I32(o.m_ptPivot.y);
    b.I32(o.m_bMirrored).I32(o.m_nAnchorIndex).F64(o.m_dScaleX).F64(o.m_dScaleY);
    b.I32(o.m_nRotation).I32(o.m_nSlant).I32(o.m_bKeepProportions);
    b.I32(o.m_ptTranslation.x).I32(o.m_ptTranslation.y).I32(o.m_ptLocalAnchor.x).I32(o.m_ptLocalAnchor.y);
    b.I32(o.m_rcLocal.left).I32(o.m_rcLocal.top).I32(o.m_rcLocal.right).I32(o.m_rcLocal.bottom);
    b.I32(o.m_nOffsetMode).I32(o.m_nOffsetParam1).I32(o.m_nOffsetParam2).I32(o.m_nReserved2).I32(o.m_nRefIndex);
    b.I32(o.m_nGroupId).I32(o.m_nGroupPosition).I32(o.m_nGroupRotation).I32(o.m_nMemberAngle);
    b.I32(static_cast<std::int32_t>(o.m_crColor)).U8(o.m_bPerforated);
    return b.data;
}

// Offsets in the base record are counted from the end of this tag, so the group id at 104 is byte
// 120 of the stored curve. The value holds for CDrawCurve only, since the class name is part of
// the tag.
constexpr std::size_t kTagSize = 2 + 2 + 2 + 10;  // new-class tag, schema, name length, "CDrawCurve"

class DrawRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDrawGlobals();
        RegisterDrawingClasses();
    }
    void TearDown() override { ResetDrawGlobals(); }
};

TEST_F(DrawRecord, ClassesAreFoundByNameWithVersionableSchemaOne)
{
    for (const char* name : {"CDrawObject", "CDrawCurve"}) {
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_TRUE(cls->IsVersionable());
        EXPECT_EQ(cls->GetSchema(), 1u);
        std::unique_ptr<CObject> made(cls->CreateObject());
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, name);
    }
    EXPECT_TRUE(RUNTIME_CLASS(CDrawCurve)->IsDerivedFrom(RUNTIME_CLASS(CDrawObject)));
}

TEST_F(DrawRecord, CurveIsWrittenAsClassTagBaseRecordAndOutline)
{
    auto curve = SampleCurve();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });

    Bytes expected;
    expected.U16(0xFFFF).U16(1).U16(10).Str("CDrawCurve");
    std::vector<BYTE> base = ExpectedBaseRecord(*curve);
    ASSERT_EQ(base.size(), 125u);
    expected.Raw(base.data(), base.size());
    // The outline is stored on its own to get its expected bytes, so this test fixes where the
    // outline stands in the record but not its inner format.
    std::vector<BYTE> outline = Store([&](CArchive& ar) { curve->m_outline.Serialize(ar); });
    expected.Raw(outline.data(), outline.size());
    EXPECT_EQ(bytes, expected.data);
    // Storing also leaves the schema it wrote in the object.
    EXPECT_EQ(curve->m_nSchema, 1);
    // Spot checks of the layout against fixed offsets.
    EXPECT_EQ(bytes[kTagSize + 124], 1);  // perforated byte
    std::int32_t color;
    std::memcpy(&color, &bytes[kTagSize + 120], 4);
    EXPECT_EQ(color, 0x00336699);
    std::int32_t groupId;
    std::memcpy(&groupId, &bytes[kTagSize + 104], 4);
    EXPECT_EQ(groupId, 3);
}

TEST_F(DrawRecord, CurveReadsBackEqual)
{
    auto curve = SampleCurve();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    // Declared before the loaded curve, so it is still there when the curve detaches itself.
    CFakeDocument doc;
    auto loaded = Load<CDrawCurve>(bytes, &doc);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ExpectedBaseRecord(*loaded), ExpectedBaseRecord(*curve));
    EXPECT_EQ(loaded->m_pDocument, &doc);
    EXPECT_EQ(loaded->m_dS, curve->m_dS);
    EXPECT_EQ(loaded->m_dC, curve->m_dC);
    EXPECT_EQ(loaded->m_dK, curve->m_dK);
    EXPECT_EQ(loaded->m_dAspect, curve->m_dAspect);
    ASSERT_EQ(loaded->m_outline.GetSize(), 1);
    EXPECT_EQ(loaded->m_outline.GetAt(0)->Vector(), curve->m_outline.GetAt(0)->Vector());
    // The update after loading rebuilt the document-space geometry.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(loaded->m_ptHandles[i], curve->m_ptHandles[i]) << i;
    ASSERT_NE(loaded->m_pPolylines, nullptr);
    EXPECT_EQ(loaded->m_pPolylines->GetAt(0)->Vector(), curve->m_pPolylines->GetAt(0)->Vector());

    CDrawObject* raw = loaded.release();
    delete raw;  // still names the document: it detaches itself
    ASSERT_EQ(doc.detached.size(), 1u);
    // Only the address is compared, as the object no longer exists.
    EXPECT_EQ(doc.detached[0], raw);
}

TEST_F(DrawRecord, OlderVersionsLeaveMissingFieldsZero)
{
    auto curve = SampleCurve();
    const std::vector<BYTE> current = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });

    struct Case {
        int version;
        std::size_t keep;  // bytes of the base record that such a file holds
    };
    for (Case c : {Case{130, 120}, Case{120, 104}, Case{100, 104}}) {
        std::vector<BYTE> old = current;
        // Cuts the fields an older file lacks out of the middle and leaves the outline directly
        // behind the shortened base record. Version 130 loses the 5 bytes from 120 on (colour and
        // perforated); versions 120 and 100 lose 21 bytes from 104 on, the four group values as
        // well.
        old.erase(old.begin() + kTagSize + c.keep, old.begin() + kTagSize + 125);
        g_nDocVersion = c.version;
        auto loaded = Load<CDrawCurve>(old);
        ASSERT_NE(loaded, nullptr) << c.version;
        EXPECT_EQ(loaded->m_crColor, 0u) << c.version;
        EXPECT_EQ(loaded->m_bPerforated, 0) << c.version;
        // The limit is exclusive: a file of version 120 itself has no group fields yet.
        const bool hasGroups = c.version > 120;
        EXPECT_EQ(loaded->m_nGroupId, hasGroups ? 3 : 0) << c.version;
        EXPECT_EQ(loaded->m_nGroupPosition, hasGroups ? 2 : 0) << c.version;
        EXPECT_EQ(loaded->m_nGroupRotation, hasGroups ? 15 : 0) << c.version;
        EXPECT_EQ(loaded->m_nMemberAngle, hasGroups ? 30 : 0) << c.version;
        EXPECT_EQ(loaded->m_nRotation, curve->m_nRotation);
        EXPECT_EQ(loaded->m_outline.GetAt(0)->Vector(), curve->m_outline.GetAt(0)->Vector());

        // Whatever version was read, storing writes today's record.
        std::vector<BYTE> again = Store([&](CArchive& ar) { ar.WriteObject(loaded.get()); });
        // Only the size can match, because the fields missing from the old file are now stored as
        // zeros.
        EXPECT_EQ(again.size(), current.size());
    }
}

TEST_F(DrawRecord, WritingIgnoresTheVersionBeingRead)
{
    auto curve = SampleCurve();
    const std::vector<BYTE> current = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    // Set after the reference bytes were stored, so the two results differ in nothing but the
    // version in force.
    g_nDocVersion = 120;
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteObject(curve.get()); }), current);
}

TEST_F(DrawRecord, FutureSchemaIsABadIndex)
{
    auto curve = SampleCurve();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    // Low byte of the 16-bit schema that follows the two-byte new-class tag; it turns schema 1
    // into 2.
    bytes[2] = 2;  // stored schema
    EXPECT_EQ(LoadCause(bytes), CArchiveException::badIndex);
}

TEST_F(DrawRecord, TruncatedRecordsAreEndOfFile)
{
    auto curve = SampleCurve();
    const std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    // Inside an int, inside the pivot, inside a double, inside the local
    // bounds, before the perforated byte, inside the outline.
    for (std::size_t cut : {2u, 10u, 30u, 75u, 124u, 140u}) {
        std::vector<BYTE> shortBytes(bytes.begin(), bytes.begin() + kTagSize + cut);
        EXPECT_EQ(LoadCause(shortBytes), CArchiveException::endOfFile) << cut;
    }
}

TEST_F(DrawRecord, ZeroScaleYLoadsWithAZeroAspect)
{
    auto curve = SampleCurve();
    curve->m_dScaleY = 0.0;
    curve->m_dScaleX = 2.0;
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    auto loaded = Load<CDrawCurve>(bytes);
    ASSERT_NE(loaded, nullptr);
    // The divisor is the largest float, standing in for the zero scale. The aspect is therefore
    // about 5.9e-39, not exactly zero, and nothing is divided by zero.
    EXPECT_EQ(loaded->m_dAspect, 2.0 / 3.4028234663852886e38);
}

TEST_F(DrawRecord, RecordWithoutClassTagRoundTrips)
{
    // Undo entries store the object's own record without a class tag.
    auto curve = SampleCurve();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { curve->Serialize(ar); });
    CDrawCurve other;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    other.Serialize(ar);
    EXPECT_EQ(ExpectedBaseRecord(other), ExpectedBaseRecord(*curve));
    EXPECT_EQ(other.m_outline.GetAt(0)->Vector(), curve->m_outline.GetAt(0)->Vector());
}

TEST_F(DrawRecord, MirroredAndKeepProportionsReadAsOne)
{
    auto curve = SampleCurve();
    std::vector<BYTE> bytes = Store([&](CArchive& ar) { ar.WriteObject(curve.get()); });
    // These are the low bytes of two 32-bit flags. Any non-zero value must come back as exactly
    // TRUE, because the flags are compared with TRUE and are written out again as integers.
    bytes[kTagSize + 16] = 5;
    bytes[kTagSize + 48] = 9;
    auto loaded = Load<CDrawCurve>(bytes);
    EXPECT_EQ(loaded->m_bMirrored, TRUE);
    EXPECT_EQ(loaded->m_bKeepProportions, TRUE);
}

}  // namespace
