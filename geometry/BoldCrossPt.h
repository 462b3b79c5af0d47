// Crossing points of the offset engine and the list that finds them by place.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "BoldPool.h"
#include "BoldSide.h"
#include "platform/Array.h"
#include "platform/Object.h"

class CBoldPolyline;

// One piece end meeting at a crossing point: which piece, the far end of the
// piece's side there (the direction it leaves or arrives in), and whether it
// leaves (kind 0) or arrives (kind 1).
struct CBoldLeProperty {
    CBoldPolyline* piece = nullptr;  // not owned
    tagBoldPoint farPoint;
    int kind = 0;
    int used = 0;
    int rejected = 0;
};

// A point where two sides of the offset outlines cross.
class CBoldCrossPt : public CObject {
    DECLARE_DYNAMIC(CBoldCrossPt)
    BOLD_POOLED(CBoldCrossPt)
public:
    CBoldCrossPt() = default;
    explicit CBoldCrossPt(const tagBoldPoint& p) : pt(p) {}

    // Angle in radians between the directions of properties i and k seen from
    // the crossing, negative when k lies on the other hand of i.
    double SignedAngle(int i, int k) const;
    // Marks the first unused property naming the piece as used.
    void MarkUsed(const CBoldPolyline* piece);
    // Adds a piece end.
    void AddProperty(CBoldPolyline* piece, const tagBoldPoint& farPoint, int kind);

    tagBoldPoint pt;
    CArray<CBoldLeProperty> props;
};

// The crossing points of one pass, in the order they were found; the list
// owns them. It indexes them by place, so that finding the point at a place
// does not scan the whole list.
class CBoldXpList {
public:
    CBoldXpList() = default;
    CBoldXpList(const CBoldXpList&) = delete;
    CBoldXpList& operator=(const CBoldXpList&) = delete;
    ~CBoldXpList() { DeleteAll(); }

    void DeleteAll();
    // Appends a crossing point (taken over).
    void Add(CBoldCrossPt* crossing);
    // The first crossing point, in list order, that is the same point as p.
    CBoldCrossPt* FindAt(const tagBoldPoint& p) const;
    // Its place in the list, or size() when there is none.
    std::size_t FindIndexAt(const tagBoldPoint& p) const;
    CBoldCrossPt* operator[](std::size_t i) const { return m_items[i]; }

    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    std::vector<CBoldCrossPt*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CBoldCrossPt*>::const_iterator end() const { return m_items.end(); }

private:
    struct Cell {
        long long x, y;
        bool operator==(const Cell&) const = default;
    };
    // Cells of one unit, far larger than the tolerance of the point test, so
    // that the same point is always found in a cell next to p's.
    static bool CellOf(const tagBoldPoint& p, Cell& cell);
    // The slot of the cell in the table: where it is, or the empty slot
    // where it would go.
    std::size_t Slot(const Cell& cell) const;
    void Grow();

    std::vector<CBoldCrossPt*> m_items;
    // An open-addressing table from a cell to the last point found in it;
    // each point links to the one found before it in the same cell.
    std::vector<Cell> m_keys;
    std::vector<int> m_heads;  // -1: empty slot
    std::size_t m_used = 0;
    std::vector<int> m_sameCell;  // per point: the previous point of its cell, or -1
    std::vector<std::size_t> m_unplaced;  // points without a cell (not finite)
};
