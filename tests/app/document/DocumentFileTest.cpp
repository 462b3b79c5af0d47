/*
 * Saves and reopens documents through CVantreliaDoc and compares file bytes, loaded objects,
 * messages and document state. A test takes the bytes of a real save, patches or cuts them at
 * offsets counted from the start or the end, writes them to a temporary folder and opens them
 * again in the same document. The view stands for the output device, while the scripted prompter
 * collects messages and supplies answers. Process-wide state, the document version and the pens,
 * is shared by the tests, so it is set up or put back around them.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/DocumentPens.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "geometry/BezierPoint.h"
#include "geometry/CubicBezier.h"
#include "platform/Archive.h"
#include "platform/DeviceCapabilities.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "tests/ArchiveTestUtil.h"
#include "tests/geometry/ReferenceFlatten.h"
#include "tests/app/FileTestView.h"

namespace {

constexpr char kUnexpected[] = "Unexpected file format.";
constexpr char kQuestion184[] =
    "The cutting-start location differs from that on the output machine now specified.\n"
    "Move all objects to the upper (or lower) side of the material to match the output machine?";
// Width and height differ, so writing them in the wrong order would show in the byte comparison.
const CSize kMedia(210000, 297000);

// Copies four bytes in the host's byte order. memcpy is used because values can sit at unaligned
// offsets, such as the page width at byte 149. The vector must already reach at + 4; nothing is
// grown here.
void Put32(std::vector<BYTE>& bytes, std::size_t at, std::int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }
std::int32_t Get32(const std::vector<BYTE>& bytes, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
// Grows the vector first, because Put32 writes only into existing bytes.
void Append32(std::vector<BYTE>& bytes, std::int32_t v)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + 4);
    Put32(bytes, at, v);
}
// Writes the low byte first whatever the host's order, so 1 becomes 01 00.
void Append16(std::vector<BYTE>& bytes, std::uint16_t v)
{
    bytes.push_back(static_cast<BYTE>(v & 0xFF));
    bytes.push_back(static_cast<BYTE>(v >> 8));
}

CBezierSegment Node(int x, int y)
{
    CBezierSegment s;
    s.x = x;
    s.y = y;
    return s;
}

// Builds a curve of nodes without handles, so its segments are straight. The document pointer is
// set before Update runs. The caller receives a raw pointer and hands it to a page.
CDrawCurve* NewCurve(CDrawDocument* doc, std::initializer_list<CPoint> points, bool closed)
{
    CBezierPoint path;
    for (const CPoint& p : points) path.Add(Node(p.x, p.y));
    path.closed = closed ? 1 : 0;
    auto* curve = new CDrawCurve(path, nullptr);
    curve->m_pDocument = doc;
    curve->Update(0);
    return curve;
}

// Tail sizes of a file written now: print-and-cut record, tiling, cutting conditions.
constexpr std::size_t kPrintCut = 52;
// Four 32-bit values: tiles across and down, then the two overlaps. With the 38 bytes of cutting
// conditions this record ends the file, which is why tests find both by subtracting from the size.
constexpr std::size_t kTiling = 16;
// Eight 32-bit values, two single bytes and one more 32-bit value: 32 + 2 + 4 = 38.
constexpr std::size_t kCutSettings = 38;

// Gives a test a new document with one view, a temporary folder and a prompter that records
// messages instead of showing them. SaveNew and OpenBytes are the way from document to bytes and
// back; between them a test edits the bytes or changes the document to see what the open
// overwrites.
class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDrawingClasses();
        ResetDocVersion();
        // The view has to be attached before a document is opened, because opening consults the
        // device flags it carries.
        doc.AddView(&view);
        // Set before OnNewDocument so that the first page is made with this size; the layout test
        // expects it in the page record.
        doc.m_sizeMedia = kMedia;
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override { doc.RemoveView(&view); }

    std::vector<BYTE> SaveNew()
    {
        const std::string path = folder.Path("new.vnl");
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed save is still reported, and the test goes on with whatever the
        // file holds.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return ReadBytes(path);
    }

    // Opens bytes as a document; returns the open's result.
    BOOL OpenBytes(const std::vector<BYTE>& bytes, const std::string& name = "open.vnl")
    {
        const std::string path = folder.Path(name);
        WriteBytes(path, bytes);
        return doc.OnOpenDocument(path);
    }

    // The bytes of a document with the version patched and the records that
    // version does not have cut away.
    static std::vector<BYTE> AsVersion(std::vector<BYTE> bytes, int version)
    {
        // The version is a 32-bit number at byte 64, after the 64 bytes reserved for the signature
        // text.
        Put32(bytes, 64, version);
        // Up to version 130 the file ends four bytes before the end of the present print-and-cut
        // record, so 38 + 16 + 4 = 58 bytes come off. An empty document of 265 bytes shrinks to
        // 207. Versions from 131 on keep their full length.
        if (version <= 130) bytes.resize(bytes.size() - kCutSettings - kTiling - 4);
        return bytes;
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : prompter.messages) texts.push_back(m.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the document goes first, while the view, the
    // prompter and the folder still exist. Keep the document last.
    CTempFolder folder;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CFileTestView view;
    CVantreliaDoc doc;
};

TEST_F(DocumentFileTest, NewEmptyDocumentWritesEveryByteOfTheLayout)
{
    // The expected bytes are built by hand, without the archive code, so a change in the writer
    // cannot hide itself. The parts add up to 128 for the header, 4 for the origin, 2 for the page
    // count, 25 for the page and 106 for the tail: 265.
    const std::vector<BYTE> bytes = SaveNew();
    std::vector<BYTE> expected(128, 0);
    const char signature[] = "Corvane Corporation Vantrelia Document";
    // Copies the 38 characters without the terminator; the zero fill of the vector supplies it,
    // along with the unused rest of the header.
    std::memcpy(expected.data(), signature, 38);
    // One byte is enough because 140 is below 256; the other three bytes of the number stay zero.
    expected[64] = 140;
    Append32(expected, 0);                   // origin at the upper side
    Append16(expected, 1);                   // one page
    Append16(expected, 0xFFFF);              // new class
    Append16(expected, 0);                   // schema 0
    // Length of the class name that follows, which is stored without a terminator.
    Append16(expected, 9);
    for (char c : std::string("CDrawPage")) expected.push_back(static_cast<BYTE>(c));
    Append32(expected, kMedia.cx);
    Append32(expected, kMedia.cy);
    Append16(expected, 0);                   // no objects
    // Thirteen values make the 52 bytes of kPrintCut. The last one is the layout choice, which
    // files up to version 130 lack.
    for (int v : {0, 0, 0, 0, 0, 0, 0, 0, 5000, 5000, 0, 0, 1}) Append32(expected, v);  // print and cut
    for (int v : {1, 1, 5000, 5000}) Append32(expected, v);                             // tiling
    for (int v : {50, 30, 250, 20000, 500, 1, -1, -1}) Append32(expected, v);           // cutting conditions
    expected.push_back(1);
    expected.push_back(1);
    Append32(expected, 50);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentFileTest, HeaderVersionRange)
{
    // Taken once before the loop, so that a case does not start from what an earlier one left in
    // the document.
    const std::vector<BYTE> saved = SaveNew();
    struct Case {
        int version;
        bool opens;
    };
    // Both edges of the accepted range are tried from each side: 99 and 100, 140 and 141. 130 and
    // 131 sit on the two sides of the layout change, and -1 shows that a negative version is
    // refused too.
    for (const Case& c : {Case{99, false}, Case{100, true}, Case{130, true}, Case{131, true}, Case{140, true},
                          Case{141, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.version);
        prompter.messages.clear();
        EXPECT_EQ(OpenBytes(AsVersion(saved, c.version)), c.opens ? TRUE : FALSE);
        // The version is a global that outlives the open, so it must be back at the current value
        // after a refused file as well as after an accepted one.
        EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
        EXPECT_EQ(doc.m_bLoadRetry, 0);
        if (c.opens) {
            EXPECT_TRUE(prompter.messages.empty());
        } else {
            EXPECT_EQ(Messages(), std::vector<std::string>{kUnexpected});
        }
        // Open or not, there is a current page afterwards.
        ASSERT_NE(doc.m_pCurPage, nullptr);
        EXPECT_EQ(doc.m_nCurPage, 0);
    }
}

TEST_F(DocumentFileTest, SignatureIsComparedAsText)
{
    std::vector<BYTE> bytes = SaveNew();
    // Byte 38 keeps its zero, which ends the text. What lies behind it up to the version number,
    // and from byte 68 to the end of the header, may hold anything without the file being refused.
    for (std::size_t i = 39; i < 64; ++i) bytes[i] = 0xA5;
    for (std::size_t i = 68; i < 128; ++i) bytes[i] = 0x5A;
    EXPECT_TRUE(OpenBytes(bytes));
    EXPECT_TRUE(prompter.messages.empty());

    std::vector<BYTE> wrong = SaveNew();
    // The comparison minds upper and lower case.
    wrong[0] = 'c';
    EXPECT_FALSE(OpenBytes(wrong));
    std::vector<BYTE> longer = SaveNew();
    longer[38] = 'X';  // the text goes on past the signature
    EXPECT_FALSE(OpenBytes(longer));
    EXPECT_EQ(Messages(), (std::vector<std::string>{kUnexpected, kUnexpected}));
}

TEST_F(DocumentFileTest, OldFileResetsTilingAndKeepsCuttingConditions)
{
    // The bytes are taken before the fields below are changed, so the file's values and the
    // document's differ. A field that shows the default afterwards was reset by the open; one that
    // shows the changed value was left alone.
    const std::vector<BYTE> v130 = AsVersion(SaveNew(), 130);
    doc.m_divCut.m_ptTiles = CPoint(3, 2);
    doc.m_divCut.m_ptOverlap = CPoint(100, 200);
    doc.m_cutSettings.nForce = 77;
    doc.m_cutSettings.bUseMachinePerf = false;
    doc.m_printCutInfo.m_nLayoutPoints = 0;
    ASSERT_TRUE(OpenBytes(v130));
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(1, 1));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(5000, 5000));
    EXPECT_EQ(doc.m_cutSettings.nForce, 77);
    EXPECT_FALSE(doc.m_cutSettings.bUseMachinePerf);
    // The layout choice is not in such a file either.
    EXPECT_EQ(doc.m_printCutInfo.m_nLayoutPoints, 0);
}

TEST_F(DocumentFileTest, TilingAndCuttingConditionsComeBack)
{
    doc.m_divCut.m_ptTiles = CPoint(4, 3);
    doc.m_divCut.m_ptOverlap = CPoint(7000, 8000);
    doc.m_cutSettings.nSpeed = 12;
    doc.m_cutSettings.nQuality = 2;
    doc.m_cutSettings.bUseMachineCut = false;
    const std::vector<BYTE> bytes = SaveNew();
    // Puts defaults in place of the saved values, so that the checks below can pass only if the
    // open reads them from the file.
    doc.m_divCut = CDivCut();
    doc.m_cutSettings = CCutSettings();
    ASSERT_TRUE(OpenBytes(bytes));
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(4, 3));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(7000, 8000));
    EXPECT_EQ(doc.m_cutSettings.nSpeed, 12);
    EXPECT_EQ(doc.m_cutSettings.nQuality, 2);
    EXPECT_FALSE(doc.m_cutSettings.bUseMachineCut);
}

TEST_F(DocumentFileTest, SymbolFileKeepsTilingAndCuttingConditions)
{
    doc.m_pCurPage->AddObject(NewCurve(&doc, {CPoint(0, 0), CPoint(1000, 0), CPoint(1000, 1000)}, true), FALSE);
    std::vector<BYTE> symbol = SaveNew();
    // What is left ends right after the print-and-cut record while the version still says 140.
    // Such an end is accepted, whereas an end inside that record is an error.
    symbol.resize(symbol.size() - kTiling - kCutSettings);
    doc.m_divCut.m_ptTiles = CPoint(2, 2);
    doc.m_cutSettings.nOffset = 321;
    ASSERT_TRUE(OpenBytes(symbol));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(doc.m_pages.GetSize(), 1);
    EXPECT_EQ(doc.m_pCurPage->m_objects.GetCount(), 1);
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(2, 2));
    EXPECT_EQ(doc.m_cutSettings.nOffset, 321);

    // A tiling record cut short keeps what was read of it.
    std::vector<BYTE> shortTiling = SaveNew();
    // Takes off the cutting conditions and the second half of the tiling record. The eight bytes
    // left hold the tile counts; the overlap is missing, so the document's own (1, 1) has to
    // survive.
    shortTiling.resize(shortTiling.size() - kCutSettings - 8);
    doc.m_divCut.m_ptOverlap = CPoint(1, 1);
    ASSERT_TRUE(OpenBytes(shortTiling));
    EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(2, 2));
    EXPECT_EQ(doc.m_divCut.m_ptOverlap, CPoint(1, 1));
}

TEST_F(DocumentFileTest, EmptyPageArrayOpensWithOneEmptyPage)
{
    std::vector<BYTE> bytes(128, 0);
    std::memcpy(bytes.data(), "Corvane Corporation Vantrelia Document", 38);
    bytes[64] = 140;
    Append32(bytes, 0);
    // A page count of zero, followed directly by the tail records with no page between them.
    Append16(bytes, 0);
    const std::vector<BYTE> saved = SaveNew();
    // The last 52 + 16 + 38 = 106 bytes of a real save serve as the tail.
    bytes.insert(bytes.end(), saved.end() - kPrintCut - kTiling - kCutSettings, saved.end());
    // Changed after the save, so the page size below shows that the replacement page takes the
    // document's current media size.
    doc.m_sizeMedia = CSize(5000, 6000);
    ASSERT_TRUE(OpenBytes(bytes));
    ASSERT_EQ(doc.m_pages.GetSize(), 1);
    ASSERT_NE(doc.m_pCurPage, nullptr);
    EXPECT_EQ(doc.m_pCurPage, doc.m_pages[0]);
    EXPECT_EQ(doc.m_pCurPage->m_size, CSize(5000, 6000));
    EXPECT_TRUE(doc.m_pCurPage->m_objects.IsEmpty());
    EXPECT_TRUE(prompter.messages.empty());
}

// Adds a page with mixed content and a way to compare it. Records turns the current page into
// plain bytes, so the state before a save and after an open can be compared without keeping
// pointers to objects that the open replaces.
class DocumentRoundTripTest : public DocumentFileTest {
protected:
    // Puts eight objects on the page: four curves, three shapes and a group frame. The curves are
    // both open and closed, and colour and perforation differ, so that a field lost in the file
    // shows up in the records.
    void Fill()
    {
        CDrawPage* page = doc.m_pCurPage;
        CDrawCurve* a = NewCurve(&doc, {CPoint(1000, 1000), CPoint(5000, 1000), CPoint(5000, 4000)}, true);
        CDrawCurve* b = NewCurve(&doc, {CPoint(8000, 2000), CPoint(9000, 7000)}, false);
        CDrawCurve* c = NewCurve(&doc, {CPoint(20000, 20000), CPoint(30000, 20000), CPoint(25000, 30000)}, true);
        CDrawCurve* d = NewCurve(&doc, {CPoint(40000, 10000), CPoint(45000, 15000)}, false);
        c->m_crColor = RGB(255, 0, 0);
        d->m_bPerforated = 1;
        for (CDrawObject* o : {static_cast<CDrawObject*>(a), static_cast<CDrawObject*>(b),
                               static_cast<CDrawObject*>(c), static_cast<CDrawObject*>(d)})
            page->AddObject(o, TRUE);
        // A plain rectangle, an ellipse and a star.
        int kind = kRectPlain;
        for (const CRect& r : {CRect(60000, 60000, 90000, 80000), CRect(100000, 60000, 130000, 100000),
                               CRect(60000, 120000, 120000, 180000)}) {
            auto* shape = new CDrawRect(r, 0);
            shape->m_nKind = kind;
            if (kind == kRectStar) shape->m_nCount = 5;
            // Steps from plain rectangle to ellipse to star over the three rectangles; the star
            // alone gets a count, 5.
            kind = kind == kRectPlain ? kRectEllipse : kRectStar;
            shape->m_pDocument = &doc;
            shape->Update(0);
            page->AddObject(shape, FALSE);
        }
        // The two members stay in the page's own list as well as in this one. They are marked as a
        // group before the frame is built from the list, and the frame goes onto the page after
        // them.
        auto* members = new CDrawObjectList;
        members->AddTail(c);
        members->AddTail(d);
        members->MakeGroup(&doc, FALSE, 0);
        auto* frame = new CDrawGroup(members, &doc);
        page->AddObject(frame, FALSE);
    }

    // Follows page order, so a changed order counts as a difference too.
    std::vector<std::vector<BYTE>> Records()
    {
        std::vector<std::vector<BYTE>> records;
        for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
            // GetNextObject moves pos on to the next entry, which is why the loop header has no
            // step.
            CDrawObject* o = doc.m_pCurPage->m_objects.GetNextObject(pos);
            std::vector<BYTE> record = StoreRecord(*o);
            const std::string name = o->GetRuntimeClass()->m_lpszClassName;
            // The class name goes in front so that two objects of different classes with equal
            // record bytes do not pass for the same.
            record.insert(record.begin(), name.begin(), name.end());
            records.push_back(record);
        }
        return records;
    }
};

TEST_F(DocumentRoundTripTest, ObjectsComeBackEqualAndSaveTheSameBytes)
{
    Fill();
    const std::vector<std::vector<BYTE>> before = Records();
    const std::vector<BYTE> first = SaveNew();
    ASSERT_TRUE(OpenBytes(first));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(Records(), before);
    // Saving what was read must give the same file, which also catches differences that the object
    // records do not cover, such as page data and the tail.
    EXPECT_EQ(SaveNew(), first);

    // The group frame has its members again.
    CDrawGroup* frame = doc.m_pCurPage->m_objects.FindGroup(before.empty() ? 0 : [&] {
        for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
            CDrawObject* o = doc.m_pCurPage->m_objects.GetNextObject(pos);
            if (o->GetGroupId() != 0 && !IsKindOfNamed(o, "CDrawGroup")) return o->GetGroupId();
        }
        return 0;
    }());
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->m_pMembers, nullptr);
    EXPECT_EQ(frame->m_pMembers->GetCount(), 2);
}

// The polylines the literal flattening gives an object's outline, mapped
// into the document as the object maps it.
std::vector<std::vector<CPoint>> ReferencePolylines(const CDrawObject& o)
{
    std::vector<std::vector<CPoint>> lines;
    for (int i = 0; i < o.m_outline.GetSize(); ++i) {
        const CBezierPoint* path = o.m_outline.GetAt(i);
        CPolyline line;
        // A path with fewer than two nodes has no segment and leaves an empty line. The line is
        // still added, so that line i keeps belonging to outline path i.
        if (path != nullptr && path->GetSize() >= 2) {
            for (int j = 0; j < path->GetSegmentCount(); ++j) {
                CCubicBezier local;
                path->GetCurve(j, &local);
                // Straightness is judged in the object's own coordinates, before mapping. A
                // straight segment adds its start point alone.
                if (IsStraightBezierSegment(local)) {
                    line.Add(o.LocalToDoc(path->GetAt(j).Anchor()));
                    continue;
                }
                // The control points are mapped first and the curve is flattened afterwards, so
                // the tolerances apply to document coordinates. Flattening first and mapping the
                // points would choose different ones for a rotated or scaled object.
                CCubicBezier mapped(o.LocalToDoc(local.p0), o.LocalToDoc(local.p1), o.LocalToDoc(local.p2),
                                    o.LocalToDoc(local.p3));
                line.Add(mapped.p0);
                ReferenceFlatten(mapped, line, g_nCurveTolerance, g_nCurveAngle, g_nCurveMinLength);
            }
            // A segment puts in its own start, so the end of the last one is still missing here:
            // the first anchor again for a closed path, the last anchor for an open one.
            line.Add(o.LocalToDoc((path->IsClosedPath() ? path->GetAt(0) : path->GetAt(path->GetSize() - 1)).Anchor()));
        }
        lines.push_back(line.Vector());
    }
    return lines;
}

TEST_F(DocumentRoundTripTest, ManyObjectsComeBackAsTheLiteralFlatteningMakesThem)
{
    // Curves of random shape, size and handles, and shapes of every kind;
    // reopened, every object has the same record as before and the
    // polylines the literal flattening gives its outline.
    std::mt19937 gen(17);
    // The generator has a fixed seed, so a failing object index points to the same object on the
    // next run. Adding or removing a call to gen changes everything generated after it.
    CDrawPage* page = doc.m_pCurPage;
    for (int i = 0; i < 400; ++i) {
        const int x = static_cast<int>(gen() % 200000), y = static_cast<int>(gen() % 290000);
        const int size = 200 + static_cast<int>(gen() % 60000);
        // Gives a value from -size to size, both included. For size 200 the remainder runs from 0
        // to 400, and taking off 200 leaves -200 to 200. The unsigned arithmetic keeps the
        // remainder from going negative.
        auto offset = [&]() { return static_cast<int>(gen() % (2u * static_cast<unsigned>(size) + 1)) - size; };
        CDrawObject* object = nullptr;
        // Every fourth object is a shape, which makes 100 shapes and 300 curves.
        if (i % 4 == 3) {
            auto* shape = new CDrawRect(CRect(x, y, x + size, y + size / 2 + 1), 0);
            shape->m_nKind = static_cast<int>(gen() % 4);
            // A plain rectangle has no count and gets -1; other kinds get 3 to 11.
            shape->m_nCount = shape->m_nKind == kRectPlain ? -1 : 3 + static_cast<int>(gen() % 9);
            object = shape;
        } else {
            CBezierPoint path;
            const int nodes = 2 + static_cast<int>(gen() % 6);
            for (int k = 0; k < nodes; ++k) {
                CBezierSegment node;
                node.x = x + offset();
                node.y = y + offset();
                // About a third of the nodes keep no handles, so straight, curved and half-curved
                // segments come together in one path.
                if (gen() % 3 != 0) {
                    node.inDx = offset() / 2;
                    node.inDy = offset() / 2;
                    // The outgoing handle mirrors the incoming one about half the time. It is
                    // decided for x and y separately, so smooth nodes and corners both occur.
                    node.outDx = gen() % 2 == 0 ? -node.inDx : offset() / 2;
                    node.outDy = gen() % 2 == 0 ? -node.inDy : offset() / 2;
                    node.kind = 1;
                }
                path.Add(node);
            }
            path.closed = gen() % 2;
            object = new CDrawCurve(path, nullptr);
            object->SetRotation(static_cast<int>(gen() % 360), nullptr);
        }
        object->m_pDocument = &doc;
        object->Update(0);
        page->AddObject(object, gen() % 2 == 0);
    }
    const std::vector<std::vector<BYTE>> before = Records();
    const std::vector<BYTE> first = SaveNew();
    ASSERT_TRUE(OpenBytes(first));
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(Records(), before);
    int index = 0;
    for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr; ++index) {
        const CDrawObject* o = doc.m_pCurPage->m_objects.GetNextObject(pos);
        // Polylines are expected to be there right after opening, with no call to Update in
        // between.
        ASSERT_NE(o->m_pPolylines, nullptr);
        std::vector<std::vector<CPoint>> lines;
        for (const CPolyline* line : *o->m_pPolylines) lines.push_back(line->Vector());
        ASSERT_EQ(lines, ReferencePolylines(*o)) << "object " << index;
    }
    EXPECT_EQ(SaveNew(), first);
}

TEST_F(DocumentRoundTripTest, OtherOriginSideMovesObjectsAndAsks)
{
    Fill();
    CRect saved;
    doc.m_pCurPage->m_objects.GetBoundRect(saved);
    const std::vector<BYTE> upper = SaveNew();

    struct Case {
        int answer;
        bool printAndCut;
    };
    for (const Case& c : {Case{IDNO, false}, Case{IDYES, false}, Case{IDYES, true}}) {
        SCOPED_TRACE(c.answer * 10 + c.printAndCut);
        // Starts again from the untouched file, so the move made in one case does not add to the
        // next.
        std::vector<BYTE> bytes = upper;
        // Counted from the end, because the objects in front of the record vary in length.
        const std::size_t printCut = bytes.size() - kPrintCut - kTiling - kCutSettings;
        if (c.printAndCut) {
            Put32(bytes, printCut, 1);
            // Seventh value of the record. Together with the base point y it sets the distance of
            // the move in the print-and-cut case.
            Put32(bytes, printCut + 24, 180000);  // area length
            Put32(bytes, printCut + 36, 7000);    // base point y
        }
        // The file was saved for the upper side, so this device forces a move. Crop marks are
        // needed for the third case, since a device without them switches print-and-cut off during
        // the open.
        view.deviceFlags = DEVCAP_ORIGIN_LOWER | DEVCAP_CROP_MARKS;
        prompter.messages.clear();
        // In the print-and-cut case the queued answer is not asked for: the objects are moved
        // without a question.
        prompter.QueueAnswer(c.answer);
        ASSERT_TRUE(OpenBytes(bytes));
        CRect now;
        doc.m_pCurPage->m_objects.GetBoundRect(now);
        if (c.printAndCut) {
            EXPECT_TRUE(prompter.messages.empty());
            // The objects move up by the area length plus the base point twice: 180000 + 14000 =
            // 194000.
            EXPECT_EQ(now.top, saved.top - (180000 + 2 * 7000));
        } else {
            ASSERT_EQ(Messages(), std::vector<std::string>{kQuestion184});
            // The mask removes the icon and default-button bits and leaves the choice of buttons.
            EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, MB_YESNO);
            if (c.answer == IDNO) {
                // With No, the objects shift by the whole media height, so a top edge at 1000
                // would end at -296000 and distances to the material stay the same. With Yes, they
                // are placed against the edge instead, with the lower bound at 0.
                EXPECT_EQ(now.top, saved.top - kMedia.cy);
            } else {
                EXPECT_EQ(now.bottom, 0);
            }
        }
        EXPECT_EQ(now.left, saved.left);
        // A fresh history with one entry and nothing modified.
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.m_undoList.size(), 1u);
    }
    // Opened on the same side: nothing moves and nothing is asked.
    view.deviceFlags = 0;
    prompter.messages.clear();
    ASSERT_TRUE(OpenBytes(upper));
    CRect same;
    doc.m_pCurPage->m_objects.GetBoundRect(same);
    EXPECT_EQ(same, saved);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DocumentFileTest, PrintAndCutFollowsTheDevice)
{
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    const std::vector<BYTE> bytes = SaveNew();
    // The flag is the first value of the print-and-cut record, so a 1 here also confirms the
    // offset used by other tests.
    EXPECT_EQ(Get32(bytes, bytes.size() - kPrintCut - kTiling - kCutSettings), 1);
    view.deviceFlags = 0;
    ASSERT_TRUE(OpenBytes(bytes));
    EXPECT_EQ(doc.m_printCutInfo.m_bPrintAndCut, 0);
    view.deviceFlags = DEVCAP_CROP_MARKS | DEVCAP_FOUR_MARKS;
    ASSERT_TRUE(OpenBytes(bytes));
    // Compared with zero and not with 1, because the flag's exact value may depend on the device.
    EXPECT_NE(doc.m_printCutInfo.m_bPrintAndCut, 0);
}

TEST_F(DocumentFileTest, DamagedFilesFailWithOneMessage)
{
    const std::vector<BYTE> saved = SaveNew();
    // The 128 bytes of the header and the 4 of the origin come before it.
    const std::size_t pageCount = 132;
    std::vector<std::pair<std::string, std::vector<BYTE>>> cases;
    {
        // Ends right after the length of the class name, before its first character.
        std::vector<BYTE> b(saved.begin(), saved.begin() + 140);
        cases.emplace_back("cut inside the page", b);
    }
    {
        std::vector<BYTE> b(saved.begin(), saved.begin() + 100);
        cases.emplace_back("cut inside the header", b);
    }
    {
        std::vector<BYTE> b = saved;
        // Leaves 42 of the 52 bytes, so the data ends in the middle of the eleventh value. Unlike
        // a missing tiling record, this is not tolerated.
        b.resize(b.size() - kTiling - kCutSettings - 10);
        cases.emplace_back("cut inside print and cut", b);
    }
    {
        // A page whose object list holds a null entry.
        std::vector<BYTE> b = saved;
        // Steps over the page count, the new-class mark, the schema, the name length, the name and
        // the page size: 132 + 2 + 2 + 2 + 2 + 9 + 8 = 157. The assertion that follows checks that
        // the offset still lands on the zero object count if the layout changes.
        const std::size_t listCount = pageCount + 2 + 2 + 2 + 2 + 9 + 8;
        ASSERT_EQ(b[listCount], 0);
        b[listCount] = 1;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(listCount) + 2, {0, 0});
        cases.emplace_back("null object", b);
    }
    {
        // The same page twice.
        std::vector<BYTE> b = saved;
        b[pageCount] = 2;
        // The same steps plus the object count end at byte 159, where the entry for a second page
        // would begin.
        const std::size_t afterPage = pageCount + 2 + 6 + 9 + 8 + 2;
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(afterPage), {0x01, 0x00});
        cases.emplace_back("page twice", b);
    }
    {
        std::vector<BYTE> b = saved;
        // The low byte comes first, so the count reads as 0x7FFF, or 32767 pages, with data for
        // one.
        b[pageCount] = 0xFF;
        b[pageCount + 1] = 0x7F;
        cases.emplace_back("huge page count", b);
    }
    {
        // A version-100 file with bytes its records do not take up.
        std::vector<BYTE> b = AsVersion(saved, 100);
        // The cut file has 207 bytes and would open; one more byte makes it fail.
        b.push_back(0);
        cases.emplace_back("version 100 with trailing data", b);
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        prompter.messages.clear();
        EXPECT_FALSE(OpenBytes(bytes));
        EXPECT_EQ(Messages(), std::vector<std::string>{kUnexpected});
        EXPECT_EQ(doc.m_bLoadRetry, 0);
        EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
        ASSERT_EQ(doc.m_pages.GetSize(), 1);
        ASSERT_NE(doc.m_pCurPage, nullptr);
        EXPECT_TRUE(doc.m_pCurPage->m_objects.IsEmpty());
    }
}

// A document whose writer fails halfway, as a full disk would make it.
class FailingWriterDoc : public CVantreliaDoc {
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            SerializeHeader(ar);
            // Pushes the header out to the file before the exception, so a partly written file
            // really exists when the save is given up.
            ar.Flush();
            // As the file being written reports it: under its own (temporary) name.
            throw CFileException(CFileException::diskFull, 28, ar.GetFile()->GetFilePath());
        }
        CVantreliaDoc::Serialize(ar);
    }
};

// A failed open names the file and the reason, and leaves the document that
// was open as it was: pages, objects, records, undo history and modified flag.
TEST_F(DocumentRoundTripTest, FailedOpenNamesTheFileAndKeepsTheDocument)
{
    Fill();
    doc.m_divCut.m_ptTiles = CPoint(2, 3);
    doc.m_cutSettings.nForce = 77;
    doc.m_printCutInfo.m_bPrintAndCut = 1;
    // Finishes the edit before the save, so the undo entries counted below are there before the
    // first failing open.
    doc.EndModify(nullptr);
    const std::vector<std::vector<BYTE>> before = Records();
    const std::vector<BYTE> saved = SaveNew();
    // The flag is set after SaveNew, because a successful save clears it. Otherwise the check that
    // a failed open keeps it would have nothing to keep.
    doc.SetModifiedFlag(TRUE);
    // The pointer itself is kept: after a failure the same page object must be current, not an
    // equal copy.
    CDrawPage* page = doc.m_pCurPage;
    const std::size_t undoEntries = doc.m_undoList.size();

    const std::string missing = folder.Path("missing.vnl");
    const std::string directory = folder.Path("a folder.vnl");
    std::filesystem::create_directory(directory);
    const std::string locked = folder.Path("locked.vnl");
    WriteBytes(locked, saved);
    ::chmod(locked.c_str(), 0);
    const std::string garbage = folder.Path("garbage.vnl");
    WriteBytes(garbage, std::vector<BYTE>(300, 0x41));
    const std::string truncated = folder.Path("truncated.vnl");
    // Passes the header checks but leaves 41 bytes after the object count, too few for eight
    // objects. The failure therefore comes while the page is being read, when part of it already
    // exists.
    WriteBytes(truncated, std::vector<BYTE>(saved.begin(), saved.begin() + 200));
    // Nothing ever writes into it: opening it to read would wait for ever.
    const std::string fifo = folder.Path("pipe.vnl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::string message;
    };
    // The cases run one after another on the same document, so a change slipped in by one would
    // also show in those after it. A directory, a pipe and a device are refused as denied, like a
    // file without read permission; /dev/zero has no end and could not be read to one.
    for (const Case& c : {Case{missing, missing + " was not found."},
                          Case{directory, "Access to " + directory + " was denied."},
                          Case{locked, "Access to " + locked + " was denied."},
                          Case{fifo, "Access to " + fifo + " was denied."},
                          Case{"/dev/zero", "Access to /dev/zero was denied."},
                          Case{garbage, kUnexpected}, Case{truncated, kUnexpected}}) {
        SCOPED_TRACE(c.path);
        prompter.messages.clear();
        // The superuser reads any file: the permission case runs as nobody.
        const bool dropRights = c.path == locked && ::geteuid() == 0;
        if (dropRights) {
            ::chmod(folder.Dir().c_str(), 0755);
            // Changes only the effective user, so the process can return to the superuser
            // afterwards. The folder was opened to others just before; otherwise the refusal could
            // come from the folder instead of the file.
            ASSERT_EQ(::seteuid(65534), 0);
        }
        const BOOL opened = doc.OnOpenDocument(c.path);
        if (dropRights) {
            // Rights come back before the checks, so a failed one cannot leave later tests or the
            // clean-up of the folder running as another user.
            ASSERT_EQ(::seteuid(0), 0);
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(doc.m_pCurPage, page);
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(doc.m_divCut.m_ptTiles, CPoint(2, 3));
        EXPECT_EQ(doc.m_cutSettings.nForce, 77);
        EXPECT_EQ(doc.m_printCutInfo.m_bPrintAndCut, 1);
        EXPECT_EQ(doc.m_undoList.size(), undoEntries);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
        for (POSITION pos = page->m_objects.GetHeadPosition(); pos != nullptr;)
            EXPECT_EQ(page->m_objects.GetNextObject(pos)->m_pDocument, &doc);
    }
}

// The pages read aside become the document's own: every object names it, and
// reading left the process-wide pens as the document made them.
TEST_F(DocumentRoundTripTest, OpenedObjectsBelongToTheDocumentAndThePensStay)
{
    Fill();
    const std::vector<BYTE> saved = SaveNew();
    // Changed after the save to a value that is not the default, so a pen overwritten during
    // reading would be noticed.
    g_pens[3] = LogPen{PS_SOLID, 0, RGB(1, 2, 3)};
    ASSERT_TRUE(OpenBytes(saved));
    EXPECT_EQ(g_pens[3], (LogPen{PS_SOLID, 0, RGB(1, 2, 3)}));
    // Ends one byte into the page width. The open fails after reading has begun, and the pens must
    // be untouched on that way out as well. The objects checked below are those of the successful
    // open.
    EXPECT_FALSE(OpenBytes(std::vector<BYTE>(saved.begin(), saved.begin() + 150)));
    EXPECT_EQ(g_pens[3], (LogPen{PS_SOLID, 0, RGB(1, 2, 3)}));
    // The pens are global, so the default goes back for the tests that follow.
    g_pens[3] = GetDefaultDocumentPen(3);

    int objects = 0;
    for (POSITION pos = doc.m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr; ++objects) {
        CDrawObject* o = doc.m_pCurPage->m_objects.GetNextObject(pos);
        EXPECT_EQ(o->m_pDocument, &doc);
    }
    EXPECT_GT(objects, 0);
    EXPECT_EQ(doc.m_undoList.size(), 1u);
    // The old objects have left: undo cannot bring them back.
    EXPECT_EQ(doc.m_removedObjects.GetCount(), 0);
}

TEST_F(DocumentFileTest, FailedSaveKeepsTheOldFileAndTellsTheUser)
{
    const std::string path = folder.Path("keep.vnl");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    ::chmod(path.c_str(), 0640);
    const std::vector<BYTE> old = ReadBytes(path);

    // A second document that shares nothing with the first but the path it saves to.
    FailingWriterDoc failing;
    failing.SetModifiedFlag(TRUE);
    EXPECT_FALSE(failing.OnSaveDocument(path));
    // Fatal, because the next line reads the first message.
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The message names the user's file, not the temporary one written first.
    EXPECT_EQ(prompter.messages[0].text, path + " could not be written: the disk is full.");
    EXPECT_TRUE(failing.IsModified());
    EXPECT_EQ(ReadBytes(path), old);
    // Nothing is left behind in the folder.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Dir())) {
        (void)entry;
        ++files;
    }
    // The one file is keep.vnl, so the temporary file was removed after the failure.
    EXPECT_EQ(files, 1);

    // A save that works replaces the file and keeps its permissions.
    doc.m_cutSettings.nForce = 99;
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_NE(ReadBytes(path), old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file-type bits. Since a save goes through a new temporary file, the old
    // permissions last only if they are carried over to it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DocumentFileTest, SaveIntoMissingFolderIsReported)
{
    EXPECT_FALSE(doc.OnSaveDocument(folder.Path("no/such/folder/x.vnl")));
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(DocumentFileTest, SaveThroughALinkKeepsTheLink)
{
    const std::string real = folder.Path("real.vnl");
    const std::string link = folder.Path("link.vnl");
    ASSERT_TRUE(doc.OnSaveDocument(real));
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // Gives the second save content of its own, different from what the link's target already
    // holds.
    doc.m_cutSettings.nSpeed = 5;
    ASSERT_TRUE(doc.OnSaveDocument(link));
    // Asks about the link itself without following it. A temporary file moved onto the link's path
    // would have replaced it with a plain file.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), ReadBytes(real));
}

TEST_F(DocumentRoundTripTest, SymbolObjectsLoadForInsertion)
{
    Fill();
    const std::string path = folder.Path("symbol.vnl");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::vector<BYTE> bytes = ReadBytes(path);
    bytes.resize(bytes.size() - kTiling - kCutSettings);  // as Add Symbol writes it
    WriteBytes(path, bytes);
    CDrawObjectList objects;
    ASSERT_TRUE(doc.LoadObjectsFromFile(path, &objects));
    EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
    // The list matches the page entry for entry, with the group frame counted beside its members.
    EXPECT_EQ(objects.GetCount(), doc.m_pCurPage->m_objects.GetCount());
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = objects.GetNextObject(pos);
        EXPECT_EQ(o->m_pDocument, &doc);
        // The loaded objects are the caller's to delete. They are detached from the document
        // first, and pos has already moved on, so the loop does not go back to a deleted object.
        o->m_pDocument = nullptr;
        delete o;
    }

    // Ends inside the page record, so reading fails before any object is complete, and the list
    // passed in must stay empty.
    WriteBytes(path, std::vector<BYTE>(bytes.begin(), bytes.begin() + 150));
    CDrawObjectList none;
    EXPECT_FALSE(doc.LoadObjectsFromFile(path, &none));
    EXPECT_TRUE(none.IsEmpty());
    // A symbol that cannot be read inserts nothing and says nothing.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(g_nDocVersion, kCurrentDocVersion);
}

}  // namespace
