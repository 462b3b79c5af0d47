// The sister product's design files: header, class records, the three object records.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../drawing/TextTestSupport.h"
#include "ImportTestSupport.h"
#include "tests/TestFonts.h"
#include "tests/TvqBuilder.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawRect.h"
#include "import/ImportTVQ.h"
#include "platform/Exception.h"

namespace {

// The four corners of a 100 by 50 rectangle in the polygon's own coordinates. A well-formed body
// that uses it therefore states a total of 4 and counts that add up to 4.
const std::vector<CPoint> kSquare = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};

// Walks the list from its head, so index 0 is the first record of the file. GetNextObject moves
// pos on and leaves it null after the last object, which ends the loop. The vector only borrows
// the pointers, so they are valid until the caller deletes the objects.
std::vector<CDrawObject*> ObjectsOf(CDrawObjectList& list)
{
    std::vector<CDrawObject*> out;
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) out.push_back(list.GetNextObject(pos));
    return out;
}

struct HeaderCase {
    const char* name;
    // A std::string rather than a char pointer, because the signature holds zero bytes and its
    // length must travel with it.
    std::string signature;
    std::uint32_t version;
    BOOL accepted;
};

}  // namespace

TEST(ImportTVQ, HeaderIsCheckedBySignatureWithItsZeroAndVersion)
{
    // The length 10 is given explicitly, since a string built from the bare literal would stop at
    // the first zero. Eight characters, a space and the zero make up the 10 bytes, so byte 9 is
    // the last one. Version 0x80000000 would be negative in a signed comparison and slip in below
    // 400, yet it has to be refused.
    const HeaderCase cases[] = {
        {"plain", std::string("Dr.TEVLO \0", 10), 300, TRUE},
        {"version 400", std::string("Dr.TEVLO \0", 10), 400, TRUE},
        {"version 401", std::string("Dr.TEVLO \0", 10), 401, FALSE},
        {"no trailing space", std::string("Dr.TEVLO\0\0", 10), 300, FALSE},
        {"byte 9 not zero", std::string("Dr.TEVLO X", 10), 300, FALSE},
        {"top bit version", std::string("Dr.TEVLO \0", 10), 0x80000000u, FALSE},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TvqBuilder b;
        // An object count of zero follows the header, so an accepted file is complete and the
        // header alone decides the result.
        b.Header(c.version, c.signature).U16(0);
        const std::string path = b.Write(folder);
        CImportTVQ importer(nullptr);
        EXPECT_EQ(importer.IsFormat(path), c.accepted);
        EXPECT_EQ(importer.Import(path), c.accepted);
        // Accepted and refused files look the same here, because neither has objects to give; only
        // the return value of Import tells them apart.
        EXPECT_EQ(importer.TakeObjects(), nullptr);
    }
}

TEST(ImportTVQ, ShortHeaderAndMissingFileAreRefused)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header();
    // Header() with its defaults passes in the other tests, so the cut to 200 bytes is what makes
    // IsFormat refuse this file.
    b.bytes.resize(200);
    const std::string path = b.Write(folder);
    CImportTVQ importer(nullptr);
    EXPECT_FALSE(importer.IsFormat(path));
    EXPECT_FALSE(importer.Import(path));
    EXPECT_FALSE(importer.IsFormat(folder.Path("absent.tvq")));
    EXPECT_FALSE(importer.Import(folder.Path("absent.tvq")));
}

TEST(ImportTVQ, NoObjectsImportsAndGivesNothing)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(0);
    // No document is passed: with a count of zero there is no object to build for one. TRUE from
    // Import does not promise a list, so a caller has to check TakeObjects for null as well.
    CImportTVQ importer(nullptr);
    EXPECT_TRUE(importer.Import(b.Write(folder)));
    EXPECT_EQ(importer.TakeObjects(), nullptr);
}

TEST(ImportTVQ, RectangleRadiiByTheirSigns)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(3);
    // NewClass announces the class by name, and the records after it refer back to it with 0x8001.
    // Both radii negative means automatic rounding. The next record keeps the negative y but has x
    // 0, and that is enough to turn automatic rounding off.
    b.NewClass(3, "CDrawRect").Head(0, 0, 100, 200).RectBody(1, -1, -1, 4);
    b.U16(0x8001).Head(0, 0, 100, 200).RectBody(1, 0, -1, 4);
    b.U16(0x8001).Head(0, 0, 100, 200).RectBody(1, 50, 100, 4);
    CFakeDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    const auto objects = ObjectsOf(*list);
    ASSERT_EQ(objects.size(), 3u);
    auto* automatic = dynamic_cast<CDrawRect*>(objects[0]);
    auto* zeroX = dynamic_cast<CDrawRect*>(objects[1]);
    auto* both = dynamic_cast<CDrawRect*>(objects[2]);
    ASSERT_TRUE(automatic && zeroX && both);
    EXPECT_TRUE(automatic->m_bAutoRadius);
    EXPECT_FALSE(zeroX->m_bAutoRadius);
    EXPECT_EQ(zeroX->m_nRadiusX, 0);
    EXPECT_FALSE(both->m_bAutoRadius);
    // 500 of a 1000 wide rectangle and 1000 of 2000 high: half the local square.
    EXPECT_EQ(both->m_nRadiusX, 7500);
    EXPECT_EQ(both->m_nRadiusY, 7500);
    EXPECT_EQ(both->m_nKind, 1);
    EXPECT_EQ(both->m_nCount, 4);
    // Record coordinates are multiplied by 10 on import, so right 100 becomes 1000 and bottom 200
    // becomes 2000. The tolerance of 2 leaves room for rounding on the way through the local
    // square.
    for (auto* o : objects) {
        const CRect r = o->GetBoundRect();
        EXPECT_NEAR(r.left, 0, 2);
        EXPECT_NEAR(r.right, 1000, 2);
        EXPECT_NEAR(r.bottom, 2000, 2);
        // This takes the place of the DeleteAll call in the other tests, so the two must not be
        // combined. The list itself is freed by its unique_ptr afterwards.
        delete o;
    }
}

TEST(ImportTVQ, ClassReferencesAndTheirFaults)
{
    struct Case {
        const char* name;
        unsigned secondTag;
        bool accepted;
    };
    // Entry 0 is the class, entry 1 the first object.
    const Case cases[] = {
        {"class reference", 0x8001, true},
        {"object reference", 0x8002, false},
        {"outside the table", 0x8009, false},
        {"reference 0", 0x8000, false},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TvqBuilder b;
        b.Header().U16(2);
        b.NewClass(3, "CDrawPolygon").Head(0, 0, 10, 5).PolygonBody(false, 4, 4, {4}, kSquare);
        // The low bits of the tag are the table entry plus one: 0x8001 means entry 0, the class,
        // while 0x8002 means entry 1, an object where a class is needed. 0x8009 would be entry 8
        // of a table that holds two, and 0x8000 refers to no entry.
        b.U16(c.secondTag).Head(0, 0, 10, 5).PolygonBody(false, 4, 4, {4}, kSquare);
        CFakeDocument document;
        CImportTVQ importer(&document);
        EXPECT_EQ(importer.Import(b.Write(folder)), c.accepted ? TRUE : FALSE);
        std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
        if (c.accepted) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetCount(), 2);
            list->DeleteAll();
        } else {
            // The first polygon was read without fault, yet a refused file hands out no partial
            // list.
            EXPECT_EQ(list, nullptr);
        }
    }
}

TEST(ImportTVQ, PolygonCountsAreCheckedBeforeReading)
{
    struct Case {
        const char* name;
        std::uint32_t total, capacity;
        std::vector<std::uint32_t> counts;
    };
    const Case cases[] = {
        {"counts below the total", 4, 4, {2, 1}},
        {"counts above the total", 4, 4, {3, 3}},
        {"total above the capacity", 4, 3, {4}},
        {"total beyond the file", 0x10000000, 0x10000000, {0x10000000}},
    };
    CTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TvqBuilder b;
        b.Header().U16(1);
        // The flag true writes the wide counts that schema 4 calls for. The sums in the cases are
        // 3 and 6 against a total of 4. In the last case total, capacity and count agree with each
        // other, so only a comparison with the size of the file can stop 268,435,456 points from
        // being expected where four were supplied.
        b.NewClass(4, "CDrawPolygon").Head(0, 0, 10, 5).PolygonBody(true, c.total, c.capacity, c.counts, kSquare);
        CFakeDocument document;
        CImportTVQ importer(&document);
        EXPECT_FALSE(importer.Import(b.Write(folder)));
        // A damaged file must not look like an import the user stopped, although both return
        // FALSE.
        EXPECT_FALSE(importer.WasStopped());
        EXPECT_EQ(importer.TakeObjects(), nullptr);
    }
}

TEST(ImportTVQ, CountWidthFollowsTheMostRecentClassRecord)
{
    // Schema 4 of a later rectangle class makes the polygon that follows
    // read 32-bit counts although its own class was announced with schema 3.
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(3);
    b.NewClass(3, "CDrawPolygon").Head(0, 0, 10, 5).PolygonBody(false, 4, 4, {4}, kSquare);
    b.NewClass(4, "CDrawRect").Head(0, 0, 10, 10).RectBody(0, -1, -1, 4);
    // The table now holds polygon class, polygon, rectangle class and rectangle, in that order, so
    // 0x8001 still names the polygon class announced with schema 3. Only the width of its counts
    // has changed.
    b.U16(0x8001).Head(0, 0, 10, 5).PolygonBody(true, 4, 4, {4}, kSquare);
    CFakeDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    list->DeleteAll();

    TvqBuilder narrow;
    // The opposite mismatch: schema 4 makes the reader take wide counts where narrow ones were
    // written, so neighbouring fields run together and the file is refused.
    narrow.Header().U16(1).NewClass(4, "CDrawPolygon").Head(0, 0, 10, 5).PolygonBody(false, 4, 4, {4}, kSquare);
    CImportTVQ refused(&document);
    EXPECT_FALSE(refused.Import(narrow.Write(folder, "narrow.tvq")));
}

TEST(ImportTVQ, SchemaBelowThreeAndUnknownClassesAreRefused)
{
    CTempFolder folder;
    TvqBuilder old;
    // The same head and body are accepted with schema 3 in other tests, so the schema number alone
    // causes the refusal.
    old.Header().U16(1).NewClass(2, "CDrawRect").Head(0, 0, 10, 10).RectBody(0, -1, -1, 4);
    TvqBuilder unknown;
    // A well-formed class record is not enough: its name must be one of the classes the importer
    // can build. There is no skipping to the next record.
    unknown.Header().U16(1).NewClass(3, "CDrawLine").Head(0, 0, 10, 10);
    TvqBuilder longName;
    longName.Header().U16(1).NewClass(3, std::string(64, 'C'));
    CFakeDocument document;
    for (auto* b : {&old, &unknown, &longName}) {
        CImportTVQ importer(&document);
        EXPECT_FALSE(importer.Import(b->Write(folder)));
    }
}

TEST(ImportTVQ, UnrotatedPolygonFillsItsRecordRectangle)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(1).NewClass(3, "CDrawPolygon").Head(100, 200, 300, 300).PolygonBody(false, 4, 4, {4}, kSquare);
    CFakeDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    CDrawObject* curve = list->GetHeadObject();
    // The record is 200 by 100 units, which is 2000 by 1000 after the multiplication by 10, and
    // the points span 100 by 50. Both directions are thus stretched by 20, and the left top corner
    // lands on 1000, 2000.
    const CRect r = curve->GetBoundRect();
    EXPECT_NEAR(r.left, 1000, 2);
    EXPECT_NEAR(r.top, 2000, 2);
    EXPECT_NEAR(r.right, 3000, 2);
    EXPECT_NEAR(r.bottom, 3000, 2);
    list->DeleteAll();
}

TEST(ImportTVQ, StraightLineKeepsItsScaleAcross)
{
    // A horizontal line has no height: its y scale stays 1 instead of a
    // division by zero.
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(1).NewClass(3, "CDrawPolygon").Head(0, 10, 100, 10).PolygonBody(false, 2, 2, {2}, {{0, 0}, {50, 0}});
    CFakeDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    CDrawObject* curve = list->GetHeadObject();
    EXPECT_DOUBLE_EQ(curve->m_dScaleY, 1.0);
    const CRect r = curve->GetBoundRect();
    // Across, the usual rule still holds: 50 local units have to fill 100 record units, that is
    // 1000 after the multiplication by 10, a stretch of 20.
    EXPECT_NEAR(r.left, 0, 2);
    EXPECT_NEAR(r.right, 1000, 2);
    list->DeleteAll();
}

namespace {

// A suite name of its own is required, because GoogleTest fails a suite whose tests mix TEST with
// TEST_F or use different fixture classes.
class ImportTVQText : public CFontTestBase {};

}  // namespace

TEST_F(ImportTVQText, TextTakesItsFontScalesAndText)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(1).NewClass(3, "CDrawText").Head(0, 0, 200, 100);
    b.TextBody(false, "DejaVu Sans", u"Ab\u00e9", true, CRect(0, 0, 1000, 500), 1.5);
    CFontDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    auto* text = dynamic_cast<CDrawText*>(list->GetHeadObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_nBoldAmount, 7);
    EXPECT_DOUBLE_EQ(text->m_dPitchFactor, 1.5);
    // The record is 200 by 100, so 2000 by 1000 after the multiplication by 10, around a local
    // rectangle of 1000 by 500: a scale of 2 both ways.
    EXPECT_DOUBLE_EQ(text->m_dScaleX, 2.0);
    EXPECT_DOUBLE_EQ(text->m_dScaleY, 2.0);
    EXPECT_EQ(text->GetChars().size(), 4u);  // three characters and the end marker
    // The UTF-16 text arrives in the program's code page.
    EXPECT_EQ(text->GetText(), "Ab\xE9");
    list->DeleteAll();
}

TEST_F(ImportTVQText, BoldAmountAndLocalRectangleAreKeptInRange)
{
    // The bold amount lives in 16 bits of the text's font flags; a local
    // rectangle of one unit around a whole character would scale it past the
    // coordinate range (and leave thickening a heap of clamped points).
    struct Case {
        const char* name;
        std::int32_t bold;
        CRect local;
        bool accepted;
        int kept;
    };
    // The amount is clamped, not cut to its low 16 bits: cutting would turn 0x10007 into 7 and -5
    // into 0xFFFB. INT32_MAX gives 0xFFFF either way, so it cannot show the difference by itself.
    // The head below becomes 2,000,000 units wide, which is a scale of 2000 over a local width of
    // 1000 but 2,000,000 over a width of 1.
    const Case cases[] = {
        {"negative bold", -5, CRect(0, 0, 1000, 500), true, 0},
        {"bold beyond 16 bits", 0x10007, CRect(0, 0, 1000, 500), true, 0xFFFF},
        {"huge bold", INT32_MAX, CRect(0, 0, 1000, 500), true, 0xFFFF},
        {"one-unit local rectangle", 400, CRect(0, 0, 1, 1), false, 0},
    };
    CTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvqBuilder b;
        b.Header().U16(1).NewClass(3, "CDrawText").Head(0, 0, 200000, 100000);
        b.TextBody(false, "DejaVu Sans", u"I", false, c.local, 1.0, c.bold);
        CFontDocument document;
        CImportTVQ importer(&document);
        EXPECT_EQ(importer.Import(b.Write(folder)), c.accepted ? TRUE : FALSE);
        std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
        ASSERT_EQ(list != nullptr, c.accepted);
        // A refused case has no text to look at; the assertion above has already checked that the
        // list is missing only where it should be.
        if (list == nullptr) continue;
        auto* text = dynamic_cast<CDrawText*>(list->GetHeadObject());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_nBoldAmount, c.kept);
        list->DeleteAll();
    }
}

TEST_F(ImportTVQText, VerticalTextTurnsAFurtherQuarter)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(1).NewClass(3, "CDrawText").Head(0, 0, 200, 100, 30);
    b.TextBody(true, "DejaVu Sans", u"A", false, CRect(0, 0, 1000, 500));
    CFontDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    int rotation = 0;
    list->GetHeadObject()->GetProperties(nullptr, &rotation, nullptr, nullptr, nullptr);
    // The record's angle counts against the object's: vertical text without rotation stands at
    // 270, and the record's 30 takes it to 240. The remainder is taken twice because % keeps the
    // sign in C++, so -120 would also come out as 240.
    EXPECT_EQ(((rotation % 360) + 360) % 360, 240);
    std::string face;
    static_cast<CDrawText*>(list->GetHeadObject())->m_pFont->GetFontName(face, nullptr);
    EXPECT_EQ(face, "DejaVu Sans");
    list->DeleteAll();
}

TEST_F(ImportTVQText, TextWithoutFontIsLeftOut)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(2).NewClass(3, "CDrawText").Head(0, 0, 200, 100);
    b.TextBody(false, "No Such Face", u"A", false, CRect(0, 0, 1000, 500));
    // This record is found only if the text before it was read to its end, even though no object
    // came of it. An unknown face costs one object, not the whole file, so two records give a list
    // of one.
    b.NewClass(3, "CDrawRect").Head(0, 0, 10, 10).RectBody(0, -1, -1, 4);
    CFontDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_NE(dynamic_cast<CDrawRect*>(list->GetHeadObject()), nullptr);
    list->DeleteAll();
}

namespace {

// A document whose user stops the import at the first font question.
class CStoppingDocument : public CFontDocument {
public:
    CBoldTTFont* GetFont(const std::string& face, UINT flags) override
    {
        // An exception with cause none is how this document reports the stop from inside a font
        // request. The importer has to catch it, since the test expects a plain FALSE from Import.
        if (face == "Missing Face") throw CArchiveException(CArchiveException::none);
        return CFontDocument::GetFont(face, flags);
    }
};

}  // namespace

TEST_F(ImportTVQText, StopImportDropsEverythingReadAndSaysSo)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(2).NewClass(3, "CDrawRect").Head(0, 0, 10, 10).RectBody(0, -1, -1, 4);
    b.NewClass(3, "CDrawText").Head(0, 0, 200, 100);
    b.TextBody(false, "Missing Face", u"A", false, CRect(0, 0, 1000, 500));
    CStoppingDocument document;
    CImportTVQ importer(&document);
    // The rectangle ahead of the text was already complete when the stop came. It is dropped as
    // well, so the caller never receives half a design.
    EXPECT_FALSE(importer.Import(b.Write(folder)));
    EXPECT_TRUE(importer.WasStopped());
    EXPECT_EQ(importer.TakeObjects(), nullptr);
}

TEST(ImportTVQ, MirroredRotatedPolygonKeepsTheRecordsRotation)
{
    // The same record with and without the mirrored flag: the mirrored
    // polygon is turned by the record's rotation like the other, its own
    // points mirrored about their centre (x 50): each point lands where its
    // mirror point of the unmirrored polygon lies.
    const std::vector<CPoint> shape = {{0, 0}, {100, 0}, {100, 20}, {30, 50}};
    CTempFolder folder;
    std::unique_ptr<CDrawObjectList> lists[2];
    CFakeDocument document;
    for (int mirrored = 0; mirrored < 2; ++mirrored) {
        TvqBuilder b;
        b.Header().U16(1).NewClass(3, "CDrawPolygon").Head(100, 100, 300, 200, 30, 0, mirrored != 0);
        b.PolygonBody(false, 4, 4, {4}, shape);
        CImportTVQ importer(&document);
        ASSERT_TRUE(importer.Import(b.Write(folder, mirrored ? "m.tvq" : "p.tvq")));
        lists[mirrored].reset(importer.TakeObjects());
        ASSERT_NE(lists[mirrored], nullptr);
    }
    CDrawObject* plain = lists[0]->GetHeadObject();
    CDrawObject* mirror = lists[1]->GetHeadObject();
    for (const CPoint& p : shape) {
        // Mirroring about x 50 turns x into 100 - x: the mirrored polygon's point (30, 50) must
        // land where (70, 50) of the plain one does. Turning by -30 instead of 30 would break this
        // for points away from the centre.
        const CPoint a = plain->LocalToDoc(100 - p.x, p.y);
        const CPoint m = mirror->LocalToDoc(p.x, p.y);
        EXPECT_NEAR(m.x, a.x, 2) << p.x << "," << p.y;
        EXPECT_NEAR(m.y, a.y, 2) << p.x << "," << p.y;
    }
    // Both stay centred on the record's rectangle.
    const CRect pr = plain->GetBoundRect(), mr = mirror->GetBoundRect();
    // Left plus right is twice the centre, so this compares centres without halving, and the
    // tolerance of 4 allows them to be 2 apart.
    EXPECT_NEAR(pr.left + pr.right, mr.left + mr.right, 4);
    EXPECT_NEAR(pr.top + pr.bottom, mr.top + mr.bottom, 4);
    lists[0]->DeleteAll();
    lists[1]->DeleteAll();
}

TEST_F(ImportTVQText, VerticalTextTakesTheAtFamilyWhenListed)
{
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(1).NewClass(3, "CDrawText").Head(0, 0, 200, 100);
    b.TextBody(true, "IPAGothic", u"A", false, CRect(0, 0, 1000, 500));
    CFontDocument document;
    CImportTVQ importer(&document);
    ASSERT_TRUE(importer.Import(b.Write(folder)));
    std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
    ASSERT_NE(list, nullptr);
    auto* text = static_cast<CDrawText*>(list->GetHeadObject());
    std::string face;
    text->m_pFont->GetFontName(face, nullptr);
    // On Windows a leading @ names the variant of a font family meant for vertical writing. The
    // importer picks it when it is available; DejaVu Sans in the earlier vertical test keeps its
    // plain name.
    EXPECT_EQ(face, "@IPAGothic");
    int rotation = 0;
    text->GetProperties(nullptr, &rotation, nullptr, nullptr, nullptr);
    EXPECT_EQ(((rotation % 360) + 360) % 360, 270);
    list->DeleteAll();
}

TEST(ImportTVQ, CoordinatesBeyondTheDrawingLimitRefuseTheFile)
{
    // A tenth of the drawing objects' limit still fits once multiplied by
    // 10; one more does not. Angles of whole extra turns are harmless.
    const int fits = kCoordinateLimit / 10;
    struct Case {
        const char* name;
        TvqBuilder design;
        bool accepted;
    };
    // The array of cases below copies these builders, so each one has to be filled before the
    // array is made.
    TvqBuilder edge, beyond, lowest, point, turns;
    edge.Header().U16(1).NewClass(3, "CDrawRect").Head(-fits, -fits, fits, fits).RectBody(0, -1, -1, 4);
    beyond.Header().U16(1).NewClass(3, "CDrawRect").Head(0, 0, fits + 1, 10).RectBody(0, -1, -1, 4);
    // INT32_MIN can be neither negated nor multiplied by 10 within 32 bits, so the range check has
    // to work without doing either in int.
    lowest.Header().U16(1).NewClass(3, "CDrawRect").Head(INT32_MIN, 0, 10, 10).RectBody(0, -1, -1, 4);
    point.Header().U16(1).NewClass(3, "CDrawPolygon").Head(0, 0, 10, 5);
    // The head is harmless here; the polygon's own points need the check too.
    point.PolygonBody(false, 2, 2, {2}, {{0, 0}, {INT32_MAX, 0}});
    // As degrees, INT32_MIN is 5,965,232 whole turns backwards and another 128 degrees, so
    // reducing it by whole turns leaves an ordinary angle.
    turns.Header().U16(1).NewClass(3, "CDrawRect").Head(0, 0, 10, 10, INT32_MIN, INT32_MIN).RectBody(0, -1, -1, 4);
    const Case cases[] = {
        {"at the limit", edge, true},
        {"beyond the limit", beyond, false},
        {"lowest value", lowest, false},
        {"polygon point", point, false},
        {"lowest angles", turns, true},
    };
    CTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeDocument document;
        CImportTVQ importer(&document);
        EXPECT_EQ(importer.Import(c.design.Write(folder)), c.accepted ? TRUE : FALSE);
        EXPECT_FALSE(importer.WasStopped());
        std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
        EXPECT_EQ(list != nullptr, c.accepted);
        if (list != nullptr) list->DeleteAll();
    }
}
