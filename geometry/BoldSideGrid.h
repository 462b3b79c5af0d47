#pragma once

#include <vector>

#include "BoldSide.h"

// A uniform grid over the bounding boxes of a set of sides, so that the
// engine's pair searches only look at sides that can lie near each other
// instead of at every pair. It gives candidates, never a verdict: callers
// still run their own exact tests, in their own order, on what it returns.
class CBoldSideGrid {
public:
    explicit CBoldSideGrid(const std::vector<CBoldSide*>& sides);

    // Indices (into the sides given at construction) of every side whose box
    // comes within `margin` of the box (minx, miny)-(maxx, maxy), in
    // ascending order, each once; others may be included.
    void Query(double minx, double miny, double maxx, double maxy, double margin, std::vector<int>& out) const;

    // Whether building a grid pays for this many sides.
    static bool IsWorthIt(std::size_t count) { return count >= 48; }

private:
    int CellX(double x) const;
    int CellY(double y) const;

    std::vector<std::vector<int>> m_cells;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    int m_nx = 1, m_ny = 1;
    mutable std::vector<unsigned> m_stamp;
    mutable unsigned m_query = 0;
};
