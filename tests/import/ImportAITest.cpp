#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/ImportAI.h"
#include "tests/CommaLocale.h"
#include "tests/import/ImportTestSupport.h"

namespace {

// A file of the Illustrator notation around a body: signature, header (with
// extra header lines), setup, body, end.
std::string Eps(const std::string& body, const std::string& header = "")
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n" + header + "%%EndComments\n%%BeginSetup\n%%EndSetup\n" + body +
           "%%EOF\n";
}

BOOL ParseText(CImportAI& reader, const std::string& text)
{
    return reader.Parse(reinterpret_cast<const BYTE*>(text.data()), text.size());
}

// The subpaths of cut path set `index`.
std::vector<std::vector<CBezierSegment>> CutSet(const CImportAI& reader, int index, COLORREF* color = nullptr)
{
    CBezierPointArray out;
    EXPECT_TRUE(reader.GetCurves(index, &out));
    if (color != nullptr) *color = out.m_color;
    std::vector<std::vector<CBezierSegment>> paths;
    for (const CBezierPoint* p : out) paths.push_back(NodesOf(*p));
    return paths;
}

// The first subpath of the first cut set of a parsed body.
std::vector<CBezierSegment> FirstPath(const std::string& body, int* closed = nullptr)
{
    CImportAI reader;
    EXPECT_TRUE(ParseText(reader, Eps(body))) << body;
    CBezierPointArray out;
    if (!reader.GetCurves(0, &out) || out.GetSize() == 0) {
        ADD_FAILURE() << "no path in " << body;
        return {};
    }
    if (closed != nullptr) *closed = out[0]->closed;
    return NodesOf(*out[0]);
}

}  // namespace

TEST(ImportAI, RecognitionLooksForTheSignatureInTheFirstBytes)
{
    CTempFolder folder;
    struct Case {
        std::string head;
        BOOL recognised;
    } cases[] = {
        {"%!PS-Adobe-3.0", TRUE},
        {std::string(240, ' ') + "%!PS-Adobe-3.0", TRUE},
        {std::string(246, ' ') + "%!PS-Adobe-3.0", TRUE},
        {std::string(247, ' ') + "%!PS-Adobe-3.0", FALSE},
        {std::string(250, ' ') + "%!PS-Adobe-3.0", FALSE},
        // The byte that differs is not itself tested for "%".
        {"%%!PS-Adobe-3.0", FALSE},
        {"x%%!PS-Adobe-3.0 %!PS-Adobe-", TRUE},
        {"%!PS-Adobe", FALSE},  // the file ends inside the signature
        {"%!PS-adobe-3.0", FALSE},
        {"", FALSE},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = folder.Write("r" + std::to_string(i++) + ".eps", c.head + std::string(300, '\n'));
        CImportAI reader;
        EXPECT_EQ(reader.IsFormat(path), c.recognised) << "signature at " << c.head.find('%');
    }
    CImportAI reader;
    EXPECT_FALSE(reader.IsFormat(folder.Path("missing.eps")));
    // A short file without the signature ends before the scan does.
    EXPECT_FALSE(reader.IsFormat(folder.Write("short.eps", "%%BoundingBox")));
}

TEST(ImportAI, PathOperatorsMakeNodes)
{
    struct Case {
        const char* body;
        std::vector<CBezierSegment> nodes;
    } cases[] = {
        // lineto: the start node at the moveto point, then the end point with
        // y negated, each coordinate truncated.
        {"0 0 m\n100 200 l\n", {KindNode(0, 0, 0), KindNode(1, 35277, -70555)}},
        {"0 0 m\n100 200 L\n", {KindNode(0, 0, 0), KindNode(0, 35277, -70555)}},
        // curveto: the start node leaves towards p1, the end node enters from p2.
        {"0 0 m\n10 20 30 40 50 60 c\n",
         {KindNode(0, 0, 0, 0, 0, 3527, -7055), KindNode(1, 17638, -21166, 10583 - 17638, -14111 + 21166)}},
        {"10 10 m\n20 20 l\n30 30 40 40 50 50 C\n",
         {KindNode(0, 3527, -3527), KindNode(1, 7055, -7055, 0, 0, 10583 - 7055, -10583 + 7055),
          KindNode(0, 17638, -17638, 14111 - 17638, -14111 + 17638)}},
        // v: the first control point lies on the current point.
        {"0 0 m\n10 10 20 20 30 30 c\n40 40 50 50 v\n",
         {KindNode(0, 0, 0, 0, 0, 3527, -3527), KindNode(1, 10583, -10583, 7055 - 10583, -7055 + 10583),
          KindNode(1, 17638, -17638, 14111 - 17638, -14111 + 17638)}},
        {"0 0 m\n10 10 20 20 V\n", {KindNode(0, 0, 0), KindNode(0, 7055, -7055, 3527 - 7055, -3527 + 7055)}},
        // y: the second control point lies on the end point.
        {"0 0 m\n10 10 l\n20 20 30 30 y\n",
         {KindNode(0, 0, 0), KindNode(1, 3527, -3527, 0, 0, 7055 - 3527, -7055 + 3527), KindNode(1, 10583, -10583)}},
        {"10 10 m\n20 20 30 30 Y\n", {KindNode(0, 3527, -3527, 0, 0, 7055 - 3527, -7055 + 3527), KindNode(0, 10583, -10583)}},
        // Numbers are read leniently: text after the number, a sign, a fraction.
        {"0 0 m\n1.5x -2e1 l\n", {KindNode(0, 0, 0), KindNode(1, 529, 7055)}},
        // Each operand ends at a single space; two spaces give an empty one (0).
        {"0 0 m\n10  20 l\n", {KindNode(0, 0, 0), KindNode(1, 3527, 0)}},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstPath(c.body), c.nodes) << c.body;
}

TEST(ImportAI, PathEnds)
{
    int closed = -1;
    // "s" on a path whose last node repeats the first: one node less, the
    // first node entered like the last.
    auto nodes = FirstPath("0 0 m\n10 0 20 0 20 20 c\n20 40 0 40 0 0 c\ns\n", &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(nodes, (std::vector<CBezierSegment>{KindNode(1, 0, 0, 0, -14111, 3527, 0),
                                                  KindNode(1, 7055, -7055, 0, 7055, 0, -7056)}));
    // "s" on a path that ends elsewhere: closed by a straight line, handles
    // untouched.
    nodes = FirstPath("0 0 m\n10 0 20 0 20 20 c\n20 40 0 40 0 30 c\ns\n", &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(nodes, (std::vector<CBezierSegment>{KindNode(0, 0, 0, 0, 0, 3527, 0),
                                                  KindNode(1, 7055, -7055, 0, 7055, 0, -7056),
                                                  KindNode(1, 0, -10583, 0, -3528)}));
    // "b" and "f" close too; a path of a single node keeps it.
    nodes = FirstPath("5 5 m\n0 0 l\n5 5 l\nb\n", &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(nodes.size(), 2u);
    nodes = FirstPath("0 0 m\n0 0 l\nf\ns\n", &closed);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(nodes.size(), 1u);
    // Upper case ends leave the path open.
    nodes = FirstPath("0 0 m\n10 0 l\n10 10 l\ns\nS\n", &closed);
    EXPECT_EQ(closed, 0);

    // "n" deletes the open path.
    CImportAI reader;
    ASSERT_TRUE(ParseText(reader, Eps("0 0 m\n10 10 l\nn\n")));
    EXPECT_EQ(reader.GetCount(), 0);
    ASSERT_TRUE(ParseText(reader, Eps("0 0 m\n10 10 l\nN\n20 20 l\n")));
    ASSERT_EQ(reader.GetCount(), 1);
    EXPECT_EQ(CutSet(reader, 0)[0], (std::vector<CBezierSegment>{KindNode(0, 3527, -3527), KindNode(1, 7055, -7055)}));
}

TEST(ImportAI, GroupLinesSplitOnlyCompletedPaths)
{
    std::string plain, grouped;
    for (int i = 0; i < 10; ++i) {
        const std::string path = std::to_string(i) + " 0 m\n" + std::to_string(i) + " 10 l\n";
        plain += path;
        if (i == 0 || i == 3) grouped += "u\n";
        grouped += path;
        if (i == 2 || i == 9) grouped += "U\n";
    }
    CImportAI reader;
    ASSERT_TRUE(ParseText(reader, Eps(plain)));
    ASSERT_EQ(reader.GetCount(), 1);
    EXPECT_EQ(CutSet(reader, 0).size(), 10u);

    // A path is completed by the next moveto: the group end after path 2
    // flushes paths 0 and 1; path 2 joins the next group; the end after
    // path 9 flushes 2 to 8, and path 9 makes a set of its own at the end.
    ASSERT_TRUE(ParseText(reader, Eps(grouped)));
    ASSERT_EQ(reader.GetCount(), 3);
    EXPECT_EQ(CutSet(reader, 0).size(), 2u);
    EXPECT_EQ(CutSet(reader, 1).size(), 7u);
    EXPECT_EQ(CutSet(reader, 2).size(), 1u);
    EXPECT_EQ(CutSet(reader, 2)[0][0], KindNode(0, 3175, 0));
    EXPECT_FALSE(reader.GetCurves(3, nullptr));
    CBezierPointArray out;
    EXPECT_FALSE(reader.GetCurves(3, &out));
    EXPECT_FALSE(reader.GetCurves(-1, &out));
}

TEST(ImportAI, PerforationMarkerHoldsFromItsLineToTheNextMoveto)
{
    CImportAI before;
    ASSERT_TRUE(ParseText(before, Eps("/VantreliaPerforationMark\n0 0 m\n10 10 l\n")));
    EXPECT_EQ(before.GetCount(), 1);
    EXPECT_EQ(before.GetPerforatedCount(), 0);

    CImportAI after;
    ASSERT_TRUE(ParseText(after, Eps("0 0 m\n/VantreliaPerforationMark def\n10 10 l\n20 20 m\n30 30 l\n")));
    ASSERT_EQ(after.GetPerforatedCount(), 1);
    ASSERT_EQ(after.GetCount(), 1);
    CBezierPointArray perforated;
    ASSERT_TRUE(after.GetPerforatedCurves(0, &perforated));
    ASSERT_EQ(perforated.GetSize(), 1);
    EXPECT_EQ(perforated[0]->GetAt(1), KindNode(1, 3527, -3527));
    EXPECT_EQ(CutSet(after, 0)[0][0], KindNode(0, 7055, -7055));
    EXPECT_FALSE(after.GetPerforatedCurves(1, &perforated));
}

TEST(ImportAI, ColourOperand)
{
    struct Case {
        const char* line;
        COLORREF color;
    } cases[] = {
        {"/VantreliaCutLineColor [0.5 0.5 0.5] def", 8421504},
        {"/VantreliaCutLineColor [ 1  0  0.25 ]", 0x4000FF},
        {"/VantreliaCutLineColor [2 -1 0]", 0xFF},
        {"/VantreliaCutLineColor [+1 1e0 .5]", 0x80FFFF},
        {"/VantreliaCutLineColor [a 0 0]", kNoOutlineColor},
        {"/VantreliaCutLineColor [0.5x 0 0]", kNoOutlineColor},
        {"/VantreliaCutLineColor [1e999 0 0]", kNoOutlineColor},
        {"/VantreliaCutLineColor [0 0 nan]", kNoOutlineColor},
        {"/VantreliaCutLineColor [0.5 0.5]", kNoOutlineColor},
        {"/VantreliaCutLineColor [0.5 0.5 0.5 0.5]", kNoOutlineColor},
        {"/VantreliaCutLineColor 0.5 0.5 0.5]", kNoOutlineColor},
        {"/VantreliaCutLineColor [0.5 0.5 0.5", kNoOutlineColor},
        {"/VantreliaCutLineColor ]0 0 0[", kNoOutlineColor},
    };
    for (const Case& c : cases) EXPECT_EQ(CImportAI::ReadColorOperand(c.line), c.color) << c.line;

    // The colour of the line after a moveto goes to the set of that path.
    CImportAI reader;
    ASSERT_TRUE(ParseText(reader, Eps("0 0 m\n/VantreliaCutLineColor [0.5 0.5 0.5] def\n10 10 l\n"
                                      "20 20 m\nu\n30 30 l\n")));
    ASSERT_EQ(reader.GetCount(), 2);
    COLORREF color = 0;
    CutSet(reader, 0, &color);
    EXPECT_EQ(color, 8421504u);
    CutSet(reader, 1, &color);
    EXPECT_EQ(color, kNoOutlineColor);
}

TEST(ImportAI, CropMarkComment)
{
    CImportAI reader;
    ASSERT_TRUE(ParseText(reader, Eps("0 0 m\n10 10 l\n", "%%CorvaneCropMark:   10 20 100 200 30 40 3\n")));
    tagImportCropMark mark = reader.GetCropMark();
    EXPECT_EQ(mark.valid, 1);
    // The comment's y values are not negated.
    EXPECT_EQ(mark.point1, CPoint(3527, 7055));
    EXPECT_EQ(mark.point2, CPoint(35277, 70555));
    EXPECT_EQ(mark.point3, CPoint(10583, 14111));
    EXPECT_EQ(mark.count, 3);

    ASSERT_TRUE(ParseText(reader, Eps("", "%%CorvaneCropMark: 10 20 100 0 30 40 4.9\n")));
    mark = reader.GetCropMark();
    EXPECT_EQ(mark.valid, 0);
    EXPECT_EQ(mark.count, 4);

    // Only the header is searched, and every parse starts without a mark.
    ASSERT_TRUE(ParseText(reader, Eps("%%CorvaneCropMark: 10 20 100 200 30 40 3\n")));
    EXPECT_EQ(reader.GetCropMark().valid, 0);
    EXPECT_EQ(reader.GetCropMark().point2, CPoint());
}

TEST(ImportAI, LinesEndAtControlAndHighBytes)
{
    // A tab ends the line: "100" alone is no operator, "200 l" reads x 200
    // and a missing y.
    EXPECT_EQ(FirstPath("0 0 m\n100\t200 l\n"), (std::vector<CBezierSegment>{KindNode(0, 0, 0), KindNode(1, 70555, 0)}));
    // A tab after the operator leaves the operator line whole.
    EXPECT_EQ(FirstPath("0 0 m\n100 200 l\t%comment\n"),
              (std::vector<CBezierSegment>{KindNode(0, 0, 0), KindNode(1, 35277, -70555)}));
    // CR LF is one end; a lone CR and high bytes end lines as well.
    EXPECT_EQ(FirstPath("0 0 m\r\n10 10 l\r\r20 20 l\xA0" "30 30 l\x7F\n").size(), 4u);
    // A zero byte where a line would start ends the file.
    EXPECT_EQ(FirstPath(std::string("0 0 m\n10 10 l\n\0 20 20 l\n", 24)).size(), 2u);
    // Lines after the end mark are not read.
    EXPECT_EQ(FirstPath("0 0 m\n10 10 l\n%%EOF\n20 20 l\n").size(), 2u);
}

TEST(ImportAI, RefusedFiles)
{
    CImportAI reader;
    const std::string noSignature = "%!PS-Adobe3.0\n%%EndComments\n%%EndSetup\n0 0 m\n1 1 l\n";
    const std::string noEndComments = "%!PS-Adobe-3.0\n%%EndSetup\n0 0 m\n1 1 l\n";
    const std::string noEndSetup = "%!PS-Adobe-3.0\n%%CorvaneCropMark: 1 2 3 4 5 6 3\n%%EndComments\n0 0 m\n1 1 l\n";
    for (const std::string& text : {noSignature, noEndComments, noEndSetup, std::string()}) {
        ASSERT_TRUE(ParseText(reader, Eps("0 0 m\n10 10 l\n")));
        EXPECT_FALSE(ParseText(reader, text)) << text;
        EXPECT_EQ(reader.GetCount(), 0);
        EXPECT_EQ(reader.GetCropMark().valid, 0);
    }
    EXPECT_FALSE(reader.Parse(nullptr, 4));
    // The signature may follow other bytes (a binary preview header).
    EXPECT_TRUE(ParseText(reader, "\xC5\xD0\xD3\xC6 junk " + Eps("0 0 m\n10 10 l\n")));
    EXPECT_EQ(reader.GetCount(), 1);
}

TEST(ImportAI, ImportReadsTheWholeFile)
{
    CTempFolder folder;
    std::string body;
    for (int i = 0; i < 2000; ++i) body += std::to_string(i) + " 0 m\n" + std::to_string(i) + " 5 l\nu\n";
    const std::string path = folder.Write("big.ai", Eps(body));
    CImportAI reader;
    ASSERT_TRUE(reader.IsFormat(path));
    ASSERT_TRUE(reader.Import(path));
    EXPECT_EQ(reader.GetCount(), 2000);
    EXPECT_FALSE(reader.Import(folder.Path("missing.ai")));
}

TEST(ImportAI, NumbersIgnoreTheUsersLocale)
{
    CLocaleRestore restore;
    if (UseCommaLocale() == nullptr) GTEST_SKIP() << "no comma-decimal locale available";
    EXPECT_EQ(FirstPath("0 0 m\n0.5 1,5 l\n"), (std::vector<CBezierSegment>{KindNode(0, 0, 0), KindNode(1, 176, -352)}));
    EXPECT_EQ(CImportAI::ReadColorOperand("[0.5 0.5 0.5]"), 8421504u);
}
