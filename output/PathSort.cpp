/*
 * Orders cut records in place by repeated selection: the cheapest record of the unplaced tail is
 * swapped to the front, and its end point becomes the next starting position. The work grows with
 * the square of the record count.
 */
#include "output/PathSort.h"

#include <cstdint>
#include <utility>

namespace {

std::int64_t Cost(const tagObjectPointPage& record, std::int64_t x, std::int64_t y)
{
    const std::int64_t dy = record.yStart - y;
    const std::int64_t dx = record.xStart - x;
    // From (0, 0) a start at (10, 0) costs 80 and one at (0, 70) costs 70, so the farther one is
    // cut first.
    return (dy < 0 ? -dy : dy) + 8 * (dx < 0 ? -dx : dx);
}

}  // namespace

void SortPathsNearestNext(CObjectPointPageArray& records, int x0, int y0)
{
    std::int64_t x = x0, y = y0;
    const int n = records.GetSize();
    for (int i = 0; i < n; ++i) {
        int best = i;
        std::int64_t bestCost = Cost(records[i], x, y);
        for (int k = i + 1; k < n; ++k) {
            const std::int64_t cost = Cost(records[k], x, y);
            if (cost < bestCost) {
                bestCost = cost;
                best = k;
            }
        }
        if (best != i) std::swap(records[i], records[best]);
        x = records[i].xEnd;
        y = records[i].yEnd;
    }
}
