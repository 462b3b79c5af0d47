// A uniform grid over the bounding boxes of the offset engine's sides or outlines.
#pragma once

#include <cstddef>
#include <vector>

// A uniform grid over the bounding boxes of a set of sides (or of outlines:
// anything with minx, miny, maxx, maxy), so that the engine's pair searches
// only look at items that can lie near each other instead of at every pair.
// It gives candidates, never a verdict: callers still run their own exact
// tests, in their own order, on what it returns.
class CBoldSideGrid {
public:
    struct Box {
        double minx, miny, maxx, maxy;
    };

    template <class T>
    explicit CBoldSideGrid(const std::vector<T*>& items)
    {
        std::vector<Box> boxes;
        boxes.reserve(items.size());
        for (const T* item : items) boxes.push_back(Box{item->minx, item->miny, item->maxx, item->maxy});
        Build(boxes);
    }
    explicit CBoldSideGrid(const std::vector<Box>& boxes) { Build(boxes); }

    // Indices (into the items given at construction) of every item whose box
    // comes within `margin` of the box (minx, miny)-(maxx, maxy), in
    // ascending order, each once; others may be included.
    void Query(double minx, double miny, double maxx, double maxy, double margin, std::vector<int>& out) const;
    // The same candidates in no particular order, for callers to whom the
    // order does not matter.
    void QueryAnyOrder(double minx, double miny, double maxx, double maxy, double margin,
                       std::vector<int>& out) const;

    // Whether building a grid pays for this many items.
    static bool IsWorthIt(std::size_t count) { return count >= 64; }

private:
    void Build(const std::vector<Box>& boxes);
    int CellX(double x) const;
    int CellY(double y) const;

    // Items of each cell, in ascending order: cell c holds m_items[m_start[c]
    // .. m_start[c + 1]).
    std::vector<int> m_start;
    std::vector<int> m_items;
    // Items whose box is not a finite box: candidates of every query.
    std::vector<int> m_everywhere;
    double m_x0 = 0.0, m_y0 = 0.0, m_cell = 1.0;
    int m_nx = 1, m_ny = 1;
    mutable std::vector<unsigned> m_stamp;
    mutable unsigned m_query = 0;
};
