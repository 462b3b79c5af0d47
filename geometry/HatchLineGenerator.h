#pragma once

// Hatch lines. Fills the inside of a set of closed integer
// polylines with parallel segments at an angle and a perpendicular spacing;
// holes are skipped by the even-odd rule. The result is a CPolyPolyline of
// two-point polylines in document units.

#include <cstddef>
#include <memory>
#include <vector>

#include "Polyline.h"
#include "platform/Array.h"
#include "platform/MathUtil.h"

// Tolerance comparisons of the hatch generator (epsilon 1e-5).
namespace HatchTolerance {
inline constexpr double kEpsilon = 0.00001;
// |a - b| - eps <= eps.
inline bool Equal(double a, double b) { return IsNearlyEqual(a, b); }
// a - b - eps > eps.
inline bool Greater(double a, double b) { return a - b - kEpsilon > kEpsilon; }
inline bool Smaller(double a, double b) { return Greater(b, a); }
// Greater or equal in the tolerance sense ("reaches").
inline bool Reaches(double a, double b) { return Greater(a, b) || Equal(a, b); }
}  // namespace HatchTolerance

// The empty bounding box: min = +1e30, max = -1e30.
inline constexpr double kHatchEmptyMin = 1.0e30;
inline constexpr double kHatchEmptyMax = -1.0e30;

// One straight edge of an outline (eleven doubles).
struct CHatchShapeSide {
    double x1 = 0, y1 = 0;
    double x2 = 0, y2 = 0;
    double a = 0, b = 0, c = 0;
    double minx = kHatchEmptyMin, miny = kHatchEmptyMin, maxx = kHatchEmptyMax, maxy = kHatchEmptyMax;

    // a x + b y + c = 0, normalised so the larger coefficient is at least 1.
    void CalcLineEquation();
    // Box of the two points, widened by 0.01 on an axis without extent.
    void CalcBoundBox();
};

// One closed outline: an owning array of sides and its box.
class CHatchShapeOutline : public CTypedPtrArray<CHatchShapeSide> {
public:
    CHatchShapeOutline() = default;
    ~CHatchShapeOutline() override;
    CHatchShapeOutline(const CHatchShapeOutline&) = delete;
    CHatchShapeOutline& operator=(const CHatchShapeOutline&) = delete;

    // One side per point (the last back to the first); a closing duplicate
    // point makes no side. False when memory runs out.
    bool AddSides(const CPolyline& polyline);
    // Box over the sides' start points (no widening).
    void CalcBoundBox();
    // Deletes the sides.
    void RemoveAll();

    double minx = kHatchEmptyMin, miny = kHatchEmptyMin, maxx = kHatchEmptyMax, maxy = kHatchEmptyMax;

private:
    // Whether the side lives in one of the blocks below.
    bool InBlock(const CHatchShapeSide* side) const;

    // AddSides makes the sides of a polyline in one block rather than one
    // allocation each; a side added from outside is deleted on its own.
    struct Block {
        std::unique_ptr<CHatchShapeSide[]> sides;
        std::size_t count = 0;
    };
    std::vector<Block> m_blocks;
};

// An owning array of outlines.
class CHatchShape : public CTypedPtrArray<CHatchShapeOutline> {
public:
    CHatchShape() = default;
    ~CHatchShape() override;
    CHatchShape(const CHatchShape&) = delete;
    CHatchShape& operator=(const CHatchShape&) = delete;

    // One outline per member polyline, in order. False when memory runs out.
    bool AddOutlines(const CPolyPolyline& polylines);
    // Deletes every outline.
    void RemoveAll();
};

// An intersection point of a scan line (x, y doubles). Kept local so the
// hatch generator does not depend on the double-precision entity types.
struct CHatchPoint {
    double x = 0;
    double y = 0;
};

// One hatch line: the fields of a side and its intersections with the shape.
struct CHatchScanLine : CHatchShapeSide {
    std::vector<CHatchPoint> points;

    void Reset();
    // The crossing with a side, under the boxes, sides and vertex rules.
    bool Intersect(const CHatchShapeSide& side, CHatchPoint& out) const;
};

// The sides each scan line can meet, found from the line number instead of
// testing every side against every line. Every line is the first line moved
// by a whole number of steps, so the two ends of a side have (real) line
// numbers t1 and t2. The full test keeps a side for a line only when its ends
// lie on both sides of the line, or when the product of their line-equation
// values is at most 0.05: the line equations are scaled so that their larger
// coefficient is at least 1, so a value is at least the distance from the
// line, and one end must then be nearer than 0.224. Widening [t1, t2] by a
// quarter unit (in line numbers) and a hundredth of a line for rounding
// therefore keeps every side the full test can accept.
class CHatchSweep {
public:
    // Numbers the sides for lines placed from first by (stepX, stepY).
    // False when the lines are too short to carry a direction or the numbers
    // would not be finite; the caller then tests every side.
    bool Prepare(const CHatchShape& shape, const CHatchShapeSide& first, double stepX, double stepY);
    // The sides that line i can meet, as positions in shape order
    // (ascending). Lines are asked for in ascending order.
    const std::vector<int>& SidesFor(int line);
    int OutlineOf(int k) const { return m_spans[static_cast<std::size_t>(k)].outline; }
    const CHatchShapeSide* SideOf(int k) const { return m_spans[static_cast<std::size_t>(k)].side; }

private:
    // One side, in shape order.
    struct Span {
        int hi = 0;       // its last line
        int next = -1;    // the next side with the same first line
        int outline = 0;  // index of its outline
        const CHatchShapeSide* side = nullptr;
    };
    std::vector<Span> m_spans;
    std::vector<int> m_firstAt;  // by line: the first side whose first line it is, or -1
    std::vector<int> m_active;   // positions in shape order
    std::vector<int> m_merged;
};

class CHatchLineGenerator {
public:
    CHatchLineGenerator();
    ~CHatchLineGenerator();
    CHatchLineGenerator(const CHatchLineGenerator&) = delete;
    CHatchLineGenerator& operator=(const CHatchLineGenerator&) = delete;

    // Every field to its reset value; empties the shape, resets both lines.
    void Reset();
    // Adds one outline per polyline (does not empty the shape first).
    bool SetShape(const CPolyPolyline& polylines);
    // Empties the output and fills it with the hatch segments. False at once
    // for a null output, and when memory runs out (the segments made so far
    // stay). A spacing of 0 or less makes no segment (true).
    bool Generate(CPolyPolyline* output);

    // Parameters, set after Reset and before Generate.
    int angle = 0;      // degrees; Generate stores the folded negation here
    int spacing = 100;  // document units
    double stepX = 1000.0;
    double stepY = 1000.0;
    double minx = kHatchEmptyMin, miny = kHatchEmptyMin, maxx = kHatchEmptyMax, maxy = kHatchEmptyMax;
    CHatchShape shape;
    CHatchScanLine firstLine;
    CHatchScanLine currentLine;
    CPolyPolyline* output = nullptr;  // not owned
    unsigned char zigzag = 0;
    unsigned char reverse = 0;

    // The steps of Generate.
    void CalcShapeBounds();
    void SetupFirstLine();
    // Places line i; true when it lies beyond the shape.
    bool PlaceLine(int i);
    // The current line's crossings with the shape, sorted along the line.
    // Once Generate has numbered the sides, only those the line can meet
    // are tested; the result is the same as testing every side.
    bool IntersectLine();
    void OrderIntersections(int i);
    bool EmitSegments();

private:
    // Adds a crossing after those not farther from the line's start.
    void InsertIntersection(const CHatchPoint& p);

    int m_line = 0;            // number of the current line
    bool m_swept = false;      // m_sweep holds the sides of this Generate
    CHatchSweep m_sweep;
    std::vector<double> m_distances;  // of the current line's crossings from its start
};
