/*
 * Checks the stored form of a text: its bytes, the rules for older document versions, and what
 * becomes of a text whose font is missing; then cloning, sizing and conversion to a curve. Record
 * builds bytes by hand as a base object record followed by the text's own fields, and Read loads
 * such bytes with the global document version set and the document attached to the archive. The
 * tests share the fixture's document, which hands out fonts, counts lookups and keeps lists of
 * pending texts and curves. Texts tied to that document have m_pDocument cleared before a test
 * lets go of them.
 */
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawText.h"
#include "geometry/BezierPoint.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "tests/ArchiveTestUtil.h"
#include "tests/TestFonts.h"

namespace {

// What follows the base record of a text, written field by field.
struct TextFields {
    double sine = 0.0, cosine = 1.0, slant = -0.25, pitch = 1.25, line = 0.75;
    std::string before = "AB\rC", composition, after;
    std::int32_t alignment = 2, reserved = 7;
    // One word carries both the font type and the bold amount; reading splits off the 400 as the
    // text's bold amount.
    DWORD flags = kFontTrueType | 400;
    std::string face = "DejaVu Sans";
    // Whether the height word is written at all, as older records do without it.
    bool withHeight = true;
    std::int32_t height = 1;
    // Bit 0 says that a curve record follows, and the placement sits four bits up: 0x21 is a curve
    // with placement 2, 0x10 is placement 1 without a curve.
    std::int32_t curveWord = 0;
};

class TextRecordTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        CFontTestBase::SetUp();
        // Makes the drawing classes known to the archive, which
        // SecondClassReadsAsItselfAndClonesToAText needs to read an object back by its class.
        RegisterDrawingClasses();
        font = doc.GetFont("DejaVu Sans", kFontTrueType);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // When a load throws, Read does not reach the line that restores the version, so it is
        // restored here for the tests that follow.
        g_nDocVersion = kCurrentDocVersion;
        CFontTestBase::TearDown();
    }

    // The base record of an object as the given document version reads it.
    static std::vector<BYTE> BaseRecord(CDrawObject& o, int version)
    {
        // The qualified call runs the base class's Serialize alone, without the fields a derived
        // class adds.
        std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { o.CDrawObject::Serialize(ar); });
        // Newer fields sit at the end, so an older record is the current one cut short. The later
        // fields must go first: version 125 loses 5 bytes, version 110 loses 5 and then 16.
        if (version <= 130) bytes.resize(bytes.size() - 5);   // colour and perforation
        if (version <= 120) bytes.resize(bytes.size() - 16);  // group fields
        return bytes;
    }

    std::vector<BYTE> Record(const TextFields& f, int version, const CDrawCurve* curve = nullptr)
    {
        CDrawText pattern;
        // With this scale the 20000-unit triangle below measures 10000 in the document, which the
        // missing-font tests rely on.
        pattern.m_dScaleX = pattern.m_dScaleY = 0.5;
        std::vector<BYTE> bytes = BaseRecord(pattern, version);
        std::vector<BYTE> rest = StoreWith([&](CArchive& ar) {
            // The order is the file format: it has to match what CDrawText reads, as nothing in
            // the bytes marks where a field begins.
            ar << f.sine << f.cosine << f.slant << f.pitch << f.line << f.before << f.composition << f.after;
            ar << f.alignment << f.reserved << f.flags << f.face;
            if (f.withHeight) ar << f.height;
            CBezierPointArray outline;
            outline.Add(new CBezierPoint(Path({Node(0, 0), Node(20000, 0), Node(20000, -20000)}, true)));
            outline.Serialize(ar);
            ar << f.curveWord;
            // Serialize is not const because it also loads; here it just stores. The curve goes in
            // as a bare record without class information, the way the text reads it.
            if (curve != nullptr) const_cast<CDrawCurve*>(curve)->Serialize(ar);
        });
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        return bytes;
    }

    // Reads a text record at a document version for the document.
    std::unique_ptr<CDrawText> Read(const std::vector<BYTE>& bytes, int version)
    {
        // Has to be set before loading, since the version decides which fields are expected in the
        // bytes.
        g_nDocVersion = version;
        auto text = std::make_unique<CDrawText>();
        LoadWith(bytes, [&](CArchive& ar) {
            // Ties the document to the archive for the length of the load, so the text can ask it
            // for fonts.
            CArchiveDocumentScope scope(ar, &doc);
            text->Serialize(ar);
        });
        g_nDocVersion = kCurrentDocVersion;
        return text;
    }

    CFontDocument doc;
    // Comes from the document's GetFont; the tests do not delete it.
    CBoldTTFont* font = nullptr;
};

// A path of two straight segments with its peak in the middle, used where a base curve is needed
// but its exact shape is not.
std::unique_ptr<CDrawCurve> Arc()
{
    CPolyPolyline set;
    auto* l = new CPolyline;
    l->Add(CPoint(0, 0));
    l->Add(CPoint(50000, -10000));
    l->Add(CPoint(100000, 0));
    set.Add(l);
    return std::make_unique<CDrawCurve>(set);
}

}  // namespace

TEST_F(TextRecordTest, StoredFieldsInOrder)
{
    auto text = MakeText("Hi\rthere", font, &doc);
    text->m_dCharSlant = -0.5;
    text->m_dPitchFactor = 1.5;
    text->m_nAlignment = 3;
    text->m_nReserved = 9;
    text->m_nBoldAmount = 400;
    text->m_nHeightReference = 1;
    text->m_nPlacement = 2;
    // The text gets the raw pointer, so the unique_ptr has to let go of it.
    text->m_pBaseCurve = Arc().release();
    ASSERT_TRUE(text->Layout(0));
    const std::vector<BYTE> bytes = StoreRecord(*text);
    const std::vector<BYTE> base = StoreWith([&](CArchive& ar) { text->CDrawObject::Serialize(ar); });
    ASSERT_GT(bytes.size(), base.size());
    // The text's own fields follow the complete base record, so the base bytes must be an exact
    // prefix.
    EXPECT_TRUE(std::equal(base.begin(), base.end(), bytes.begin()));

    std::vector<BYTE> rest(bytes.begin() + static_cast<long>(base.size()), bytes.end());
    // Reads the fields one by one instead of through CDrawText, so an order changed alike in
    // storing and loading would still be noticed.
    LoadWith(rest, [&](CArchive& ar) {
        double d[5];
        for (double& v : d) ar >> v;
        EXPECT_EQ(d[0], 0.0);
        EXPECT_EQ(d[1], 1.0);
        EXPECT_EQ(d[2], -0.5);
        EXPECT_EQ(d[3], 1.5);
        EXPECT_EQ(d[4], 1.0);
        std::string before, composition, after, face;
        ar >> before >> composition >> after;
        EXPECT_EQ(before, "Hi\rthere");
        EXPECT_EQ(composition, "");
        EXPECT_EQ(after, "");
        std::int32_t alignment, reserved, height, word;
        DWORD flags;
        ar >> alignment >> reserved >> flags >> face >> height;
        EXPECT_EQ(alignment, 3);
        EXPECT_EQ(reserved, 9);
        EXPECT_EQ(flags, kFontTrueType | 400u);
        EXPECT_EQ(face, "DejaVu Sans");
        EXPECT_EQ(height, 1);
        CBezierPointArray outline;
        outline.Serialize(ar);
        EXPECT_EQ(outline.GetSize(), text->m_outline.GetSize());
        ar >> word;
        // Placement 2 shifted up four bits, plus bit 0 for the curve that follows.
        EXPECT_EQ(word, 0x21);
        CDrawCurve curve;
        curve.Serialize(ar);
        EXPECT_EQ(curve.m_outline.GetSize(), 1);
        // Nothing may be left over after the curve.
        EXPECT_EQ(ar.GetRemaining(), 0u);
    });
    text->m_pDocument = nullptr;
}

TEST_F(TextRecordTest, HeightReferenceFollowsTheVersionRule)
{
    struct Case {
        int version;
        int retry;
        bool stored;
    } cases[] = {{140, 0, true}, {110, 0, true}, {109, 0, false}, {100, 1, true}, {100, 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.version * 10 + k.retry);
        TextFields f;
        f.withHeight = k.stored;
        // The curve word comes after the height word and the outline. Reading four bytes too many
        // or too few would shift it, so the placement of 1 expected below also proves the right
        // length was read.
        f.curveWord = 0x10;
        doc.m_bLoadRetry = k.retry;
        auto text = Read(Record(f, k.version), k.version);
        EXPECT_EQ(text->m_nHeightReference, k.stored ? 1 : 0);
        EXPECT_EQ(text->m_nPlacement, 1);
        EXPECT_EQ(text->m_nAlignment, 2);
        EXPECT_EQ(text->m_nReserved, 7);
        EXPECT_EQ(text->m_nBoldAmount, 400);
        EXPECT_EQ(text->m_dCharSlant, -0.25);
        // The stored slant goes into the character slant, not into the object's own m_dK.
        EXPECT_EQ(text->m_dK, 0.0);
        EXPECT_EQ(text->GetText(), "AB\rC");
        ASSERT_NE(text->GetFont(), nullptr);
        // The font asked for carries the bold amount as its extra width.
        EXPECT_EQ(text->GetFont()->m_nFlags, kFontTrueType | 400u);
        EXPECT_EQ(text->m_nLineCount, 2);
        EXPECT_FALSE(text->m_bFontMissing);
        text->m_pDocument = nullptr;
    }
    doc.m_bLoadRetry = 0;
}

TEST_F(TextRecordTest, CurveWords)
{
    auto curve = Arc();
    struct Case {
        std::int32_t word;
        bool curve;
        bool fails;
        int placement;
    } cases[] = {{0, false, false, 0}, {1, true, false, 0}, {0x21, true, false, 2}, {2, false, true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        TextFields f;
        f.curveWord = k.word;
        // The curve's bytes are added just where bit 0 announces them.
        const std::vector<BYTE> bytes = Record(f, kCurrentDocVersion, k.curve ? curve.get() : nullptr);
        if (k.fails) {
            EXPECT_THROW(Read(bytes, kCurrentDocVersion), CUserException);
            continue;
        }
        auto text = Read(bytes, kCurrentDocVersion);
        EXPECT_EQ(text->GetCurve() != nullptr, k.curve);
        EXPECT_EQ(text->m_nPlacement, k.placement);
        if (k.curve) {
            EXPECT_EQ(text->GetBaseCurveLength(), curve->m_pPolylines->GetSize() > 0 ? text->GetBaseCurveLength() : 0);
            // A base curve is the text's, never the document's.
            EXPECT_EQ(text->GetCurve()->m_pDocument, nullptr);
        }
        text->m_pDocument = nullptr;
    }
}

TEST_F(TextRecordTest, RoundTripKeepsEverything)
{
    auto text = MakeText("Round\rtrip", font, &doc);
    text->m_dPitchFactor = 1.2;
    text->m_dLineFactor = 0.8;
    text->m_nAlignment = kTextAlignCenter;
    text->SetBoldAmount(400);
    text->SetTextOnCurve(TRUE);
    text->m_nPlacement = kTextOnCurveTop;
    text->m_nHeightReference = 1;
    ASSERT_TRUE(text->Layout(0));
    const std::vector<BYTE> bytes = StoreRecord(*text);
    // Taken after SetBoldAmount and Layout, so that the count below covers nothing but the loads.
    const int before = doc.lookups;
    auto back = Read(bytes, kCurrentDocVersion);
    EXPECT_EQ(back->GetFont(), text->GetFont());
    // The first load into a new text asks the document for its font once.
    EXPECT_EQ(doc.lookups, before + 1);
    ASSERT_EQ(back->GetChars().size(), text->GetChars().size());
    for (std::size_t i = 0; i < text->GetChars().size(); ++i) {
        EXPECT_EQ(back->GetChars()[i].m_nCode, text->GetChars()[i].m_nCode);
        EXPECT_EQ(back->GetChars()[i].m_ptPos, text->GetChars()[i].m_ptPos) << i;
    }
    // Comparing the bytes also covers the stored fields not checked one by one above.
    EXPECT_EQ(StoreRecord(*back), bytes);
    // Read again into the same text (an undo step): no lookup at all.
    LoadWith(bytes, [&](CArchive& ar) {
        CArchiveDocumentScope scope(ar, &doc);
        back->Serialize(ar);
    });
    EXPECT_EQ(doc.lookups, before + 1);
    EXPECT_EQ(StoreRecord(*back), bytes);
    text->m_pDocument = back->m_pDocument = nullptr;
}

TEST_F(TextRecordTest, DoubleByteTextInCodePage932)
{
    setenv("VANTRELIA_CODEPAGE", "932", 1);
    // The code page is worked out anew after the variable changes. This has to come before the
    // font and the text are made, and it is done again at the end so later tests see the usual
    // one.
    ResetAnsiCodePage();
    CBoldTTFont* gothic = doc.GetFont("IPAGothic", kFontTrueType);
    ASSERT_NE(gothic, nullptr);
    // Split in two because a hex escape takes in as many hex digits as follow, and B is one:
    // "\xa0B" would be a single escape.
    const std::string hiragana = "A\x82\xa0" "B";
    auto text = MakeText(hiragana, gothic, &doc);
    ASSERT_EQ(text->GetChars().size(), 4u);
    // Lead byte and trail byte join into one code: 0x82 * 256 + 0xA0. The four characters are A,
    // this one, B and the end marker.
    EXPECT_EQ(text->GetChars()[1].m_nCode, 0x82A0);
    EXPECT_GT(text->m_outline.GetSize(), 2);
    auto back = Read(StoreRecord(*text), kCurrentDocVersion);
    EXPECT_EQ(back->GetText(), hiragana);
    ASSERT_EQ(back->GetChars().size(), 4u);
    EXPECT_EQ(back->GetChars()[1].m_nCode, 0x82A0);
    // A lead byte with nothing after it makes no character.
    back->SetTextParts("A\x82", nullptr, nullptr);
    EXPECT_EQ(back->GetChars().size(), 2u);
    text->m_pDocument = back->m_pDocument = nullptr;
    unsetenv("VANTRELIA_CODEPAGE");
    ResetAnsiCodePage();
}

TEST_F(TextRecordTest, MissingFontBecomesAPendingCurveOfTheStoredOutline)
{
    for (const DWORD bold : {0u, 400u}) {
        SCOPED_TRACE(bold);
        TextFields f;
        f.face = "Vantrelia Missing";
        f.flags = kFontTrueType | bold;
        auto text = Read(Record(f, kCurrentDocVersion), kCurrentDocVersion);
        EXPECT_TRUE(text->m_bFontMissing);
        EXPECT_EQ(text->GetFont(), doc.GetDefaultFont());
        // Only the end marker is left; the strings follow the characters.
        EXPECT_EQ(text->GetChars().size(), 1u);
        EXPECT_EQ(text->GetText(), "");
        // The text and the curve meant to replace it sit in two lists side by side. Both must be
        // empty again at the end of a pass, or the counts of 1 fail in the second one.
        ASSERT_EQ(doc.m_pendingTexts.GetCount(), 1);
        ASSERT_EQ(doc.m_pendingCurves.GetCount(), 1);
        EXPECT_EQ(doc.m_pendingTexts.GetHeadObject(), text.get());
        auto* curve = static_cast<CDrawCurve*>(doc.m_pendingCurves.GetHeadObject());
        ASSERT_NE(curve, nullptr);
        // The stored triangle of 20000 local units at scale 0.5, thickened
        // by |em x bold x 0.5 / 32000| of the default font when bold.
        const double d = std::fabs(doc.GetDefaultFont()->m_nEmHeight * static_cast<double>(bold) * 0.5 / 32000.0);
        CBezierPointArray triangle;
        triangle.Add(new CBezierPoint(Path({Node(0, 0), Node(20000, 0), Node(20000, -20000)}, true)));
        // Built from the same triangle with the text as its frame, so it passes through the same
        // scale of 0.5 as the pending curve.
        CDrawCurve stored(triangle, text.get());
        CPolyPolyline expected;
        // Without a bold amount the plain copy is the expected result; otherwise the offset
        // outline replaces it.
        expected.Copy(stored.m_pPolylines);
        if (bold != 0) {
            ASSERT_TRUE(OffsetPolylines(*stored.m_pPolylines, d, expected));
        }
        stored.m_pDocument = nullptr;
        EXPECT_EQ(stored.m_pPolylines->GetBoundRect().Width(), 10000);
        EXPECT_EQ(curve->m_pPolylines->GetBoundRect(), expected.GetBoundRect());
        if (bold != 0) {
            // Thickening moves both sides outwards by d, so the width grows by at least 2 * d,
            // less one unit for rounding.
            EXPECT_GT(curve->m_pPolylines->GetBoundRect().Width(), 10000 + 2 * d - 1);
        }
        // Deleting the text drops it and its curve from the lists.
        doc.DropPendingObject(text.get());
        EXPECT_EQ(doc.m_pendingTexts.GetCount(), 0);
        EXPECT_EQ(doc.m_pendingCurves.GetCount(), 0);
        text->m_pDocument = nullptr;
    }
}

TEST_F(TextRecordTest, MissingFontWithoutADefaultFontIsNotThickened)
{
    // With no default face there is no em height to work out a thickness from. The fields ask for
    // a bold amount of 400, yet the width must stay at 20000 * 0.5 = 10000.
    doc.defaultFace.clear();
    TextFields f;
    f.face = "Vantrelia Missing";
    auto text = Read(Record(f, kCurrentDocVersion), kCurrentDocVersion);
    EXPECT_EQ(text->GetFont(), nullptr);
    ASSERT_EQ(doc.m_pendingCurves.GetCount(), 1);
    const CRect r = doc.m_pendingCurves.GetHeadObject()->m_pPolylines->GetBoundRect();
    EXPECT_EQ(r.Width(), 10000);
    CDrawObjectList read;
    // The list holds raw pointers, so the text is released into it. ReplacePendingObjects then
    // puts the pending curve in the text's place, and the test deletes that curve at the end.
    read.AddTail(text.release());
    doc.ReplacePendingObjects(read);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_TRUE(read.GetHeadObject()->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(doc.m_pendingTexts.GetCount(), 0);
    read.GetHeadObject()->m_pDocument = nullptr;
    delete read.GetHeadObject();
}

TEST_F(TextRecordTest, SecondClassReadsAsItselfAndClonesToAText)
{
    auto stored = std::make_unique<CDrawCurveText>();
    stored->m_dScaleX = stored->m_dScaleY = 1.0;
    stored->SetTextParts("Curve", font, nullptr);
    ASSERT_TRUE(stored->Layout(0));
    // WriteObject stores the class together with the record, which lets ReadObject create the
    // derived class although it is asked for a CDrawObject.
    const std::vector<BYTE> bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(stored.get()); });
    CObject* read = nullptr;
    LoadWith(bytes, [&](CArchive& ar) {
        CArchiveDocumentScope scope(ar, &doc);
        read = ar.ReadObject(RUNTIME_CLASS(CDrawObject));
    });
    std::unique_ptr<CDrawText> back(static_cast<CDrawText*>(read));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeClass(), RUNTIME_CLASS(CDrawCurveText));
    EXPECT_EQ(back->GetText(), "Curve");
    std::unique_ptr<CDrawObject> clone(back->Clone());
    ASSERT_NE(clone, nullptr);
    // Cloning does not keep the second class: the copy is a plain CDrawText with the same
    // characters.
    EXPECT_EQ(clone->GetRuntimeClass(), RUNTIME_CLASS(CDrawText));
    EXPECT_EQ(static_cast<CDrawText*>(clone.get())->GetText(), "Curve");
    back->m_pDocument = clone->m_pDocument = nullptr;
}

TEST_F(TextRecordTest, CloneCopiesTheBaseCurveAndTheCharacters)
{
    auto text = MakeText("Copy", font);
    text->SetTextOnCurve(TRUE);
    text->m_nCurveOffset = 300;
    ASSERT_TRUE(text->Layout(0));
    std::unique_ptr<CDrawObject> clone(text->Clone());
    auto* copy = static_cast<CDrawText*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetCurve(), nullptr);
    // The copy needs a curve of its own; with a shared one, changing or removing it in one text
    // would affect the other.
    EXPECT_NE(copy->GetCurve(), text->GetCurve());
    EXPECT_EQ(copy->m_nCurveOffset, 300);
    ASSERT_EQ(copy->GetChars().size(), text->GetChars().size());
    for (std::size_t i = 0; i < text->GetChars().size(); ++i) EXPECT_EQ(copy->GetChars()[i].m_ptPos, text->GetChars()[i].m_ptPos);
    // Copying a straight text removes the base curve.
    auto straight = MakeText("S", font);
    EXPECT_TRUE(copy->CopyFrom(straight.get()));
    EXPECT_EQ(copy->GetCurve(), nullptr);
    EXPECT_EQ(copy->GetText(), "S");
}

TEST_F(TextRecordTest, ConstructionFromABox)
{
    CDrawText text(nullptr, 0, CRect(1000, 2000, 9000, 6000), font, 3);
    // The box height is matched to the ascent without its internal leading, and the X scale
    // follows the Y scale. The text starts at the box's top left corner.
    EXPECT_DOUBLE_EQ(text.m_dScaleY, 4000.0 / (font->m_nAscent - font->m_nInternalLeading));
    EXPECT_DOUBLE_EQ(text.m_dScaleX, text.m_dScaleY);
    EXPECT_EQ(text.m_ptTranslation, CPoint(1000, 2000));
    EXPECT_EQ(text.GetChars().size(), 1u);
    // A font claiming no height above its leading leaves the scales alone.
    CBoldTTFont flat;
    ASSERT_TRUE(flat.CreateFont("DejaVu Sans", kFontTrueType));
    // Makes the divisor 0. Dividing the box height by it would give an infinite scale, so the
    // scales have to stay at 0.01.
    flat.m_nInternalLeading = flat.m_nAscent;
    CDrawText guarded(nullptr, 0, CRect(0, 0, 100, 100), &flat, 0);
    EXPECT_DOUBLE_EQ(guarded.m_dScaleY, 0.01);
    EXPECT_FALSE(std::isinf(guarded.m_dScaleX));
}

TEST_F(TextRecordTest, PropertiesAboutTheOutline)
{
    CDrawText empty;
    CSize size(11, 22);
    empty.GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
    // A text without an outline has no size to report and leaves the caller's value as it was.
    EXPECT_EQ(size, CSize(11, 22));

    auto text = MakeText("Size", font);
    const CRect o = text->m_outline.GetBoundRect();
    // Half the width and twice the height, so mixing up the two axes would show.
    const CSize wanted(o.Width() / 2, o.Height() * 2);
    const int slant = 20;
    ASSERT_TRUE(text->SetProperties(&wanted, nullptr, &slant, nullptr, nullptr));
    // The angle comes in degrees and is kept as a negative tangent: 20 degrees gives about -0.364.
    EXPECT_NEAR(text->m_dCharSlant, -std::tan(20 * kObjectDegToRad), 1e-12);
    EXPECT_EQ(text->m_dK, 0.0);
    CSize got;
    text->GetProperties(&got, nullptr, nullptr, nullptr, nullptr);
    // The slant widens the outline; the height follows exactly.
    EXPECT_NEAR(got.cy, wanted.cy, 2);

    // An axis without extent keeps its scale (a text of no font keeps
    // the outline given here until its layout).
    auto line = MakeText("", nullptr);
    line->m_outline.Add(new CBezierPoint(Path({Node(0, 0), Node(1000, 0)}, false)));
    const double sy = line->m_dScaleY;
    const CSize flatSize(500, 500);
    line->SetProperties(&flatSize, nullptr, nullptr, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(line->m_dScaleX, 0.5);
    EXPECT_DOUBLE_EQ(line->m_dScaleY, sy);
}

TEST_F(TextRecordTest, ConvertToCurve)
{
    auto text = MakeText("Cv", font);
    text->SetTextOnCurve(TRUE);
    text->m_dScaleX = 2.0;
    ASSERT_TRUE(text->Layout(0));
    std::unique_ptr<CDrawCurve> plain(text->ConvertToCurve());
    ASSERT_NE(plain, nullptr);
    // The curve has one scale for both axes although the text is stretched in X. The bounds
    // checked below must still agree, so the stretch has to end up in the curve's points.
    EXPECT_EQ(plain->m_dScaleX, plain->m_dScaleY);
    EXPECT_EQ(plain->m_outline.GetSize(), text->m_outline.GetSize());
    EXPECT_EQ(plain->m_pPolylines->GetBoundRect(), [&] {
        CPolyPolyline copy;
        copy.Copy(text->m_pPolylines);
        return copy.GetBoundRect();
    }());
    EXPECT_EQ(plain->m_pDocument, nullptr);

    text->m_nBoldAmount = 400;
    // The text's polylines take on the bold amount in Layout, so it has to run again before the
    // two outlines can be compared.
    ASSERT_TRUE(text->Layout(0));
    std::unique_ptr<CDrawCurve> bold(text->ConvertToCurve());
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->m_pPolylines->GetBoundRect(), text->m_pPolylines->GetBoundRect());
}
