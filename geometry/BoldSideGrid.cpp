/*
 * Sorts item boxes into a uniform grid once, at construction, and then answers box queries by
 * walking the cells that the query box covers. Build sizes the cells, counts the entries of each
 * cell and fills one shared index array; items without a finite box go to a separate list that is
 * added to the results. Build and the queries map coordinates through the same CellX and CellY, so
 * boxes that overlap meet in at least one cell. Queries are const but write the shared stamps, so
 * two threads must not query one grid at the same time.
 */
#include "BoldSideGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// The order tests also turn away inverted boxes, whose cell loops would run zero times and lose
// the item.
bool IsFiniteBox(const CBoldSideGrid::Box& b)
{
    return std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy) &&
           b.minx <= b.maxx && b.miny <= b.maxy;
}
}  // namespace

// Appends to m_everywhere without clearing it, so it is meant to run once per grid.
void CBoldSideGrid::Build(const std::vector<Box>& boxes)
{
    m_stamp.assign(boxes.size(), 0u);
    bool any = false;
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    double extent = 0.0;
    std::size_t placed = 0;
    for (const Box& b : boxes) {
        if (!IsFiniteBox(b)) continue;
        if (!any) {
            minx = b.minx;
            miny = b.miny;
            maxx = b.maxx;
            maxy = b.maxy;
            any = true;
        }
        minx = std::min(minx, b.minx);
        miny = std::min(miny, b.miny);
        maxx = std::max(maxx, b.maxx);
        maxy = std::max(maxy, b.maxy);
        // Sums the longer side of each box, so that extent / n is the mean item size.
        extent += std::max(b.maxx - b.minx, b.maxy - b.miny);
        ++placed;
    }
    const double n = static_cast<double>(std::max<std::size_t>(placed, 1));
    const double w = maxx - minx, h = maxy - miny;
    // Cells about as large as a typical item, but never more cells than a
    // few per item, so that long items do not fill the whole grid.
    double cell = std::max(extent / n, 1e-6);
    // With 100 items of size 10 spread over 1000 x 1000, cells of 10 would give about 10201 cells
    // against a limit of 400; five steps of 1.5 raise the cell to about 75.9, which gives 14 x 14.
    const double maxCells = std::max(16.0, 4.0 * n);
    if (std::isfinite(w) && std::isfinite(h)) {
        while ((w / cell + 1.0) * (h / cell + 1.0) > maxCells) cell *= 1.5;
    } else {
        cell = std::max({w, h, 1.0});
    }
    m_cell = cell;
    m_x0 = minx;
    m_y0 = miny;
    m_nx = static_cast<int>(std::min(w / cell, maxCells)) + 1;
    m_ny = static_cast<int>(std::min(h / cell, maxCells)) + 1;

    // Two passes: count the items of every cell, then place them, so that
    // the whole grid is two arrays.
    const std::size_t cells = static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny);
    // Counts go one slot higher than their cell, so the running sum turns them into start offsets:
    // counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    m_start.assign(cells + 1, 0);
    for (const Box& b : boxes) {
        if (!IsFiniteBox(b)) continue;
        const int x0 = CellX(b.minx), x1 = CellX(b.maxx), y0 = CellY(b.miny), y1 = CellY(b.maxy);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++m_start[static_cast<std::size_t>(y * m_nx + x) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_items.resize(static_cast<std::size_t>(m_start[cells]));
    // A working copy of the offsets moves forward as items are placed, while m_start keeps the
    // cell limits for the queries.
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    // Going through the items by rising index is what keeps each cell's list ascending.
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Box& b = boxes[static_cast<std::size_t>(i)];
        if (!IsFiniteBox(b)) {
            m_everywhere.push_back(i);
            continue;
        }
        const int x0 = CellX(b.minx), x1 = CellX(b.maxx), y0 = CellY(b.miny), y1 = CellY(b.maxy);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_items[static_cast<std::size_t>(fill[static_cast<std::size_t>(y * m_nx + x)]++)] = i;
    }
}

int CBoldSideGrid::CellX(double x) const
{
    // Clamping while still a double keeps the conversion to int in range, and sends coordinates
    // outside the grid to the border cells.
    const double c = std::floor((x - m_x0) / m_cell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(m_nx - 1)));
}

int CBoldSideGrid::CellY(double y) const
{
    const double c = std::floor((y - m_y0) / m_cell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(m_ny - 1)));
}

void CBoldSideGrid::Query(double minx, double miny, double maxx, double maxy, double margin,
                          std::vector<int>& out) const
{
    QueryAnyOrder(minx, miny, maxx, maxy, margin, out);
    std::sort(out.begin(), out.end());
}

void CBoldSideGrid::QueryAnyOrder(double minx, double miny, double maxx, double maxy, double margin,
                                  std::vector<int>& out) const
{
    out.clear();
    const double x0 = minx - margin, x1 = maxx + margin, y0 = miny - margin, y1 = maxy + margin;
    // The negated comparisons are also true for NaN, which a plain x0 > x1 would let through.
    if (!(x0 <= x1) || !(y0 <= y1)) {
        // A box that is not a box: every item is a candidate.
        for (int i = 0; i < static_cast<int>(m_stamp.size()); ++i) out.push_back(i);
        return;  // already in order
    }
    // A new query number makes all older stamps stale without clearing them. When the counter
    // wraps to 0 the stamps are reset, since old ones could match again.
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    const int cx0 = CellX(x0), cx1 = CellX(x1);
    const int cy0 = CellY(y0), cy1 = CellY(y1);
    for (int y = cy0; y <= cy1; ++y) {
        for (int x = cx0; x <= cx1; ++x) {
            const std::size_t c = static_cast<std::size_t>(y * m_nx + x);
            for (int k = m_start[c]; k < m_start[c + 1]; ++k) {
                const int i = m_items[static_cast<std::size_t>(k)];
                // An item that spans several cells is met in each of them, but reported only the
                // first time.
                if (m_stamp[static_cast<std::size_t>(i)] == m_query) continue;
                m_stamp[static_cast<std::size_t>(i)] = m_query;
                out.push_back(i);
            }
        }
    }
    // These items were never put into a cell, so they cannot repeat one already found.
    out.insert(out.end(), m_everywhere.begin(), m_everywhere.end());
}
