#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/DrawCurve.h"
#include "import/ImportQXGL.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/RecordingDC.h"
#include "tests/import/ImportTestSupport.h"

namespace {

using Paths = std::vector<std::vector<CBezierSegment>>;

// The subpaths a plotter file gives, read from memory; `ok` gets the result.
Paths Read(const std::string& text, BOOL* ok = nullptr)
{
    CMemFile file(text.data(), text.size());
    CArchive ar(&file, CArchive::load);
    CImportQXGL reader;
    const BOOL result = reader.Read(ar);
    if (ok != nullptr) *ok = result;
    Paths paths;
    CBezierPointArray out;
    if (reader.GetCurves(0, &out))
        for (const CBezierPoint* p : out) paths.push_back(NodesOf(*p));
    return paths;
}

BOOL Recognised(const std::string& text)
{
    CMemFile file(text.data(), text.size());
    CArchive ar(&file, CArchive::load);
    return CImportQXGL::ScanForInit(ar);
}

}  // namespace

TEST(ImportQXGL, PenMovesMakeSubpaths)
{
    struct Case {
        const char* text;
        Paths paths;
    } cases[] = {
        // 25 micrometres a unit, y negated.
        {"IN;PU100,200;PD300,200,300,400;", {{Node(2500, -5000), Node(7500, -5000), Node(7500, -10000)}}},
        // A pen-up without a point starts from the last pen-down point.
        {"IN;PU100,200;PD300,200,300,400;PU;PD10,10;",
         {{Node(2500, -5000), Node(7500, -5000), Node(7500, -10000)}, {Node(7500, -10000), Node(250, -250)}}},
        // ... and a pen-up whose x ends the command has no point either.
        {"IN;PU5;PD10,10;", {{Node(0, 0), Node(250, -250)}}},
        // Only the first pair of a pen-up counts.
        {"IN;PU100,200,300,400;PD500,600;", {{Node(2500, -5000), Node(12500, -15000)}}},
        // A negative parameter ends the pen-down there.
        {"IN;PU0,0;PD10,10,-20,30,40,50;", {{Node(0, 0), Node(250, -250)}}},
        // A fraction ends the number: 10.5 reads as x 10, y 5.
        {"IN;PU0,0;PD10.5,20;", {{Node(0, 0), Node(250, -125)}}},
        // An odd parameter count drops the last one.
        {"IN;PU0,0;PD10,10,20;", {{Node(0, 0), Node(250, -250)}}},
        // Other commands are skipped, a "P" with a digit too; letters in any case.
        {"IN;SP1;PA100,100;pu0,0;P1pd20,20;", {{Node(0, 0), Node(500, -500)}}},
        // Spaces before a number are skipped; a line end ends the command.
        {"IN;PU 4, 8;PD 10,10\n20,20;", {{Node(100, -200), Node(250, -250)}}},
        // A pen-down before any pen-up has nowhere to go.
        {"IN;PD10,10;PU1,1;", {{Node(25, -25)}}},
        // A pen-up without a point and nothing after it leaves an empty subpath.
        {"IN;PU;", {{}}},
        // The end of the file in the middle of a pair ends the reading.
        {"IN;PU0,0;PD10,1", {{Node(0, 0)}}},
        // Numbers far beyond the sheet saturate.
        {"IN;PU99999999999,2000000000;", {{Node(2147483647, -2147483647 - 1)}}},
    };
    for (const Case& c : cases) {
        BOOL ok = FALSE;
        EXPECT_EQ(Read(c.text, &ok), c.paths) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(ImportQXGL, AFileWithoutPenUpIsRefused)
{
    BOOL ok = TRUE;
    EXPECT_TRUE(Read("IN;PD10,10;PA5,5;", &ok).empty());
    EXPECT_FALSE(ok);
    Read("", &ok);
    EXPECT_FALSE(ok);
}

TEST(ImportQXGL, Recognition)
{
    struct Case {
        std::string text;
        BOOL recognised;
    } cases[] = {
        {"IN;PU0,0;", TRUE},
        {"in;", TRUE},
        {"iN;", TRUE},
        {"IN ;", FALSE},
        {"IIN;", FALSE},
        {"I", FALSE},
        {"", FALSE},
        {std::string(63, '.') + "IN;", TRUE},
        {std::string(64, '.') + "IN;", FALSE},
        // Attempts are counted, not bytes: the "IN;" at byte 64 is read by
        // attempt 64 because attempt 63 took two bytes.
        {std::string(62, '.') + "IXIN;", TRUE},
        {std::string(63, '.') + "IXIN;", FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(Recognised(c.text), c.recognised) << c.text;
}

TEST(ImportQXGL, ReadsFilesThroughItsSlots)
{
    CTempFolder folder;
    const std::string path = folder.Write("job.plt", "IN;PU100,200;PD300,200;PU0,0;PD0,40;");
    CImportQXGL reader;
    ASSERT_TRUE(reader.IsFormat(path));
    EXPECT_FALSE(reader.Parse(reinterpret_cast<const BYTE*>("IN;"), 3));
    ASSERT_TRUE(reader.Import(path));
    ASSERT_EQ(reader.GetCount(), 1);
    CBezierPointArray out;
    out.m_color = 0x123456;
    ASSERT_TRUE(reader.GetCurves(0, &out));
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out.m_color, 0x123456u);
    EXPECT_EQ(out[0]->closed, 0);
    EXPECT_EQ(NodesOf(*out[1]), (std::vector<CBezierSegment>{Node(0, 0), Node(0, -1000)}));
    EXPECT_FALSE(reader.GetCurves(1, &out));
    EXPECT_FALSE(reader.GetCurves(-1, &out));
    EXPECT_FALSE(reader.GetCurves(0, nullptr));

    CImportQXGL missing;
    EXPECT_FALSE(missing.IsFormat(folder.Path("none.plt")));
    EXPECT_FALSE(missing.Import(folder.Path("none.plt")));
}

// The reader yields empty and one-node subpaths; a curve made of them must
// build, draw, hit-test and store without harm.
TEST(ImportQXGL, CurvesTakeEmptyAndSingleNodeSubpaths)
{
    const std::string text = "IN;PU;PU10,10;PU0,0;PD40,0,40,40;";
    CMemFile file(text.data(), text.size());
    CArchive ar(&file, CArchive::load);
    CImportQXGL reader;
    ASSERT_TRUE(reader.Read(ar));
    CBezierPointArray paths;
    ASSERT_TRUE(reader.GetCurves(0, &paths));
    ASSERT_EQ(paths.GetSize(), 3);
    EXPECT_EQ(paths[0]->GetSize(), 0);
    EXPECT_EQ(paths[1]->GetSize(), 1);

    // The curve keeps only the subpaths that draw something.
    CDrawCurve curve(paths, nullptr);
    EXPECT_TRUE(curve.Update(0));
    EXPECT_FALSE(curve.IsEmpty());
    ASSERT_EQ(curve.m_outline.GetSize(), 1);
    EXPECT_EQ(curve.m_outline[0]->GetSize(), 3);
    CFakeView view;
    RecordingDC dc;
    curve.Draw(&dc, &view, 0, 0);
    CPoint start, end;
    curve.GetEndPoints(start, end);
    curve.HitTestOutline(500, 500, &view);

    CMemFile stored;
    {
        CArchive out(&stored, CArchive::store);
        curve.Serialize(out);
        out.Close();
    }
    stored.SeekToBegin();
    CArchive in(&stored, CArchive::load);
    CDrawCurve loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.m_outline.GetSize(), 1);
}
