// A small grid over the boxes of at most 64 sides, one bit a side.
#pragma once

#include <cstdint>
#include <vector>

#include "BoldBoxTree.h"

// The grid the engine uses for an outline of a few sides (a glyph's, say),
// where sorting the candidates of a tree costs more than it saves:
// 8 x 8 cells over the sides' boxes, each cell the set of sides whose boxes
// reach into it as the bits of one word. Like the tree it gives
// candidates, never a verdict; the bits come out in ascending order.
class CBoldSideMask {
public:
    static constexpr std::size_t kMaxSides = 64;

    // At most kMaxSides boxes.
    explicit CBoldSideMask(const std::vector<CBoldBoxTree::Box>& boxes);

    // The sides whose boxes may come within `margin` of the box
    // (minx, miny)-(maxx, maxy); others may be included.
    std::uint64_t Query(double minx, double miny, double maxx, double maxy, double margin) const;

private:
    static constexpr int kCells = 8;
    int CellX(double x) const;
    int CellY(double y) const;
    std::uint64_t Cover(int x0, int y0, int x1, int y1) const;

    std::uint64_t m_cells[kCells * kCells] = {};
    std::uint64_t m_all = 0;
    std::uint64_t m_everywhere = 0;  // sides whose boxes are not finite boxes
    double m_x0 = 0.0, m_y0 = 0.0, m_scaleX = 0.0, m_scaleY = 0.0;
};
