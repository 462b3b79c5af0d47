#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tools/DrawTool.h"
#include "import/WMFDecode.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Prompter.h"
#include "tests/app/DocTestSupport.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/WmfBuilder.h"

namespace {

std::vector<BYTE> Bytes(const CWmfBuilder& wmf)
{
    const std::string text = wmf.Build();
    return std::vector<BYTE>(text.begin(), text.end());
}

// The document points of the single imported curve.
std::vector<CPoint> CurvePoints(CDocFixture& f)
{
    const auto objects = f.PageObjects();
    if (objects.size() != 1 || objects[0]->m_pPolylines == nullptr || objects[0]->m_pPolylines->GetSize() == 0) {
        ADD_FAILURE() << objects.size() << " objects on the page";
        return {};
    }
    return objects[0]->m_pPolylines->GetAt(0)->Vector();
}

// A rectangle of w x h metafile units, drawn as a polyline so that the
// curve keeps every corner as its own node.
CWmfBuilder Box(int w, int h)
{
    CWmfBuilder wmf;
    wmf.Polyline({{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}});
    return wmf;
}

std::vector<CPoint> BoxPoints(int w, int h)
{
    return {CPoint(0, 0), CPoint(w, 0), CPoint(w, h), CPoint(0, h), CPoint(0, 0)};
}

}  // namespace

TEST(MetafileImport, OneCurveAtTheOriginSelectedInOneUndoStep)
{
    CDocFixture f;
    const std::size_t undoBefore = f.doc.m_undoList.size();
    // Offset from the origin: the curve is moved there.
    CWmfBuilder wmf;
    wmf.Placeable(1440).Polyline({{720, 1440}, {2160, 1440}, {2160, 2160}, {720, 2160}, {720, 1440}});
    ASSERT_TRUE(f.doc.ImportMetafile(Bytes(wmf), nullptr));

    // 1440 units an inch: 1440 units are 25400 micrometres, not 24480.
    EXPECT_EQ(CurvePoints(f), BoxPoints(25400, 12700));
    ASSERT_EQ(f.view.selection.GetCount(), 1);
    EXPECT_EQ(f.view.selection.GetHead(), f.PageObjects()[0]);
    EXPECT_EQ(f.doc.m_undoList.size(), undoBefore + 1);
    EXPECT_EQ(f.view.posted, (std::vector<UINT>{ID_TOOL_SELECT}));
    EXPECT_GT(f.view.invalidations, 0);

    f.doc.OnEditUndo();
    EXPECT_TRUE(f.PageObjects().empty());
    f.doc.OnEditRedo();
    EXPECT_EQ(f.PageObjects().size(), 1u);
}

TEST(MetafileImport, ScaleWithoutAPictureRecord)
{
    struct Case {
        int unitsPerInch;  // 0: a plain metafile
        int w, h;
        int expectW, expectH;
    } cases[] = {
        {0, 600, 300, 25400, 12700},     // plain files count 600 units an inch
        {1440, 1440, 720, 25400, 12700},
        {1000, 1000, 3000, 25400, 76200},
        {65535, 3000, 3000, 1162, 1162},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        CWmfBuilder wmf = Box(c.w, c.h);
        if (c.unitsPerInch != 0) wmf.Placeable(static_cast<WORD>(c.unitsPerInch));
        ASSERT_TRUE(f.doc.ImportMetafile(Bytes(wmf), nullptr)) << c.unitsPerInch;
        EXPECT_EQ(CurvePoints(f), BoxPoints(c.expectW, c.expectH)) << c.unitsPerInch;
    }
}

TEST(MetafileImport, ScaleFromThePictureRecord)
{
    // 100 x 50 units shown as extents of 100 x 50 in each mapping mode.
    struct Case {
        LONG mode;
        int expectW, expectH;
    } cases[] = {
        {MM_TEXT, 35277, 17638},     {MM_LOMETRIC, 10000, 5000}, {MM_HIMETRIC, 1000, 500},
        {MM_LOENGLISH, 25400, 12700}, {MM_HIENGLISH, 2540, 1270}, {MM_TWIPS, 1763, 881},
        {MM_ISOTROPIC, 1000, 500},   {MM_ANISOTROPIC, 1000, 500}, {0, 100000, 50000},
    };
    for (const Case& c : cases) {
        CDocFixture f;
        const tagMetafilePict pict{c.mode, 100, 50};
        ASSERT_TRUE(f.doc.ImportMetafile(Bytes(Box(100, 50)), &pict)) << c.mode;
        EXPECT_EQ(CurvePoints(f), BoxPoints(c.expectW, c.expectH)) << c.mode;
    }

    // Each axis takes its own extent; a zero or negative extent (only a
    // suggested size) keeps 1 millimetre a unit on its axis.
    CDocFixture f;
    const tagMetafilePict zeroX{MM_HIMETRIC, 0, 4000};
    ASSERT_TRUE(f.doc.ImportMetafile(Bytes(Box(10, 20)), &zeroX));
    EXPECT_EQ(CurvePoints(f), BoxPoints(10000, 40000));
    CDocFixture g;
    const tagMetafilePict negative{MM_ANISOTROPIC, -500, 3000};
    ASSERT_TRUE(g.doc.ImportMetafile(Bytes(Box(10, 20)), &negative));
    EXPECT_EQ(CurvePoints(g), BoxPoints(10000, 30000));
}

TEST(MetafileImport, RepeatedPointsAfterScalingAreDropped)
{
    CDocFixture f;
    CWmfBuilder wmf;
    wmf.Placeable(65535).Polyline({{0, 0}, {1, 0}, {2, 0}, {3000, 0}, {3000, 1}, {3000, 3000}});
    ASSERT_TRUE(f.doc.ImportMetafile(Bytes(wmf), nullptr));
    EXPECT_EQ(CurvePoints(f), (std::vector<CPoint>{CPoint(0, 0), CPoint(1162, 0), CPoint(1162, 1162)}));
}

TEST(MetafileImport, AMetafileLargerThanThePageIsFitted)
{
    // 10 x 5 inches on a page of 100 x 200 mm.
    CDocFixture f;
    ASSERT_TRUE(f.doc.ImportMetafile(Bytes(Box(6000, 3000)), nullptr));
    const std::vector<CPoint> points = CurvePoints(f);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], CPoint(0, 0));
    EXPECT_NEAR(points[2].x, 99998, 1);
    EXPECT_NEAR(points[2].y, 49999, 1);
}

TEST(MetafileImport, TheOriginAtTheLowerSideTakesTheBottomEdge)
{
    CDocFixture f;
    f.view.deviceFlags = DEVCAP_ORIGIN_LOWER;
    ASSERT_TRUE(f.doc.ImportMetafile(Bytes(Box(600, 300)), nullptr));
    EXPECT_EQ(CurvePoints(f), (std::vector<CPoint>{CPoint(0, -12700), CPoint(25400, -12700), CPoint(25400, 0),
                                                  CPoint(0, 0), CPoint(0, -12700)}));
}

TEST(MetafileImport, NothingIsAddedForAFlatOrBrokenMetafile)
{
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    CTempFolder folder;
    CWmfBuilder flat;
    flat.Polyline({{0, 0}, {600, 0}});
    CWmfBuilder empty;
    CWmfBuilder disk;
    disk.type = 2;
    std::string truncated = Box(600, 300).LineTo(1, 1).LineTo(2, 2).LineTo(3, 3).Build();
    truncated.resize(truncated.size() - 12);
    for (const std::string& bytes : {flat.Build(), empty.Build(), disk.Build(), truncated}) {
        CDocFixture f;
        const std::size_t undoBefore = f.doc.m_undoList.size();
        EXPECT_FALSE(f.doc.ImportMetafile(std::vector<BYTE>(bytes.begin(), bytes.end()), nullptr));
        EXPECT_FALSE(f.doc.ImportMetafile(folder.Write("m.wmf", bytes), nullptr));
        EXPECT_TRUE(f.PageObjects().empty());
        EXPECT_EQ(f.doc.m_undoList.size(), undoBefore);
        EXPECT_TRUE(f.view.posted.empty());
    }
    // Only the short file was worth a message, and only in the file form:
    // the paste that uses the bytes form tells the user itself.
    EXPECT_EQ(prompter.messages.size(), 1u);

    CDocFixture f;
    EXPECT_FALSE(f.doc.ImportMetafile(folder.Path("missing.wmf"), nullptr));
}

TEST(MetafileImport, TheFileFormReadsTheSameCurve)
{
    CTempFolder folder;
    CDocFixture f;
    const tagMetafilePict pict{MM_HIMETRIC, 2000, 1000};
    ASSERT_TRUE(f.doc.ImportMetafile(folder.Write("box.wmf", Box(100, 50).Build()), &pict));
    EXPECT_EQ(CurvePoints(f), BoxPoints(20000, 10000));
}
