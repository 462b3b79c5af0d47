#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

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

    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    std::vector<CBoldCrossPt*>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CBoldCrossPt*>::const_iterator end() const { return m_items.end(); }

private:
    using Cell = std::pair<long long, long long>;
    struct CellHash {
        std::size_t operator()(const Cell& c) const
        {
            return std::hash<long long>()(c.first) * 1000003u ^ std::hash<long long>()(c.second);
        }
    };
    // Cells of one unit, far larger than the tolerance of the point test, so
    // that the same point is always found in a cell next to p's.
    static bool CellOf(const tagBoldPoint& p, Cell& cell);

    std::vector<CBoldCrossPt*> m_items;
    std::unordered_map<Cell, std::vector<std::size_t>, CellHash> m_cells;
    std::vector<std::size_t> m_unplaced;  // points without a cell (not finite)
};
