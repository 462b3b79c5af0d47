#include "BoldSideGrid.h"

#include <algorithm>
#include <cmath>

CBoldSideGrid::CBoldSideGrid(const std::vector<CBoldSide*>& sides) : m_stamp(sides.size(), 0)
{
    if (sides.empty()) {
        m_cells.resize(1);
        return;
    }
    double minx = sides[0]->minx, miny = sides[0]->miny, maxx = sides[0]->maxx, maxy = sides[0]->maxy;
    double extent = 0.0;
    for (const CBoldSide* s : sides) {
        minx = std::min(minx, s->minx);
        miny = std::min(miny, s->miny);
        maxx = std::max(maxx, s->maxx);
        maxy = std::max(maxy, s->maxy);
        extent += std::max(s->maxx - s->minx, s->maxy - s->miny);
    }
    const double n = static_cast<double>(sides.size());
    const double w = maxx - minx, h = maxy - miny;
    // Cells about as large as a typical side, but never more cells than a
    // few per side, so that long sides do not fill the whole grid.
    double cell = std::max(extent / n, 1e-6);
    const double maxCells = std::max(16.0, 4.0 * n);
    while ((w / cell + 1.0) * (h / cell + 1.0) > maxCells) cell *= 1.5;
    m_cell = cell;
    m_x0 = minx;
    m_y0 = miny;
    m_nx = static_cast<int>(w / cell) + 1;
    m_ny = static_cast<int>(h / cell) + 1;
    m_cells.resize(static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny));
    for (int i = 0; i < static_cast<int>(sides.size()); ++i) {
        const CBoldSide* s = sides[static_cast<std::size_t>(i)];
        const int x0 = CellX(s->minx), x1 = CellX(s->maxx), y0 = CellY(s->miny), y1 = CellY(s->maxy);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) m_cells[static_cast<std::size_t>(y * m_nx + x)].push_back(i);
    }
}

int CBoldSideGrid::CellX(double x) const
{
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
    out.clear();
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0u);
        m_query = 1;
    }
    const int x0 = CellX(minx - margin), x1 = CellX(maxx + margin);
    const int y0 = CellY(miny - margin), y1 = CellY(maxy + margin);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (int i : m_cells[static_cast<std::size_t>(y * m_nx + x)]) {
                if (m_stamp[static_cast<std::size_t>(i)] == m_query) continue;
                m_stamp[static_cast<std::size_t>(i)] = m_query;
                out.push_back(i);
            }
        }
    }
    std::sort(out.begin(), out.end());
}
