/*
 * Fills a shape made of closed outlines with parallel hatch segments. SetShape turns polylines
 * into outlines of sides with ready line equations and boxes; Generate then computes the bounds,
 * the first line and the step, and moves that line across the shape. For each position the
 * crossings are collected in order from the line's start, reversed on odd lines in zigzag mode,
 * and joined in pairs into output segments. CHatchSweep narrows the sides tested per line without
 * changing their order; when it cannot be prepared, the sides are walked outline by outline.
 * currentLine, m_line and m_distances carry the state between these steps, so their order matters.
 */
#include "HatchLineGenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "platform/Exception.h"
#include "platform/MathUtil.h"

using namespace HatchTolerance;

namespace {

// Widens [lo, hi] into the box with the tolerance rule.
void TakePoint(double v, double& lo, double& hi)
{
    // Two separate tests, not an else: the first point put into an empty box has to set both ends.
    if (Greater(lo, v)) lo = v;
    if (Greater(v, hi)) hi = v;
}

bool BoxesOverlap(double aminx, double aminy, double amaxx, double amaxy, double bminx, double bminy, double bmaxx,
                  double bmaxy)
{
    return Smaller(aminx, bmaxx) && Smaller(bminx, amaxx) && Smaller(aminy, bmaxy) && Smaller(bminy, amaxy);
}

int FloorDiv(int a, int b)
{
    int q = a / b;
    // Integer division truncates towards zero, so an inexact quotient of mixed signs is one too
    // high: -1 / 180 gives 0 and becomes -1.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Euclidean distance of p from (x, y).
double Distance(const CHatchPoint& p, double x, double y)
{
    const double dx = p.x - x;
    const double dy = p.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

int RoundCoordinate(double v) { return static_cast<int>(RoundHalfAway(v)); }

}  // namespace

// ---------------------------------------------------------------------------
// CHatchShapeSide

void CHatchShapeSide::CalcLineEquation()
{
    // Coefficients of a*x + b*y + c = 0 through both ends, then scaled so that one of a and b is 1
    // and the other is either about 0 or at least 1 in size. From (0,0) to (10,20) they are 20,
    // -10, 0 and become -2, 1, 0, that is y = 2x. Intersect's 0.05 limit applies to values on this
    // scale.
    a = y2 - y1;
    b = x1 - x2;
    c = x2 * y1 - y2 * x1;
    if (Equal(a, 0)) {
        // A side of no length has no direction; it keeps its near-zero coefficients and is not
        // divided by them.
        if (Equal(b, 0)) return;
        // c has to be divided before b is overwritten; the other branches keep the same order.
        c = c / b;
        b = 1;
    } else if (Equal(b, 0)) {
        c = c / a;
        a = 1;
    } else if (Greater(std::fabs(a), std::fabs(b))) {
        c = c / b;
        a = a / b;
        b = 1;
    } else {
        c = c / a;
        b = b / a;
        a = 1;
    }
}

void CHatchShapeSide::CalcBoundBox()
{
    minx = miny = kHatchEmptyMin;
    maxx = maxy = kHatchEmptyMax;
    TakePoint(x1, minx, maxx);
    TakePoint(y1, miny, maxy);
    TakePoint(x2, minx, maxx);
    TakePoint(y2, miny, maxy);
    // A vertical or horizontal side would have a box without thickness, which the strict overlap
    // test could miss. A side at x = 10 gets 9.99 to 10.01.
    if (Equal(maxx, minx)) {
        minx -= 0.01;
        maxx += 0.01;
    }
    if (Equal(maxy, miny)) {
        miny -= 0.01;
        maxy += 0.01;
    }
}

// ---------------------------------------------------------------------------
// CHatchShapeOutline

CHatchShapeOutline::~CHatchShapeOutline() { RemoveAll(); }

bool CHatchShapeOutline::InBlock(const CHatchShapeSide* side) const
{
    // std::less gives a total order even for pointers into unrelated arrays, which the built-in <
    // does not promise.
    const std::less<const CHatchShapeSide*> before;
    for (const Block& block : m_blocks) {
        const CHatchShapeSide* first = block.sides.get();
        if (!before(side, first) && before(side, first + block.count)) return true;
    }
    return false;
}

void CHatchShapeOutline::RemoveAll()
{
    for (CHatchShapeSide* side : *this) {
        // Sides inside a block belong to its array and must not be deleted singly. The blocks are
        // cleared last because InBlock still needs them here.
        if (!InBlock(side)) delete side;
    }
    CTypedPtrArray<CHatchShapeSide>::RemoveAll();
    m_blocks.clear();
}

bool CHatchShapeOutline::AddSides(const CPolyline& polyline)
{
    const int n = polyline.GetSize();
    if (n == 0) return true;
    // A repeated closing point is dropped, since the last side joins back to the first point
    // anyway: a square gives 4 sides from 4 points or from 5. A single point equals itself, so m
    // is 0 and no side is made.
    const int m = polyline[0] == polyline[n - 1] ? n - 1 : n;
    try {
        Block block;
        block.sides = std::make_unique<CHatchShapeSide[]>(static_cast<std::size_t>(m));
        block.count = static_cast<std::size_t>(m);
        CHatchShapeSide* sides = block.sides.get();
        // The block is stored before its sides are listed, so if a later step throws, RemoveAll
        // still finds the listed ones in a block. Moving the block moves just the pointer, and
        // `sides` stays valid.
        m_blocks.push_back(std::move(block));
        Vector().reserve(Vector().size() + static_cast<std::size_t>(m));
        for (int i = 0; i < m; ++i) {
            const CPoint& p = polyline[i];
            const CPoint& q = polyline[i + 1 == m ? 0 : i + 1];
            CHatchShapeSide* side = sides + i;
            side->x1 = p.x;
            side->y1 = p.y;
            side->x2 = q.x;
            side->y2 = q.y;
            side->CalcLineEquation();
            side->CalcBoundBox();
            Add(side);
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const CMemoryException&) {
        return false;
    }
    return true;
}

void CHatchShapeOutline::CalcBoundBox()
{
    minx = miny = kHatchEmptyMin;
    maxx = maxy = kHatchEmptyMax;
    for (const CHatchShapeSide* side : *this) {
        // Start points are enough: the outline is closed, so the end of each side is the start of
        // another.
        TakePoint(side->x1, minx, maxx);
        TakePoint(side->y1, miny, maxy);
    }
}

// ---------------------------------------------------------------------------
// CHatchShape

CHatchShape::~CHatchShape() { RemoveAll(); }

void CHatchShape::RemoveAll()
{
    for (CHatchShapeOutline* outline : *this) delete outline;
    CTypedPtrArray<CHatchShapeOutline>::RemoveAll();
}

bool CHatchShape::AddOutlines(const CPolyPolyline& polylines)
{
    const int n = polylines.GetSize();
    if (n == 0) return true;
    try {
        for (int i = 0; i < n; ++i) {
            auto outline = std::make_unique<CHatchShapeOutline>();
            // The outline is added while the unique_ptr still owns it, so a throwing Add leaks
            // nothing. A null polyline still gets an empty outline, which keeps the indexes equal
            // to the input's.
            Add(outline.get());
            CHatchShapeOutline* added = outline.release();
            const CPolyline* polyline = polylines[i];
            if (polyline && !added->AddSides(*polyline)) return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const CMemoryException&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// CHatchScanLine

void CHatchScanLine::Reset()
{
    x1 = y1 = x2 = y2 = 0;
    a = b = c = 0;
    minx = miny = kHatchEmptyMin;
    maxx = maxy = kHatchEmptyMax;
    // Swapping with an empty vector gives the memory back as well; clear would keep the capacity.
    std::vector<CHatchPoint>().swap(points);
}

bool CHatchScanLine::Intersect(const CHatchShapeSide& s, CHatchPoint& out) const
{
    // Every test here, the 0.05 products and the vertex signs included, takes
    // the generator's tolerance, like all its other comparisons.
    // Boxes.
    if (!BoxesOverlap(minx, miny, maxx, maxy, s.minx, s.miny, s.maxx, s.maxy)) return false;
    // Both ends of the side on one side of the line.
    if (Greater((a * s.x2 + b * s.y2 + c) * (a * s.x1 + b * s.y1 + c), 0.05)) return false;
    // Both ends of the line on one side of the side.
    if (Greater((s.a * x2 + s.b * y2 + s.c) * (s.a * x1 + s.b * y1 + s.c), 0.05)) return false;
    // Parallel.
    const double d = s.a * b - s.b * a;
    // Beyond this test d is usable as the divisor of Cramer's rule below. For the line x = 5 (1,
    // 0, -5) and the side y = 3 (0, 1, -3), d is -1 and the point comes out as (5, 3).
    if (Equal(d, 0)) return false;
    // The point.
    const double x = (s.b * c - s.c * b) / d;
    const double y = (s.c * a - s.a * c) / d;
    // Vertex rule: a crossing vertex counts once, a touching one 0 or 2 times.
    if (Equal(x, s.x1) && Equal(y, s.y1)) {
        // A hit on a vertex counts for a side when its other end lies to the left of the line,
        // with y up. For a line from (0,0) to (10,0) and a vertex at (5,0), an other end at (5,5)
        // gives 50 and counts; (5,-5) gives -50 and does not. Two sides passing through the line
        // thus give one hit together.
        if (!Greater((y2 - s.y2) * (x1 - s.x2) - (y1 - s.y2) * (x2 - s.x2), 0)) return false;
    } else if (Equal(x, s.x2) && Equal(y, s.y2)) {
        if (!Greater((y2 - s.y1) * (x1 - s.x1) - (y1 - s.y1) * (x2 - s.x1), 0)) return false;
    }
    out.x = x;
    out.y = y;
    return true;
}

// ---------------------------------------------------------------------------
// CHatchSweep

bool CHatchSweep::Prepare(const CHatchShape& shape, const CHatchShapeSide& first, double stepX, double stepY)
{
    // Gives each side the range of line numbers that can meet it and files it under the first of
    // them. Returns false when the numbering would be unreliable, and Generate then tests the
    // sides without it. The spans point into the shape, which must stay unchanged while SidesFor
    // is in use.
    m_spans.clear();
    m_firstAt.clear();
    m_active.clear();
    // Line numbers measure along the unit normal of the lines, divided by
    // what one step moves along it.
    const double ux = first.x2 - first.x1;
    const double uy = first.y2 - first.y1;
    const double length = std::sqrt(ux * ux + uy * uy);
    // Written as a negation so that a length that is not a number is refused too.
    if (!(length >= 1.0)) return false;
    const double nx = -uy / length;
    const double ny = ux / length;
    const double perStep = nx * stepX + ny * stepY;
    if (!std::isfinite(perStep) || std::fabs(perStep) < 0.5) return false;
    // 0 on the first line and i on line i, in reverse mode too because perStep keeps its sign.
    // With a first line along y = 0 and a step of 10, a point at y = 35 has number 3.5.
    auto number = [&](double x, double y) { return (nx * (x - first.x1) + ny * (y - first.y1)) / perStep; };
    // A quarter of a unit in line numbers, and a hundredth of a line for
    // rounding.
    const double margin = 0.25 / std::fabs(perStep) + 0.01;

    std::size_t sides = 0;
    for (const CHatchShapeOutline* outline : shape) sides += static_cast<std::size_t>(outline->GetSize());
    m_spans.resize(sides);
    // The lines run across the shape's box, so first lines lie within a
    // little of their count; a side starting later than the cap arrives at
    // the cap, which only makes it a candidate for a few lines more.
    const std::size_t cap = 4 * sides + 1024;
    std::vector<int> firstLine(sides, -1);
    std::size_t k = 0;
    int lastFirst = -1;
    for (int o = 0; o < shape.GetSize(); ++o) {
        for (const CHatchShapeSide* side : *shape[o]) {
            const double t1 = number(side->x1, side->y1);
            const double t2 = number(side->x2, side->y2);
            if (!std::isfinite(t1) || !std::isfinite(t2)) return false;
            const double lo = std::ceil(std::min(t1, t2) - margin);
            const double hi = std::floor(std::max(t1, t2) + margin);
            Span& span = m_spans[k];
            span.outline = o;
            span.side = side;
            // Lines are numbered from 0 up.
            if (hi >= 0) {
                // Clamped before the cast, because converting a double outside the range of int is
                // undefined.
                span.hi = hi > INT_MAX ? INT_MAX : static_cast<int>(hi);
                const double clamped = std::min(std::max(lo, 0.0), static_cast<double>(cap));
                firstLine[k] = static_cast<int>(clamped);
                lastFirst = std::max(lastFirst, firstLine[k]);
            }
            ++k;
        }
    }
    // Chains of sides by first line, each in shape order.
    m_firstAt.assign(static_cast<std::size_t>(lastFirst + 1), -1);
    // Walking backwards and inserting at the head leaves each chain ascending: for sides 2 and 7
    // starting on one line, 7 goes in first and 2 is then put before it. SidesFor's merge depends
    // on that order.
    for (std::size_t j = sides; j-- > 0;) {
        if (firstLine[j] < 0) continue;
        int& head = m_firstAt[static_cast<std::size_t>(firstLine[j])];
        m_spans[j].next = head;
        head = static_cast<int>(j);
    }
    return true;
}

const std::vector<int>& CHatchSweep::SidesFor(int line)
{
    // Sides whose last line has passed leave; the order of the rest stays.
    std::size_t kept = 0;
    for (int k : m_active) {
        if (m_spans[static_cast<std::size_t>(k)].hi >= line) m_active[kept++] = k;
    }
    m_active.resize(kept);
    // Sides whose first line has come are merged in by shape order.
    if (line < 0 || static_cast<std::size_t>(line) >= m_firstAt.size()) return m_active;
    int arriving = m_firstAt[static_cast<std::size_t>(line)];
    if (arriving < 0) return m_active;
    m_merged.clear();
    std::size_t i = 0;
    while (i < m_active.size() || arriving >= 0) {
        // Both lists ascend, so taking the smaller index keeps the shape order that crossings at
        // equal distance depend on.
        if (arriving < 0 || (i < m_active.size() && m_active[i] < arriving)) {
            m_merged.push_back(m_active[i++]);
        } else {
            if (m_spans[static_cast<std::size_t>(arriving)].hi >= line) m_merged.push_back(arriving);
            arriving = m_spans[static_cast<std::size_t>(arriving)].next;
        }
    }
    // Swapping keeps both buffers for the next line instead of allocating anew.
    m_active.swap(m_merged);
    return m_active;
}

// ---------------------------------------------------------------------------
// CHatchLineGenerator

CHatchLineGenerator::CHatchLineGenerator() { Reset(); }

CHatchLineGenerator::~CHatchLineGenerator() = default;

void CHatchLineGenerator::Reset()
{
    angle = 0;
    spacing = 100;
    stepX = 1000.0;
    stepY = 1000.0;
    minx = miny = kHatchEmptyMin;
    maxx = maxy = kHatchEmptyMax;
    m_swept = false;
    shape.RemoveAll();
    firstLine.Reset();
    currentLine.Reset();
    output = nullptr;
    zigzag = 0;
    reverse = 0;
}

bool CHatchLineGenerator::SetShape(const CPolyPolyline& polylines)
{
    const int before = shape.GetSize();
    bool ok = shape.AddOutlines(polylines);
    // Outlines are appended to those already held, and just the new ones need boxes. After a
    // failure the ones added so far stay and get theirs too.
    for (int i = before; i < shape.GetSize(); ++i) shape[i]->CalcBoundBox();
    return ok;
}

void CHatchLineGenerator::CalcShapeBounds()
{
    minx = miny = kHatchEmptyMin;
    maxx = maxy = kHatchEmptyMax;
    for (const CHatchShapeOutline* outline : shape) {
        for (const CHatchShapeSide* side : *outline) {
            TakePoint(side->x1, minx, maxx);
            TakePoint(side->y1, miny, maxy);
        }
    }
}

void CHatchLineGenerator::SetupFirstLine()
{
    // Negate and fold into -90 ... 90.
    int a = -angle;
    // 91 becomes -89 and 270 becomes 90; negative values mirror this. An angle given as 135 is
    // negated to -135 and folded to 45.
    if (a > 90) {
        a = a - 180 - 180 * FloorDiv(a - 91, 180);
    } else if (a < -90) {
        a = a + 180 + 180 * FloorDiv(-a - 91, 180);
    }
    // The folded value replaces the caller's, because PlaceLine reads it to choose its end test. A
    // further run starts from this value unless the angle is set again.
    angle = a;
    const int absA = a < 0 ? -a : a;
    // The offset of the first line's far end for slanted lines.
    const double r = absA * kKernelDegToRad;
    double d = 0;
    double e = 0;
    // 0 and 90 degrees keep both offsets at 0, which also avoids the tangent of 90. At 45 degrees
    // and a box height of 50, d is 50, so the line starts 50 to the side of where it ends.
    if (a != 0 && absA < 90) {
        if (absA >= 45) {
            d = (maxy - miny) / std::tan(r);
        } else {
            e = std::tan(r) * (maxx - minx);
        }
    }
    // The first line.
    firstLine.Reset();
    double sx, sy, ex, ey;
    // Steep lines span the height of the box and move along x; flatter ones span its width and
    // move along y. The first line starts at a border, touching the box at a corner or along an
    // edge, and `reverse` puts it at the opposite border.
    if (a >= 45) {
        if (!reverse) { sx = minx - d; sy = miny; ex = minx; ey = maxy; }
        else { sx = maxx; sy = miny; ex = maxx + d; ey = maxy; }
    } else if (a <= -45) {
        if (!reverse) { sx = minx; sy = miny; ex = minx - d; ey = maxy; }
        else { sx = maxx + d; sy = miny; ex = maxx; ey = maxy; }
    } else if (a >= 0) {
        if (!reverse) { sx = minx; sy = miny - e; ex = maxx; ey = miny; }
        else { sx = minx; sy = maxy; ex = maxx; ey = maxy + e; }
    } else {
        if (!reverse) { sx = maxx; sy = miny - e; ex = minx; ey = miny; }
        else { sx = maxx; sy = maxy; ex = minx; ey = maxy + e; }
    }
    firstLine.x1 = sx;
    firstLine.y1 = sy;
    firstLine.x2 = ex;
    firstLine.y2 = ey;
    // The step.
    if (absA >= 45) {
        // Divided by the sine so that the gap across the lines equals the spacing: 10 at 45
        // degrees gives a step of 14.14 along x. The split at 45 degrees keeps both divisors at
        // about 0.7 or more.
        stepX = spacing / std::sin(r);
        stepY = 0;
    } else {
        stepX = 0;
        stepY = spacing / std::cos(r);
    }
    if (reverse) {
        stepX = -stepX;
        stepY = -stepY;
    }
}

// Moves the line to position i and returns true once it has passed the shape, which ends the run
// rather than reporting success.
bool CHatchLineGenerator::PlaceLine(int i)
{
    m_line = i;
    currentLine.Reset();
    // Measured from the first line each time, so rounding does not build up over many lines.
    const double dx = i * stepX;
    const double dy = i * stepY;
    currentLine.x1 = firstLine.x1 + dx;
    currentLine.y1 = firstLine.y1 + dy;
    currentLine.x2 = firstLine.x2 + dx;
    currentLine.y2 = firstLine.y2 + dy;
    currentLine.CalcLineEquation();
    currentLine.CalcBoundBox();
    const CHatchScanLine& l = currentLine;
    // Compares the end that trails in the direction of travel with the far border: for a steep
    // rising line moving right, that is its lower left end x1.
    if (angle >= 45) return reverse ? Reaches(minx, l.x2) : Reaches(l.x1, maxx);
    if (angle <= -45) return reverse ? Reaches(minx, l.x1) : Reaches(l.x2, maxx);
    return reverse ? Reaches(miny, l.y2) : Reaches(l.y1, maxy);
}

bool CHatchLineGenerator::IntersectLine()
{
    CHatchScanLine& l = currentLine;
    // Points and distances are parallel lists and must be emptied together.
    l.points.clear();
    m_distances.clear();
    try {
        if (m_swept) {
            // The same sides in the same order as the walk below, less those
            // the line cannot meet.
            int current = -1;
            bool overlaps = false;
            for (int k : m_sweep.SidesFor(m_line)) {
                const int o = m_sweep.OutlineOf(k);
                // Sides come in shape order, so those of one outline are consecutive and its box
                // is tested once per line.
                if (o != current) {
                    current = o;
                    const CHatchShapeOutline* outline = shape[o];
                    overlaps = BoxesOverlap(outline->minx, outline->miny, outline->maxx, outline->maxy, l.minx,
                                            l.miny, l.maxx, l.maxy);
                }
                CHatchPoint p;
                if (overlaps && l.Intersect(*m_sweep.SideOf(k), p)) InsertIntersection(p);
            }
            return true;
        }
        for (const CHatchShapeOutline* outline : shape) {
            if (!BoxesOverlap(outline->minx, outline->miny, outline->maxx, outline->maxy, l.minx, l.miny, l.maxx,
                              l.maxy)) {
                continue;
            }
            for (const CHatchShapeSide* side : *outline) {
                CHatchPoint p;
                if (l.Intersect(*side, p)) InsertIntersection(p);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CHatchLineGenerator::InsertIntersection(const CHatchPoint& p)
{
    // Sorted by distance from the line's start; a point goes before the
    // first one strictly farther, so equal distances keep their order of
    // arrival. Each distance is worked out once and kept beside its point.
    CHatchScanLine& l = currentLine;
    const double dist = Distance(p, l.x1, l.y1);
    std::size_t at = 0;
    while (at < m_distances.size() && !Greater(m_distances[at], dist)) ++at;
    l.points.insert(l.points.begin() + static_cast<std::ptrdiff_t>(at), p);
    m_distances.insert(m_distances.begin() + static_cast<std::ptrdiff_t>(at), dist);
}

void CHatchLineGenerator::OrderIntersections(int i)
{
    // On odd lines the last crossing comes first, so A B C D becomes D C B A and gives the
    // segments D-C and B-A: both the order and the direction of drawing turn round.
    if (!zigzag || i % 2 == 0) return;
    std::vector<CHatchPoint>& pts = currentLine.points;
    const std::size_t n = pts.size();
    for (std::size_t j = 0; j < n / 2; ++j) std::swap(pts[j], pts[n - 1 - j]);
}

bool CHatchLineGenerator::EmitSegments()
{
    if (!output) return false;
    const std::vector<CHatchPoint>& pts = currentLine.points;
    if (pts.size() < 2) return true;
    try {
        // Even-odd filling: crossings at 0, 10, 20 and 30 give 0-10 and 20-30, leaving the hole
        // between open. A last point without a partner is not drawn.
        for (std::size_t j = 0; j + 1 < pts.size(); j += 2) {
            CPoint p(RoundCoordinate(pts[j].x), RoundCoordinate(pts[j].y));
            CPoint q(RoundCoordinate(pts[j + 1].x), RoundCoordinate(pts[j + 1].y));
            // A segment shorter than the integer grid can show rounds to a single point and is
            // left out.
            if (p == q) continue;
            const CPoint two[2] = {p, q};
            auto segment = std::make_unique<CPolyline>(two, 2);
            // The set receives the pointer before it is released, so a throwing Add frees the
            // segment.
            output->Add(segment.get());
            segment.release();
        }
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const CMemoryException&) {
        return false;
    }
    return true;
}

bool CHatchLineGenerator::Generate(CPolyPolyline* out)
{
    if (!out) return false;
    output = out;
    // The output is emptied before anything is checked, so a run that draws nothing still removes
    // earlier segments.
    output->DeleteAll();
    CalcShapeBounds();
    SetupFirstLine();
    // A spacing of 0 or less would never let the lines pass the shape.
    if (spacing <= 0) return true;
    try {
        // Needs firstLine and the step, so it follows SetupFirstLine, which itself needs the
        // bounds.
        m_swept = m_sweep.Prepare(shape, firstLine, stepX, stepY);
    } catch (const std::bad_alloc&) {
        // Without the numbering every side is tested, as the walk does.
        m_swept = false;
    }
    bool ok = true;
    // Lines are placed one after another from 0, as SidesFor requires. When a step fails the loop
    // ends with false, and the segments already emitted stay in the output.
    for (int i = 0; ok; ++i) {
        if (PlaceLine(i)) break;
        ok = IntersectLine();
        if (ok) {
            OrderIntersections(i);
            ok = EmitSegments();
        }
    }
    // The numbering belongs to this run's shape and lines only.
    m_swept = false;
    return ok;
}
