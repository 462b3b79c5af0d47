// A literal copy of the offset engine as it was before it was made faster:
// the comparison tests hold the engine to exactly these results.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/Polyline.h"
#include "platform/Array.h"
#include "platform/Object.h"

namespace bold_reference {


class CBoldCrossPt;

// A point of the offset engine (double precision).
struct tagBoldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Whether two points are the same under the engine tolerance (each
// coordinate difference at most 2e-5).
bool IsSamePoint(const tagBoldPoint& p, const tagBoldPoint& q);
// The vector p - (x, y).
tagBoldPoint Minus(const tagBoldPoint& p, double x, double y);
// Length of a vector.
double Length(double x, double y);
// Angle in radians (0 to pi) between two vectors.
double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v);

// One straight side of an outline in the offset engine: its end points, the
// coefficients of its line a*x + b*y + c = 0, the crossings found on it and
// its bounding box.
class CBoldSide : public CObject {
    DECLARE_DYNAMIC(CBoldSide)
public:
    CBoldSide() = default;
    CBoldSide(double x1, double y1, double x2, double y2);

    // Computes the line coefficients from the end points, normalised so that
    // the smaller of a and b (in magnitude) becomes 1.
    void UpdateLine();
    // Sets the bounding box from the two end points.
    void UpdateBox();
    // Evaluates the side's line at a point.
    double LineValue(double x, double y) const { return a * x + b * y + c; }
    // 1 with the crossing point of the two sides, 0 when they miss or are parallel.
    int Intersect(const CBoldSide& other, tagBoldPoint* out) const;
    // Inserts a crossing point in its place along the side (from the start
    // point to the end point); a point already on the side is not added twice.
    void AddCrossing(CBoldCrossPt* crossing);
    // Euclidean distance from a point to the segment from start to end.
    double DistanceTo(const tagBoldPoint& p) const;
    // Whether the two bounding boxes are no further apart than d on any axis
    // (a gap within the engine tolerance of d counts as d).
    bool IsBoxWithin(const CBoldSide& other, double d) const;
    double GetLength() const { return Length(end.x - start.x, end.y - start.y); }

    tagBoldPoint start;
    tagBoldPoint end;
    double a = 0.0, b = 0.0, c = 0.0;
    CTypedPtrArray<CBoldCrossPt> crossings;  // not owned, ordered from start to end
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
};

// One outline or piece of the offset engine: its sides in drawing order
// (owned), its bounding box and whether it lies too close to the source.
class CBoldPolyline : public CObject {
    DECLARE_DYNAMIC(CBoldPolyline)
public:
    CBoldPolyline() = default;
    CBoldPolyline(const CBoldPolyline&) = delete;
    CBoldPolyline& operator=(const CBoldPolyline&) = delete;
    ~CBoldPolyline() override { DeleteSides(); }

    void DeleteSides();
    // Union of the sides' boxes (min 1e30 and max -1e30 without sides).
    void UpdateBox();
    // Widens the box by the boxes of the sides from `from` to the end.
    void ExtendBox(std::list<CBoldSide*>::const_iterator from, std::list<CBoldSide*>::const_iterator to);
    // Appends a copy of the side (points, line and box, no crossings); a side
    // that has shrunk to a point is left out. 0 only when memory fails.
    int AddSideCopy(const CBoldSide& side);
    // Reverses the direction of travel; the boxes stay as they are.
    void Reverse();
    // Orientation at the vertex of smallest x (largest y among equals):
    // 1 positive (or undecided), 0 negative.
    int IsPositivelyOriented() const;
    double GetPerimeter() const;
    // Whether the first side's start and the last side's end are the same point.
    bool IsClosedLoop() const;
    bool IsBoxWithin(const CBoldPolyline& other, double d) const;

    std::list<CBoldSide*> sides;
    double minx = 0.0, miny = 0.0, maxx = 0.0, maxy = 0.0;
    int rejected = 0;
};

// A list of outlines that owns them.
class CBoldPolyList : public std::list<CBoldPolyline*> {
public:
    CBoldPolyList() = default;
    CBoldPolyList(const CBoldPolyList&) = delete;
    CBoldPolyList& operator=(const CBoldPolyList&) = delete;
    ~CBoldPolyList() { DeleteAll(); }
    void DeleteAll();
};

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

class CBoldSideGrid;

// The polygon offset engine: turns a set of closed integer outlines into the
// outlines lying a given distance outside (positive) or inside (negative) of
// them. The caller sets the source and the limits, calls BuildSides once and
// MakeOutline as often as it likes.
//
// The stages are public so that each can be exercised on its own; between
// calls of MakeOutline only the source outlines are kept.
class CBoldOutline {
public:
    CBoldOutline();
    ~CBoldOutline();
    CBoldOutline(const CBoldOutline&) = delete;
    CBoldOutline& operator=(const CBoldOutline&) = delete;

    // Preparation of the source: straight runs merged into sides, closing
    // points dropped, every outline closed. 1, or 0 when memory fails.
    int BuildSides();
    // Offsets the source by `distance` (positive outwards) into `output`,
    // whose polylines are replaced. 1 on success (possibly with no polyline),
    // 0 on failure, after which the engine is empty.
    int MakeOutline(double distance, CPolyPolyline* output);

    // Orientation: every source outline is reversed when the outline holding
    // the leftmost start point runs the wrong way round.
    void OrientSource();

    // Offsetting, corners and crossings of the current working outline.
    int CopyWorkingOutlines();
    int OffsetSides();
    int JoinCorners();
    int JoinCorner(CBoldSide* a, CBoldSide* b);
    int FindSelfCrossings();
    int LinkVertexCrossing(CBoldSide* a, CBoldSide* b);
    int FindMutualCrossings();
    int LinkAllVertexCrossings();
    CBoldCrossPt* FindCrossingAt(const tagBoldPoint& p) const;

    // Pieces, their selection and the result.
    int SplitAtCrossings();
    int SplitAllAtCrossings();
    int AddPiece(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq);
    int ClosePiece();
    int MarkPiecesNearSource();
    void MarkPiecesNearAnySource();
    int IsPieceNearSource(const CBoldPolyline* piece) const;
    int IsPieceNearAnySource(const CBoldPolyline* piece) const;
    int AssembleOutlines();
    CBoldPolyline* TakeStartPiece();
    int AppendToOutline(CBoldPolyline* piece);
    CBoldPolyline* NextPieceAtCrossing(CBoldPolyline* piece);
    int TurnsPositive(const CBoldSide* side) const;
    int DropRejectedOutlines();
    int IsPerimeterTooShort(const CBoldPolyline* outline) const;
    int JoinOpenOutlines();
    int KeepOutlines();
    void ResetPass();
    int OrderOutlines();
    int WriteResult();
    int WriteSource();
    void Clear();

    // Settings of the caller.
    CPolyPolyline* m_pSource = nullptr;  // not owned
    double m_dMinSideLength = 160.0;
    double m_dMinPerimeter = 3200.0;
    int m_nOriented = 0;
    int m_nSucceeded = 0;

    // State of the running call.
    CPolyPolyline* m_pOutput = nullptr;  // not owned
    double m_dDistance = 1.0;
    int m_nOutward = 1;

    CBoldPolyList m_source;
    CBoldPolyList m_working;
    CBoldPolyList m_pieces;
    CBoldPolyList m_outlines;
    CBoldPolyList m_kept;
    CBoldXpList m_crossings;

    CBoldPolyline* m_pCurSource = nullptr;
    CBoldPolyline* m_pCurWorking = nullptr;
    CBoldPolyline* m_pCurPiece = nullptr;
    CBoldPolyline* m_pCurOutline = nullptr;
    tagBoldPoint m_lastJoint;

private:
    // +1 outwards, -1 inwards.
    double Sign() const { return m_nOutward ? 1.0 : -1.0; }
    // Splits an outline (taken over) into pieces at its crossings.
    void SplitOutline(CBoldPolyline* outline, bool kept);
    // Adds a piece side; true when the given side object itself was taken.
    bool AddPieceSide(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq,
                      bool mayReuse);
    void ClosePieceOrThrow();
    CBoldCrossPt* CrossingAt(const tagBoldPoint& p);
    void AddCrossingPair(CBoldSide* a, CBoldSide* b);
    void BuildSourceGrids();
    int Fail();
    static int WriteOutline(const CBoldPolyline& outline, CPolyPolyline& output);

    // Side grids of the source outlines (parallel to m_source) while a call runs.
    std::vector<std::unique_ptr<CBoldSideGrid>> m_sourceGrids;
    std::vector<std::vector<CBoldSide*>> m_sourceSides;
    int m_nCurSource = -1;  // index of m_pCurSource in m_source
    struct PieceIndex;
    std::unique_ptr<PieceIndex> m_pPieceIndex;  // while AssembleOutlines runs
};
}  // namespace bold_reference
