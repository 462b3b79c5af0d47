/*
 * Builds an 8 x 8 grid whose cells are 64-bit sets of sides, and answers a box query by joining
 * the sets of the cells it covers. Bit i stands for box i of the constructor's input, so callers
 * map bits back to sides by position. Sides and queries go through the same CellX and CellY, and a
 * side in several cells needs no duplicate check because OR merges its bits. Queries change
 * nothing in the object.
 */
#include "BoldSideMask.h"

#include <algorithm>
#include <cmath>

namespace {
bool IsFiniteBox(const CBoldBoxTree::Box& b)
{
    return std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy) &&
           b.minx <= b.maxx && b.miny <= b.maxy;
}
}  // namespace

CBoldSideMask::CBoldSideMask(const std::vector<CBoldBoxTree::Box>& boxes)
{
    bool any = false;
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    for (const CBoldBoxTree::Box& b : boxes) {
        if (!IsFiniteBox(b)) continue;
        minx = any ? std::min(minx, b.minx) : b.minx;
        miny = any ? std::min(miny, b.miny) : b.miny;
        maxx = any ? std::max(maxx, b.maxx) : b.maxx;
        maxy = any ? std::max(maxy, b.maxy) : b.maxy;
        any = true;
    }
    m_x0 = minx;
    m_y0 = miny;
    // A cell is found by a monotonic rounding of the coordinate, so boxes
    // that overlap always share a cell. A flat or endless extent puts
    // everything into the first cell of that axis.
    const double w = maxx - minx, h = maxy - miny;
    // Multiplying by the scale gives the cell number: a width of 16 gives 0.5, so a box from x = 3
    // to 5 covers columns 1 and 2. A scale of 0 sends every finite coordinate to cell 0.
    m_scaleX = w > 0.0 && std::isfinite(kCells / w) ? kCells / w : 0.0;
    m_scaleY = h > 0.0 && std::isfinite(kCells / h) ? kCells / h : 0.0;
    // A shift by 64 or more is undefined, so boxes past the first 64 get no bit and no query
    // returns them.
    const std::size_t n = std::min(boxes.size(), kMaxSides);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        m_all |= bit;
        const CBoldBoxTree::Box& b = boxes[i];
        if (!IsFiniteBox(b)) {
            m_everywhere |= bit;
            continue;
        }
        const int x0 = CellX(b.minx), x1 = CellX(b.maxx), y0 = CellY(b.miny), y1 = CellY(b.maxy);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) m_cells[y * kCells + x] |= bit;
    }
}

int CBoldSideMask::CellX(double x) const
{
    const double c = (x - m_x0) * m_scaleX;
    // Written as a negation so that NaN, such as an infinite coordinate times a scale of 0, lands
    // in cell 0 and never reaches the cast.
    if (!(c > 0.0)) return 0;
    // The far edge of the extent gives exactly 8 and belongs to the last cell.
    return c >= kCells ? kCells - 1 : static_cast<int>(c);
}

int CBoldSideMask::CellY(double y) const
{
    const double c = (y - m_y0) * m_scaleY;
    if (!(c > 0.0)) return 0;
    return c >= kCells ? kCells - 1 : static_cast<int>(c);
}

std::uint64_t CBoldSideMask::Cover(int x0, int y0, int x1, int y1) const
{
    // Starting from the sides without a finite box puts them into every answer.
    std::uint64_t bits = m_everywhere;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) bits |= m_cells[y * kCells + x];
    return bits;
}

std::uint64_t CBoldSideMask::Query(double minx, double miny, double maxx, double maxy, double margin) const
{
    const double x0 = minx - margin, x1 = maxx + margin, y0 = miny - margin, y1 = maxy + margin;
    // A box that is not a box: every side is a candidate.
    if (!(x0 <= x1) || !(y0 <= y1)) return m_all;
    return Cover(CellX(x0), CellY(y0), CellX(x1), CellY(y1));
}
