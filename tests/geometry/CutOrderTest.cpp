#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/CutOrder.h"
#include "platform/DeviceCapabilities.h"
#include "platform/RecordingDC.h"

namespace {

class FakeObject : public ICutOrderObject {
public:
    FakeObject(COLORREF colour, bool perforated) : m_colour(colour), m_perforated(perforated) {}
    COLORREF GetCutLineColor() const override { return m_colour; }
    bool IsPerforatedCut() const override { return m_perforated; }

private:
    COLORREF m_colour;
    bool m_perforated;
};

class FakeView : public ICutOrderView {
public:
    std::vector<std::pair<COLORREF, bool>> colours;
    unsigned int flags = 0;
    int pageHeight = 0;

    int GetCutColorCount() const override { return static_cast<int>(colours.size()); }
    COLORREF GetCutColor(int i) const override { return colours[static_cast<std::size_t>(i)].first; }
    bool GetCutColorPerforated(int i) const override { return colours[static_cast<std::size_t>(i)].second; }
    unsigned int GetCutDeviceFlags() const override { return flags; }
    int GetCutPageHeight() const override { return pageHeight; }
};

tagObjectPointPage Record(int x, int y, ICutOrderObject* obj = nullptr)
{
    tagObjectPointPage r;
    r.pObject = obj;
    r.xStart = x;
    r.yStart = y;
    r.xEnd = x + 7;
    r.yEnd = y + 9;
    return r;
}

// Runs with a clock that never moves and the progress text captured.
struct Captured {
    std::ostringstream out;
    CTourHooksScope scope{TourHooks{[] { return std::int64_t{0}; }, &out}};
};

std::vector<int> ToVector(const CArray<int>& a) { return a.Vector(); }

bool IsPermutation(std::vector<int> order, int n)
{
    if (static_cast<int>(order.size()) != n) return false;
    std::sort(order.begin(), order.end());
    for (int i = 0; i < n; ++i) {
        if (order[static_cast<std::size_t>(i)] != i) return false;
    }
    return true;
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

}  // namespace

TEST(CutOrderNodes, KeysWithAndWithoutSwapAndYOffset)
{
    struct Case {
        int x, y;     // micrometres
        int yOffset;
        bool swap;
        int nx, ny, key;
    } cases[] = {
        {5000, 2000, 0, false, 5, 2, 4},            // sqrt(0.15*25 + 4*4) = 4.44
        {5000, 2000, 0, true, 2, 5, 10},            // sqrt(0.15*4 + 4*25) = 10.03
        {10999, 999, 0, false, 10, 0, 3},           // truncation of both
        {999, 999, 0, false, 0, 0, 0},              // within 1 mm of the origin
        {-1500, -999, 0, false, -1, 0, 0},          // truncated toward zero
        {20000, 300000, -300000, false, 20, 0, 7},  // y offset moves the origin
        {20000, 100000, -300000, false, 20, -200, 400},
        {20000, 100000, -300000, true, -200, 20, 87},
        {2000000000, 0, 0, false, 2000000, 0, 774596},  // square beyond 32 bits
        {0, 2000000000, 0, false, 0, 2000000, 4000000},
    };
    for (const Case& c : cases) {
        CObjectPointPageArray records;
        records.Add(Record(c.x, c.y));
        auto nodes = BuildTourNodes(records, c.yOffset, c.swap);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0].x, c.nx) << c.x << "," << c.y;
        EXPECT_EQ(nodes[0].y, c.ny) << c.x << "," << c.y;
        EXPECT_EQ(nodes[0].key, c.key) << c.x << "," << c.y;
        EXPECT_EQ(nodes[0].index, 0);
        EXPECT_EQ(nodes[0].distances, std::vector<int>{0});
    }
}

TEST(CutOrderNodes, Distances)
{
    CObjectPointPageArray records;
    records.Add(Record(50000, 50000));
    records.Add(Record(50000, 60000));  // 10 mm in y: 20
    records.Add(Record(60000, 50000));  // 10 mm in x: 3
    records.Add(Record(-1950000000, 2000000000));  // squares beyond 32 bits
    auto nodes = BuildTourNodes(records, 0, false);
    EXPECT_EQ(nodes[0].distances[1], 20);
    EXPECT_EQ(nodes[1].distances[0], 20);
    EXPECT_EQ(nodes[0].distances[2], 3);
    EXPECT_EQ(nodes[2].distances[0], 3);
    EXPECT_EQ(nodes[1].distances[2], 20);  // sqrt(4*100 + 0.15*100) = 20.37
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nodes[static_cast<std::size_t>(i)].distances[static_cast<std::size_t>(i)], 0);
    // dx = -1950050, dy = 1999950: sqrt(4 dy^2 + 0.15 dx^2).
    double dx = -1950050.0, dy = 1999950.0;
    EXPECT_EQ(nodes[0].distances[3], static_cast<int>(std::sqrt(4.0 * dy * dy + 0.15 * dx * dx)));
    EXPECT_GT(nodes[0].distances[3], 4000000);
    // With swap the axes trade weights: 10 mm in y now costs 3.
    auto swapped = BuildTourNodes(records, 0, true);
    EXPECT_EQ(swapped[0].distances[1], 3);
    EXPECT_EQ(swapped[0].distances[2], 20);
}

TEST(CutOrder, SmallPageKeysOrderAndProgressTextTwice)
{
    // Six objects on a page. Keys: (5,2) 4, (120,2) 46, (60,40) 83, (10,41) 82,
    // (118,39) 90, (65,1) 25. Start node 0 (key 4), end node 4 (key 90).
    // Tour 0 is the key order 0 5 1 3 2 4, cost 4 + 23 + 21 + 88 + 19 + 22 + 85
    // = 262. Generation 2 does not improve; the 2-opt step finds one shorter
    // reversal (positions 3..5, 262 - 21 = 241) but it ends away from the end
    // node (+10000), so the search stalls; generation 4 stalls again.
    CObjectPointPageArray records;
    const int pts[][2] = {{5000, 2000}, {120000, 2500}, {60000, 40000}, {10000, 41000}, {118000, 39000}, {65000, 1500}};
    for (const auto& p : pts) records.Add(Record(p[0], p[1]));
    auto nodes = BuildTourNodes(records, 0, false);
    std::vector<int> keys;
    for (const auto& n : nodes) keys.push_back(n.key);
    EXPECT_EQ(keys, (std::vector<int>{4, 46, 83, 82, 90, 25}));
    EXPECT_EQ(nodes[0].distances, (std::vector<int>{0, 44, 78, 78, 85, 23}));

    const std::string expectedText = "  1: cost 262\n  2: cost 262\n  3: cost 262\n  4: cost 262\n\n";
    for (int run = 0; run < 2; ++run) {
        Captured cap;
        CArray<int> order;
        RecordingDC dc;
        dc.printing = true;
        OptimizeCutOrder(&dc, order, records, false, 0);
        EXPECT_EQ(ToVector(order), (std::vector<int>{0, 5, 1, 3, 2, 4})) << "run " << run;
        EXPECT_EQ(cap.out.str(), expectedText) << "run " << run;
    }
}

TEST(CutOrder, PreviewKeepsTheRecordOrder)
{
    CObjectPointPageArray records;
    for (int i = 0; i < 6; ++i) records.Add(Record(100000 - i * 10000, 5000 * i));
    RecordingDC preview;
    preview.preview = true;
    Captured cap;
    CArray<int> order;
    OptimizeCutOrder(&preview, order, records, true, -300000);
    EXPECT_EQ(ToVector(order), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    FakeView view;
    view.colours = {{kRed, false}};
    CArray<int> byColour;
    OptimizeCutOrderByColor(&preview, byColour, view, records);
    EXPECT_EQ(ToVector(byColour), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cap.out.str(), "");

    RecordingDC screen;
    CArray<int> untouched;
    untouched.Add(42);
    EXPECT_FALSE(KeepOrderForPreview(&screen, records, untouched));
    EXPECT_EQ(ToVector(untouched), std::vector<int>{42});
    EXPECT_FALSE(KeepOrderForPreview(nullptr, records, untouched));
}

TEST(CutOrder, EmptyRecords)
{
    Captured cap;
    CObjectPointPageArray records;
    CArray<int> order;
    order.Add(3);
    OptimizeCutOrder(nullptr, order, records, false, 0);
    EXPECT_TRUE(order.IsEmpty());
    FakeView view;
    view.colours = {{kRed, false}};
    EXPECT_TRUE(OrderByColorList(view, records).IsEmpty());
}

TEST(CutOrder, OriginObjectStillGivesAPermutation)
{
    // An object within 1 mm of the origin has key 0: the key order starts
    // with it, so tour 0 costs INT_MAX; no cost may overflow.
    CObjectPointPageArray records;
    records.Add(Record(40000, 30000));
    records.Add(Record(500, 200));
    records.Add(Record(90000, 10000));
    records.Add(Record(20000, 80000));
    records.Add(Record(70000, 60000));
    Captured cap;
    CArray<int> order;
    OptimizeCutOrder(nullptr, order, records, false, 0);
    EXPECT_TRUE(IsPermutation(ToVector(order), 5));
    EXPECT_NE(cap.out.str().find("cost2147483647"), std::string::npos);
}

TEST(CutOrder, PermutationOnRandomPages)
{
    std::mt19937 gen(2024);
    for (int n = 1; n <= 500; n += (n < 20 ? 1 : 37)) {
        CObjectPointPageArray records;
        std::uniform_int_distribution<int> coord(-5000, 600000);
        for (int i = 0; i < n; ++i) records.Add(Record(coord(gen), coord(gen)));
        if (n % 3 == 0) records[static_cast<int>(gen() % n)] = Record(0, 0);
        // A clock that moves 1 s per reading ends long runs at the limit.
        std::ostringstream out;
        auto t = std::make_shared<std::int64_t>(0);
        CTourHooksScope scope(TourHooks{[t] { return *t += 1000; }, &out});
        CArray<int> order;
        OptimizeCutOrder(nullptr, order, records, n % 2 == 0, n % 4 == 0 ? -600000 : 0);
        ASSERT_TRUE(IsPermutation(ToVector(order), n)) << n;
    }
}

TEST(CutOrderColour, ColoursInListOrderThenPerforated)
{
    FakeObject red(kRed, false), blue(kBlue, false), green(kGreen, false), perfRed(kRed, true), perfBlue(kBlue, true);
    CObjectPointPageArray records;
    records.Add(Record(10000, 10000, &blue));      // 0
    records.Add(Record(20000, 10000, &red));       // 1
    records.Add(Record(30000, 10000, &perfRed));   // 2
    records.Add(Record(40000, 10000, &green));     // 3 (not selected)
    records.Add(Record(50000, 10000, &blue));      // 4
    records.Add(Record(60000, 10000, &perfBlue));  // 5
    records.Add(Record(5000, 10000, &red));        // 6
    FakeView view;
    view.colours = {{kRed, false}, {kBlue, false}};
    Captured cap;
    // Red group (records 1, 6): keys 20*... node 6 (5,10) has the smaller key,
    // so the two-node tour is (6, 1). Blue (0, 4): (0, 4). Perforated (2, 5): (2, 5).
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{6, 1, 0, 4, 2, 5}));
    // Blue first.
    view.colours = {{kBlue, false}, {kRed, false}};
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{0, 4, 6, 1, 2, 5}));
    // A perforated entry matches no object of its own; perforated objects
    // are cut at the end whatever their colour.
    view.colours = {{kRed, true}, {kGreen, false}};
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{3, 2, 5}));
}

TEST(CutOrderColour, EmptySelectionYieldsThePerforatedObjectsOnly)
{
    FakeObject red(kRed, false), perf(kRed, true);
    CObjectPointPageArray records;
    records.Add(Record(90000, 10000, &perf));
    records.Add(Record(20000, 10000, &red));
    records.Add(Record(10000, 10000, &perf));
    FakeView view;
    Captured cap;
    // Perforated group (0, 2): node 1 of the group (record 2) has the smaller key.
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{2, 0}));
    CArray<int> order;
    OptimizeCutOrderByColor(nullptr, order, view, records);
    EXPECT_EQ(ToVector(order), (std::vector<int>{2, 0}));
}

TEST(CutOrderColour, SwapAndYOffsetComeFromTheView)
{
    FakeObject red(kRed, false);
    // Without swap, record 0 (x 5 mm, y 40 mm) has key 80 and record 1
    // (x 100 mm, y 5 mm) key 40: (1, 0). With swap: keys 18 and 200: (0, 1).
    CObjectPointPageArray records;
    records.Add(Record(5000, 40000, &red));
    records.Add(Record(100000, 5000, &red));
    FakeView view;
    view.colours = {{kRed, false}};
    Captured cap;
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{1, 0}));
    view.flags = DEVCAP_ROTATED;
    EXPECT_TRUE(CutOrderSwap(view));
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{0, 1}));
    // Origin at the lower side of a 45 mm page: y becomes y - 45 mm.
    view.flags = DEVCAP_ORIGIN_LOWER;
    view.pageHeight = 45000;
    EXPECT_EQ(CutOrderYOffset(view), -45000);
    // Record 0: (5, -5) key 10; record 1: (100, -40) key 88: (0, 1).
    EXPECT_EQ(ToVector(OrderByColorList(view, records)), (std::vector<int>{0, 1}));
    view.flags = 0;
    EXPECT_EQ(CutOrderYOffset(view), 0);
}

TEST(CutOrderColour, PermutationOfTheSelectedOnRandomPages)
{
    std::mt19937 gen(77);
    const COLORREF palette[] = {kRed, kBlue, kGreen};
    std::vector<std::unique_ptr<FakeObject>> objects;
    for (COLORREF c : palette) {
        objects.push_back(std::make_unique<FakeObject>(c, false));
        objects.push_back(std::make_unique<FakeObject>(c, true));
    }
    for (int n = 1; n <= 300; n += 23) {
        CObjectPointPageArray records;
        for (int i = 0; i < n; ++i) {
            records.Add(Record(static_cast<int>(gen() % 400000), static_cast<int>(gen() % 400000),
                               objects[gen() % objects.size()].get()));
        }
        FakeView view;
        view.colours = {{kBlue, false}, {kRed, false}};
        std::ostringstream out;
        auto t = std::make_shared<std::int64_t>(0);
        CTourHooksScope scope(TourHooks{[t] { return *t += 1000; }, &out});
        std::vector<int> order = ToVector(OrderByColorList(view, records));
        // Expected set: blue and red objects that are not perforated, then
        // every perforated object.
        std::vector<int> expectedSet;
        for (int i = 0; i < n; ++i) {
            const ICutOrderObject* o = records[i].pObject;
            if (o->IsPerforatedCut() || o->GetCutLineColor() != kGreen) expectedSet.push_back(i);
        }
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, expectedSet) << n;
        // Groups in order: blue, red, perforated.
        int phase = 0;
        for (int idx : order) {
            const ICutOrderObject* o = records[idx].pObject;
            int p = o->IsPerforatedCut() ? 2 : o->GetCutLineColor() == kBlue ? 0 : 1;
            ASSERT_GE(p, phase);
            phase = p;
        }
    }
}
