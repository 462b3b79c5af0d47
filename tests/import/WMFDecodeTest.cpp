#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/WMFDecode.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Prompter.h"
#include "tests/import/WmfBuilder.h"

namespace {

using Points = std::vector<CPoint>;

// Decodes the bytes; the polylines of the output set go to `lines`.
BOOL Decode(const std::string& bytes, std::vector<Points>& lines, int* unitsPerInch = nullptr)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CPolyPolyline set;
    CWMFDecode decoder;
    const BOOL ok = decoder.Decode(ar, &set);
    if (unitsPerInch != nullptr) *unitsPerInch = decoder.GetUnitsPerInch();
    lines.clear();
    for (const CPolyline* line : set) lines.push_back(line->Vector());
    return ok;
}

// The only polyline of a decoded metafile.
Points Single(const CWmfBuilder& wmf)
{
    std::vector<Points> lines;
    EXPECT_TRUE(Decode(wmf.Build(), lines));
    if (lines.size() != 1) {
        ADD_FAILURE() << lines.size() << " polylines";
        return {};
    }
    return lines[0];
}

}  // namespace

TEST(WMFDecode, Headers)
{
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    std::vector<Points> lines;
    int upi = -1;
    CWmfBuilder placeable;
    placeable.Placeable(1440).LineTo(5, 5).LineTo(6, 6);
    EXPECT_TRUE(Decode(placeable.Build(), lines, &upi));
    EXPECT_EQ(upi, 1440);
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(5, 5), CPoint(6, 6)}}));

    CWmfBuilder plain;
    plain.LineTo(5, 5).LineTo(6, 6);
    EXPECT_TRUE(Decode(plain.Build(), lines, &upi));
    EXPECT_EQ(upi, 0);

    // Extra header words are skipped; the position counts them.
    CWmfBuilder longHeader;
    longHeader.headerWords = 12;
    longHeader.Placeable(300).LineTo(7, 8).LineTo(9, 9);
    EXPECT_TRUE(Decode(longHeader.Build(), lines));
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(7, 8), CPoint(9, 9)}}));

    // A disk-type header, a placeable key with the wrong high half and a
    // placeable header before a wrong type are refused without a message.
    CWmfBuilder disk;
    disk.type = 2;
    EXPECT_FALSE(Decode(disk.Build(), lines));
    std::string badKey = placeable.Build();
    badKey[2] = 0x00;
    EXPECT_FALSE(Decode(badKey, lines));
    CWmfBuilder placeableDisk;
    placeableDisk.Placeable(1440).type = 2;
    EXPECT_FALSE(Decode(placeableDisk.Build(), lines));
    EXPECT_TRUE(prompter.messages.empty());

    CPolyPolyline notEmpty;
    notEmpty.Add(new CPolyline);
    const std::string bytes = plain.Build();
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    CWMFDecode decoder;
    EXPECT_FALSE(decoder.Decode(ar, &notEmpty));
    EXPECT_FALSE(decoder.Decode(ar, nullptr));
}

TEST(WMFDecode, PolygonsPolylinesAndMoves)
{
    // A polygon ends on its first point; a polyline does not.
    EXPECT_EQ(Single(CWmfBuilder().Polygon({{0, 0}, {10, 0}, {10, 10}})),
              (Points{CPoint(0, 0), CPoint(10, 0), CPoint(10, 10), CPoint(0, 0)}));
    EXPECT_EQ(Single(CWmfBuilder().Polyline({{0, 0}, {10, 0}, {10, 10}})),
              (Points{CPoint(0, 0), CPoint(10, 0), CPoint(10, 10)}));
    EXPECT_EQ(Single(CWmfBuilder().Rectangle(1, 2, 30, 40)),
              (Points{CPoint(1, 2), CPoint(30, 2), CPoint(30, 40), CPoint(1, 40), CPoint(1, 2)}));
    // A second MoveTo replaces a lone first one.
    EXPECT_EQ(Single(CWmfBuilder().MoveTo(1, 1).MoveTo(2, 2).LineTo(3, 3)), (Points{CPoint(2, 2), CPoint(3, 3)}));
    // Counts of 0 or less draw nothing.
    EXPECT_EQ(Single(CWmfBuilder().MoveTo(1, 1).LineTo(2, 2).Record(0x0325, {0}).Record(0x0324, {-3})),
              (Points{CPoint(1, 1), CPoint(2, 2)}));

    // A MoveTo completes a line of two points; the set starts with the
    // polyline drawn last, followed by the completed ones in order.
    std::vector<Points> lines;
    ASSERT_TRUE(Decode(CWmfBuilder().MoveTo(0, 0).LineTo(5, 5).Polyline({{7, 7}, {8, 8}}).MoveTo(9, 9).LineTo(10, 10).Build(),
                       lines));
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(9, 9), CPoint(10, 10)},
                                          {CPoint(0, 0), CPoint(5, 5)},
                                          {CPoint(7, 7), CPoint(8, 8)}}));
    // A lone MoveTo at the end is dropped; the earlier polylines stay.
    ASSERT_TRUE(Decode(CWmfBuilder().Polyline({{0, 0}, {4, 4}}).Polygon({{1, 1}, {2, 1}, {2, 2}}).MoveTo(50, 50).Build(),
                       lines));
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(0, 0), CPoint(4, 4)},
                                          {CPoint(1, 1), CPoint(2, 1), CPoint(2, 2), CPoint(1, 1)}}));
    // PolyPolygon closes each of its polygons.
    ASSERT_TRUE(Decode(CWmfBuilder().Record(0x0538, {2, 3, 2, 0, 0, 4, 0, 4, 4, 9, 9, 8, 8}).Build(), lines));
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(9, 9), CPoint(8, 8), CPoint(9, 9)},
                                          {CPoint(0, 0), CPoint(4, 0), CPoint(4, 4), CPoint(0, 0)}}));
}

TEST(WMFDecode, EllipsesAndRoundedRectangles)
{
    // The start point, 180 steps of 2 degrees and the closing point.
    Points ellipse = Single(CWmfBuilder().Ellipse(100, 60, 0, 0));
    ASSERT_EQ(ellipse.size(), 182u);
    EXPECT_EQ(ellipse.front(), CPoint(100, 30));
    EXPECT_EQ(ellipse[1], CPoint(99, 28));
    EXPECT_EQ(ellipse.back(), CPoint(100, 30));

    // Quarter arcs of 44, 45, 45 and 45 points between the straight sides.
    Points round = Single(CWmfBuilder().RoundRect(0, 0, 200, 100, 40, 20));
    ASSERT_EQ(round.size(), 188u);
    const std::pair<std::size_t, CPoint> corners[] = {
        {0, CPoint(200, 90)},  {1, CPoint(200, 10)},  {46, CPoint(180, 0)},   {47, CPoint(20, 0)},
        {93, CPoint(0, 10)},   {94, CPoint(0, 90)},   {140, CPoint(20, 100)}, {141, CPoint(180, 100)},
        {187, CPoint(200, 90)},
    };
    for (const auto& [index, point] : corners) EXPECT_EQ(round[index], point) << index;

    // Corners as large as the rectangle (or larger, clamped) make the
    // ellipse; a zero corner the plain rectangle.
    EXPECT_EQ(Single(CWmfBuilder().RoundRect(0, 0, 100, 60, 100, 60)), ellipse);
    EXPECT_EQ(Single(CWmfBuilder().RoundRect(0, 0, 100, 60, -300, 90)), ellipse);
    EXPECT_EQ(Single(CWmfBuilder().RoundRect(0, 0, 100, 60, 0, 20)).size(), 5u);
}

TEST(WMFDecode, ArcsChordsAndPies)
{
    struct Case {
        WORD function;
        std::size_t count;
        CPoint last;
    } cases[] = {
        {0x0817, 46, CPoint(100, 0)},
        {0x0830, 47, CPoint(200, 100)},
        {0x081A, 48, CPoint(200, 100)},
    };
    for (const Case& c : cases) {
        // From angle 0 (the right) to 90 degrees (the top), counter-clockwise.
        Points points = Single(CWmfBuilder().ArcLike(c.function, 0, 0, 200, 200, 300, 100, 100, -50));
        ASSERT_EQ(points.size(), c.count) << c.function;
        EXPECT_EQ(points.front(), CPoint(200, 100));
        EXPECT_EQ(points[45], CPoint(100, 0));
        EXPECT_EQ(points.back(), c.last);
        if (c.function == 0x081A) {
            EXPECT_EQ(points[46], CPoint(100, 100));
        }
    }
    // A start below the centre has a negative angle and wraps; the end at
    // angle 0 then lies a full turn on (and the inexact turn leaves its y
    // one unit short).
    Points wrapped = Single(CWmfBuilder().ArcLike(0x0817, 0, 0, 200, 200, 100, 300, 300, 100));
    ASSERT_EQ(wrapped.size(), 46u);
    EXPECT_EQ(wrapped.front(), CPoint(100, 200));
    EXPECT_EQ(wrapped.back(), CPoint(200, 99));
}

TEST(WMFDecode, PensSwitchDrawing)
{
    // A white pen switches drawing off until a pen of another colour is selected.
    CWmfBuilder wmf;
    wmf.Objects(3)
        .Pen(255, 255, 255)
        .Pen(0, 0, 0)
        .Select(0)
        .MoveTo(1, 1)
        .LineTo(2, 2)
        .Select(1)
        .MoveTo(3, 3)
        .LineTo(4, 4)
        .Delete(0)
        .Pen(255, 255, 254)  // nearly white: visible, in the freed slot 0
        .Select(0)
        .LineTo(5, 5);
    EXPECT_EQ(Single(wmf), (Points{CPoint(3, 3), CPoint(4, 4), CPoint(5, 5)}));

    // Brushes and fonts hold slots of their own: the pen's index is that of
    // the metafile, and selecting the brush changes nothing.
    CWmfBuilder mixed;
    mixed.Objects(3).Brush(255, 255, 255).Record(0x02FB, {0, 0, 0}).Pen(255, 255, 255).Select(0).Select(1).LineTo(1, 1)
        .LineTo(1, 2).Select(2).LineTo(2, 2);
    EXPECT_EQ(Single(mixed), (Points{CPoint(1, 1), CPoint(1, 2)}));

    // Without a free slot a new pen is not kept.
    CWmfBuilder full;
    full.Objects(1).Pen(0, 0, 0).Pen(255, 255, 255).Select(0).LineTo(6, 6).LineTo(7, 7);
    EXPECT_EQ(Single(full), (Points{CPoint(6, 6), CPoint(7, 7)}));
}

TEST(WMFDecode, NegativeWindowExtentsMirror)
{
    EXPECT_EQ(Single(CWmfBuilder().LineTo(10, 20).WindowExt(100, -100).LineTo(10, 20).WindowExt(-5, 5).LineTo(10, 20)
                         .WindowExt(5, 5).LineTo(1, 2)),
              (Points{CPoint(10, 20), CPoint(10, -20), CPoint(-10, -20), CPoint(-1, -2)}));
}

TEST(WMFDecode, MalformedFilesAreRefused)
{
    ScriptedPrompter prompter;
    ScopedPrompter scope(prompter);
    auto refused = [](CWmfBuilder wmf) {
        std::vector<Points> lines;
        return !Decode(wmf.Build(), lines);
    };
    CWmfBuilder shortRecord;
    shortRecord.LineTo(1, 1).sizeOverrides = {{0, 2}};
    EXPECT_TRUE(refused(shortRecord));
    CWmfBuilder overLargest;
    overLargest.LineTo(1, 1).Polyline({{0, 0}, {5, 5}}).largestRecord = 5;
    EXPECT_TRUE(refused(overLargest));
    CWmfBuilder largestBeyondFile;
    largestBeyondFile.LineTo(1, 1).largestRecord = 0x40000000;
    EXPECT_TRUE(refused(largestBeyondFile));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0325, {3, 0, 0, 1, 1})));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0538, {2, 1, 1, 0, 0})));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0538, {1, -1})));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0418, {1, 2, 3})));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0830, {1, 2, 3, 4, 5, 6, 7})));
    EXPECT_TRUE(refused(CWmfBuilder().Record(0x0213, {})));
    EXPECT_TRUE(refused(CWmfBuilder().Objects(2).Select(2)));
    EXPECT_TRUE(refused(CWmfBuilder().Objects(2).Delete(-1)));
    EXPECT_TRUE(refused(CWmfBuilder().Select(0)));
    EXPECT_TRUE(prompter.messages.empty());
    // The end record ends the metafile even where the header's size runs on.
    CWmfBuilder longSize;
    longSize.MoveTo(1, 1).LineTo(2, 2).fileSizeWords = 1000;
    std::vector<Points> ended;
    EXPECT_TRUE(Decode(longSize.Build(), ended));
    EXPECT_EQ(ended, (std::vector<Points>{{CPoint(1, 1), CPoint(2, 2)}}));
    // Records the decoder skips may be of any size.
    EXPECT_FALSE(refused(CWmfBuilder().Record(0x0626, {}).Record(0x0A32, {1, 2, 3, 4, 5})));

    // A file shorter than its header says ends in the end-of-file error,
    // which is reported; what was decoded stays.
    CWmfBuilder truncated;
    truncated.MoveTo(1, 1).LineTo(2, 2).LineTo(3, 3);
    std::string bytes = truncated.Build();
    bytes.resize(bytes.size() - 10);
    std::vector<Points> lines;
    EXPECT_FALSE(Decode(bytes, lines));
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(lines, (std::vector<Points>{{CPoint(1, 1), CPoint(2, 2)}}));
}
