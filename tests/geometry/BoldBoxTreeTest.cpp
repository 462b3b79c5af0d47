// The box tree of the offset engine against the plain search over every
// item: the same candidates, in ascending order, on boxes laid out the ways
// that defeat cells of one size (a box far off, a slanted line, clusters,
// boxes on top of one another) and on boxes that are not boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/BoldBoxTree.h"

namespace {

using Box = CBoldBoxTree::Box;
using Boxes = std::vector<Box>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A box whose minimum lies above its maximum fails here just like one with a NaN or infinite edge.
// The plain search hands all of these to every query, whatever the distance.
bool IsFinite(const Box& b)
{
    return std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy) &&
           b.minx <= b.maxx && b.miny <= b.maxy;
}

// The plain search: every item whose gaps to the query, worked out as the
// engine's exact tests work them out, are all within the margin, and every
// item that is no finite box.
std::vector<int> PlainSearch(const Boxes& boxes, const Box& q, double margin)
{
    std::vector<int> out;
    // Written as a negated <= so that a NaN edge or margin also lands here, because comparisons
    // with NaN are false. With x from 10 to 5 and margin 1 the test is 9 <= 6, so every index is
    // returned; margin 3 gives 7 <= 8 and the search goes on.
    if (!(q.minx - margin <= q.maxx + margin) || !(q.miny - margin <= q.maxy + margin)) {
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) out.push_back(i);
        return out;
    }
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Box& b = boxes[static_cast<std::size_t>(i)];
        // The gap is subtracted first and then compared, instead of widening the box by the
        // margin, since the two can round differently. A gap equal to the margin is not apart.
        const bool apart = b.minx - q.maxx > margin || q.minx - b.maxx > margin || b.miny - q.maxy > margin ||
                           q.miny - b.maxy > margin;
        // Both questions are needed: a box reaching from minus infinity to 1 is apart from a query
        // at 5000, yet it has to be reported.
        if (!IsFinite(b) || !apart) out.push_back(i);
    }
    return out;
}

Box Around(double x, double y, double w, double h) { return Box{x, y, x + w, y + h}; }

Boxes RandomBoxes(std::mt19937& rng, int count, double span, double size)
{
    std::uniform_real_distribution<double> place(0.0, span), extent(0.0, size);
    Boxes boxes;
    // C++ leaves the order in which these four draws are made open. No expected value is tied to
    // it, because both searches get the same finished boxes.
    for (int i = 0; i < count; ++i) boxes.push_back(Around(place(rng), place(rng), extent(rng), extent(rng)));
    return boxes;
}

// Glyph cells along a line of text turned by `degrees`.
Boxes SlantedLine(int count, double degrees)
{
    const double c = std::cos(degrees * 3.14159265358979 / 180.0), s = std::sin(degrees * 3.14159265358979 / 180.0);
    Boxes boxes;
    for (int i = 0; i < count; ++i) {
        const double x = 24000.0 * i * c, y = 24000.0 * i * s;
        // Width and height of the upright box around a turned cell of 20000 by 30000. At 90
        // degrees that is about 30000 by 20000.
        boxes.push_back(Around(x, y, 20000.0 * std::fabs(c) + 30000.0 * std::fabs(s),
                               20000.0 * std::fabs(s) + 30000.0 * std::fabs(c)));
    }
    return boxes;
}

struct Layout {
    std::string name;
    std::function<Boxes(std::mt19937&)> make;
};

// The layouts draw from one generator in turn, so adding, removing or moving one changes the
// random boxes of those after it.
std::vector<Layout> Layouts()
{
    return {
        {"none", [](std::mt19937&) { return Boxes{}; }},
        {"one", [](std::mt19937&) { return Boxes{Around(5.0, 5.0, 1.0, 1.0)}; }},
        {"scattered", [](std::mt19937& rng) { return RandomBoxes(rng, 500, 1e6, 2e4); }},
        {"far box",
         [](std::mt19937& rng) {
             Boxes boxes = RandomBoxes(rng, 400, 1e6, 3e4);
             boxes.push_back(Around(2.1e9, 2.1e9, 3e4, 3e4));
             boxes.push_back(Around(-2.1e9, 1e5, 3e4, 3e4));
             return boxes;
         }},
        {"two clusters",
         [](std::mt19937& rng) {
             Boxes boxes = RandomBoxes(rng, 200, 1e5, 5e3);
             // At 1e12 doubles are about 1.2e-4 apart, so the moved edges are rounded. Minimum and
             // maximum get the same shift, so their order holds.
             for (Box b : RandomBoxes(rng, 200, 1e5, 5e3))
                 boxes.push_back(Box{b.minx + 1e12, b.miny - 1e12, b.maxx + 1e12, b.maxy - 1e12});
             return boxes;
         }},
        {"slanted line", [](std::mt19937&) { return SlantedLine(600, 37.0); }},
        {"upright line", [](std::mt19937&) { return SlantedLine(300, 90.0); }},
        {"same box",
         [](std::mt19937&) { return Boxes(200, Around(10.0, 20.0, 30.0, 40.0)); }},
        {"points on a coarse grid",
         [](std::mt19937& rng) {
             std::uniform_int_distribution<int> cell(0, 20);
             Boxes boxes;
             for (int i = 0; i < 300; ++i) {
                 const double x = 500.0 * cell(rng), y = 500.0 * cell(rng);
                 // A box without width or height is still a finite box. The 300 points share 21 by
                 // 21 places, so several are likely to coincide.
                 boxes.push_back(Box{x, y, x, y});
             }
             return boxes;
         }},
        {"long sides across small ones",
         [](std::mt19937& rng) {
             Boxes boxes = RandomBoxes(rng, 300, 1e5, 1e3);
             for (int i = 0; i < 20; ++i) boxes.push_back(Around(-1e5, 5e3 * i, 3e5, 10.0));
             for (int i = 0; i < 20; ++i) boxes.push_back(Around(5e3 * i, -1e5, 10.0, 3e5));
             return boxes;
         }},
        {"boxes that are not boxes",
         [](std::mt19937& rng) {
             Boxes boxes = RandomBoxes(rng, 100, 1e5, 1e3);
             // The odd boxes are put in by ascending position, so they end up at indices 10, 30
             // and 50. Scattered like this, they show whether they are merged into the ordinary
             // results in order.
             boxes.insert(boxes.begin() + 10, Box{kNaN, 0.0, 1.0, 1.0});
             boxes.insert(boxes.begin() + 30, Box{-kInf, 0.0, 1.0, 1.0});
             boxes.insert(boxes.begin() + 50, Box{5.0, 5.0, 1.0, 1.0});
             boxes.push_back(Box{0.0, 0.0, kInf, kInf});
             return boxes;
         }},
        {"touching at the margin",
         [](std::mt19937&) {
             // Neighbours exactly one margin apart, and a hair further.
             Boxes boxes;
             for (int i = 0; i < 200; ++i) {
                 // The first gaps come to 1.1e-3, 0.9e-3 and 1.3e-3, so they fall on both sides of
                 // the margin 1e-3. From i = 12 on, each even box overlaps its left neighbour
                 // slightly.
                 const double x = i * (1000.0 + (i % 2 == 0 ? 1e-3 : 1.1e-3));
                 boxes.push_back(Around(x, 0.0, 1000.0, 1000.0));
             }
             return boxes;
         }},
    };
}

}  // namespace

TEST(BoldBoxTree, FindsWhatThePlainSearchFinds)
{
    std::mt19937 rng(2718);
    const double margins[] = {0.0, 1e-3, 800.0, 1e7};
    std::size_t found = 0;
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        const Boxes boxes = layout.make(rng);
        const CBoldBoxTree tree(boxes);
        // Queries around every item, and around random places.
        Boxes queries = boxes;
        for (Box b : RandomBoxes(rng, 50, 1e6, 5e4)) queries.push_back(b);
        // This box ends 990 short of the far box, so that item is out of reach at margin 800 and
        // found at margin 1e7.
        queries.push_back(Around(2.1e9 - 1e3, 2.1e9 - 1e3, 10.0, 10.0));
        // The result vector is shared by all queries on purpose: a query that added to it without
        // emptying it first would fail the comparison.
        std::vector<int> got;
        for (std::size_t q = 0; q < queries.size(); ++q) {
            for (double margin : margins) {
                const Box& box = queries[q];
                const std::vector<int> want = PlainSearch(boxes, box, margin);
                tree.Query(box.minx, box.miny, box.maxx, box.maxy, margin, got);
                ASSERT_EQ(got, want) << "query " << q << ", margin " << margin;
                tree.QueryAnyOrder(box.minx, box.miny, box.maxx, box.maxy, margin, got);
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, want) << "query " << q << ", margin " << margin << ", any order";
                found += want.size();
            }
        }
    }
    // Keeps the test from passing on empty results. The 200 equal boxes alone, queried by
    // themselves at four margins, add 160000.
    EXPECT_GT(found, 10000u);
}

TEST(BoldBoxTree, AQueryThatIsNoBoxGetsEveryItem)
{
    std::mt19937 rng(5);
    const Boxes boxes = RandomBoxes(rng, 100, 1e5, 1e3);
    const CBoldBoxTree tree(boxes);
    std::vector<int> every(boxes.size());
    for (int i = 0; i < static_cast<int>(every.size()); ++i) every[static_cast<std::size_t>(i)] = i;
    std::vector<int> got;
    tree.Query(kNaN, 0.0, 1.0, 1.0, 1e-3, got);
    EXPECT_EQ(got, every);
    // With the margin the x range becomes 9 to 6, still the wrong way round, so there is no box to
    // search with.
    tree.Query(10.0, 10.0, 5.0, 20.0, 1.0, got);  // min above max by more than the margins
    EXPECT_EQ(got, every);
    tree.Query(0.0, 0.0, 1.0, 1.0, kNaN, got);
    EXPECT_EQ(got, every);
}
