// The literal copy of the offset engine (see BoldOutlineReference.h).
#include "BoldOutlineReference.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace bold_reference {

IMPLEMENT_DYNAMIC(CBoldSide, CObject)

bool IsSamePoint(const tagBoldPoint& p, const tagBoldPoint& q)
{
    // Each axis is compared separately. Being the same is not passed on: p may match q and q match
    // r while p and r are too far apart.
    return IsNearZero(p.x - q.x) && IsNearZero(p.y - q.y);
}

tagBoldPoint Minus(const tagBoldPoint& p, double x, double y) { return {p.x - x, p.y - y}; }

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// Gives the unsigned angle in radians, from 0 to pi. A vector of length zero is left as it is, so
// the dot product is 0 and the answer is a right angle.
double AngleBetween(const tagBoldPoint& u, const tagBoldPoint& v)
{
    double ux = u.x, uy = u.y, vx = v.x, vy = v.y;
    double lu = Length(ux, uy), lv = Length(vx, vy);
    if (lu != 0.0) { ux /= lu; uy /= lu; }
    if (lv != 0.0) { vx /= lv; vy /= lv; }
    // Rounding can push the dot product of two unit vectors slightly past 1, and acos would then
    // return NaN.
    double dot = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    return std::acos(dot);
}

CBoldSide::CBoldSide(double x1, double y1, double x2, double y2) : start{x1, y1}, end{x2, y2}
{
    UpdateLine();
    UpdateBox();
}

// Computes the line a*x + b*y + c = 0 through both ends and scales it so that one coefficient is
// 1. With neither near zero, the smaller one becomes 1: from (0,10) to (10,15) gives 5, -10, 100
// and then 1, -2, 20. The divisor may be negative, so the sign of a line value means something
// only in comparison with others on the same line. A side that is nearly a point is left unscaled.
// Call this whenever the direction of a side changes.
void CBoldSide::UpdateLine()
{
    const double x1 = start.x, y1 = start.y, x2 = end.x, y2 = end.y;
    a = y2 - y1;
    b = x1 - x2;
    c = x2 * y1 - y2 * x1;
    const bool aZero = IsNearZero(a);
    const bool bZero = IsNearZero(b);
    if (aZero && !bZero) {
        c = c / b;  // by the coefficient before it becomes 1
        b = 1.0;
    } else if (bZero && !aZero) {
        c = c / a;
        a = 1.0;
    } else if (!aZero && !bZero) {
        if (std::fabs(a) > std::fabs(b)) {
            a = a / b;
            c = c / b;
            b = 1.0;
        } else {
            b = b / a;
            c = c / a;
            a = 1.0;
        }
    }
}

void CBoldSide::UpdateBox()
{
    minx = std::min(start.x, end.x);
    maxx = std::max(start.x, end.x);
    miny = std::min(start.y, end.y);
    maxy = std::max(start.y, end.y);
}

namespace {
// A gap within the tolerance counts as none, so sides that touch apart from rounding still reach
// the real test.
double Gap(double d) { return IsNearZero(d) ? 0.0 : d; }
}  // namespace

int CBoldSide::Intersect(const CBoldSide& other, tagBoldPoint* out) const
{
    if (Gap(other.minx - maxx) > 0.0 || Gap(minx - other.maxx) > 0.0 || Gap(other.miny - maxy) > 0.0 ||
        Gap(miny - other.maxy) > 0.0)
        return 0;
    // The product is positive when both ends of the other side lie on the same side of this line.
    // The allowance of 0.05 lets through an end that stops just short of the line.
    if (LineValue(other.end.x, other.end.y) * LineValue(other.start.x, other.start.y) > 0.05) return 0;
    if (other.LineValue(end.x, end.y) * other.LineValue(start.x, start.y) > 0.05) return 0;
    const double w = b * other.a - a * other.b;
    // Parallel sides give no crossing, even when they lie on top of one another.
    if (IsNearZero(w)) return 0;
    if (out) {
        // Solves the two line equations. For x = 5 (1, 0, -5) and y = 3 (0, 1, -3), w is -1 and
        // the result is (5, 3). The stored coefficients are used, so they must match the current
        // ends.
        out->x = (c * other.b - other.c * b) / w;
        out->y = -(c * other.a - other.c * a) / w;
    }
    return 1;
}

// Keeps the crossings in order from start to end, with no point entered twice. LinkVertexCrossing
// looks at only the first and last entry, and SplitOutline cuts the side in this order. The points
// are not owned here; they belong to the list in m_crossings.
void CBoldSide::AddCrossing(CBoldCrossPt* crossing)
{
    for (const CBoldCrossPt* known : crossings)
        if (known == crossing) return;
    if (crossings.IsEmpty()) {
        crossings.Add(crossing);
        return;
    }
    if (IsSamePoint(crossing->pt, start)) {
        crossings.InsertAt(0, crossing);
        return;
    }
    if (IsSamePoint(crossing->pt, end)) {
        crossings.Add(crossing);
        return;
    }
    const double r = Length(crossing->pt.x - start.x, crossing->pt.y - start.y);
    for (int i = 0; i < crossings.GetSize(); ++i) {
        const tagBoldPoint& q = crossings[i]->pt;
        // With points at distances 2 and 8, a new one at 5 goes in at index 1. One at an equal
        // distance goes after those already there.
        if (Length(q.x - start.x, q.y - start.y) > r) {
            crossings.InsertAt(i, crossing);
            return;
        }
    }
    crossings.Add(crossing);
}

double CBoldSide::DistanceTo(const tagBoldPoint& p) const
{
    if (start.x == end.x && start.y == end.y) return Length(p.x - start.x, p.y - start.y);
    const double dx = end.x - start.x, dy = end.y - start.y;
    // t is the position of the foot of the perpendicular along the side, 0 at the start and 1 at
    // the end. For (0,0) to (10,0) and the point (13,4), t is 1.3, so the distance is taken to the
    // end and is 5. The exact comparison above keeps the divisor from being zero for a point-like
    // side.
    const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / (dx * dx + dy * dy);
    if (t <= 0.0) return Length(p.x - start.x, p.y - start.y);
    if (t >= 1.0) return Length(p.x - end.x, p.y - end.y);
    return Length(p.x - (start.x + t * dx), p.y - (start.y + t * dy));
}

namespace {
// A gap that exceeds d only by the tolerance does not count as beyond it, so borderline pairs go
// on to the exact distance tests.
bool GapBeyond(double gap, double d) { return gap > d && !IsNearZero(gap - d); }
}  // namespace

bool CBoldSide::IsBoxWithin(const CBoldSide& other, double d) const
{
    return !(GapBeyond(other.minx - maxx, d) || GapBeyond(minx - other.maxx, d) || GapBeyond(other.miny - maxy, d) ||
             GapBeyond(miny - other.maxy, d));
}

IMPLEMENT_DYNAMIC(CBoldPolyline, CObject)

void CBoldPolyline::DeleteSides()
{
    for (CBoldSide* s : sides) delete s;
    sides.clear();
}

void CBoldPolyline::UpdateBox()
{
    // An inverted box: the first side sets all four edges. AppendToOutline relies on this when it
    // extends the box of a new outline, and an outline without sides keeps it.
    minx = miny = 1e30;
    maxx = maxy = -1e30;
    ExtendBox(sides.begin(), sides.end());
}

void CBoldPolyline::ExtendBox(std::list<CBoldSide*>::const_iterator from, std::list<CBoldSide*>::const_iterator to)
{
    for (; from != to; ++from) {
        const CBoldSide* s = *from;
        minx = std::min(minx, s->minx);
        miny = std::min(miny, s->miny);
        maxx = std::max(maxx, s->maxx);
        maxy = std::max(maxy, s->maxy);
    }
}

// Skips sides that have shrunk to a point and still returns 1. Crossings are not copied, so the
// new side starts with none.
int CBoldPolyline::AddSideCopy(const CBoldSide& side)
{
    if (IsSamePoint(side.start, side.end)) return 1;
    auto* copy = new CBoldSide;
    copy->start = side.start;
    copy->end = side.end;
    copy->a = side.a;
    copy->b = side.b;
    copy->c = side.c;
    copy->minx = side.minx;
    copy->miny = side.miny;
    copy->maxx = side.maxx;
    copy->maxy = side.maxy;
    try {
        // The list takes the copy over only once this succeeds; until then it has to be freed by
        // hand.
        sides.push_back(copy);
    } catch (...) {
        delete copy;
        throw;
    }
    return 1;
}

void CBoldPolyline::Reverse()
{
    // Reversing the list alone would leave each side pointing the old way, so the ends are swapped
    // as well. The boxes stay valid, as they do not depend on direction.
    sides.reverse();
    for (CBoldSide* s : sides) {
        std::swap(s->start, s->end);
        s->UpdateLine();
    }
}

// Looks at the corner with the smallest x, and among equals the largest y, where the outline must
// bend around its inside. For the square (0,0), (10,0), (10,10), (0,10) that is Q = (0,10) with D
// = (0,0) and E = (10,10), giving f = 100 and the answer 1. While the three points are in line, D
// and E move one step further out. The box must be current, because minx is compared exactly.
int CBoldPolyline::IsPositivelyOriented() const
{
    if (sides.empty()) return 1;
    const std::vector<const CBoldSide*> v(sides.begin(), sides.end());
    const int n = static_cast<int>(v.size());
    int q = -1;
    for (int i = 0; i < n; ++i) {
        if (v[i]->start.x == minx && (q < 0 || v[i]->start.y > v[q]->start.y)) q = i;
    }
    if (q < 0) return 1;
    const tagBoldPoint& Q = v[q]->start;
    int d = (q + 1) % n;
    int e = (q + n - 1) % n;
    for (int step = 0; step < n; ++step) {
        const tagBoldPoint& D = v[d]->start;
        const tagBoldPoint& E = v[e]->start;
        const double f = (Q.y - D.y) * (E.x - D.x) - (E.y - D.y) * (Q.x - D.x);
        if (f > 0.0) return 1;
        if (f < 0.0) return 0;
        d = (d + 1) % n;
        e = (e + n - 1) % n;
    }
    return 1;
}

double CBoldPolyline::GetPerimeter() const
{
    double total = 0.0;
    for (const CBoldSide* s : sides) total += s->GetLength();
    return total;
}

bool CBoldPolyline::IsClosedLoop() const
{
    // Compares only the very first and very last end; whether the sides in between meet is not
    // checked.
    return !sides.empty() && IsSamePoint(sides.front()->start, sides.back()->end);
}

bool CBoldPolyline::IsBoxWithin(const CBoldPolyline& other, double d) const
{
    // Unlike the test for single sides, this one compares without a tolerance.
    return !(other.minx - maxx > d || minx - other.maxx > d || other.miny - maxy > d || miny - other.maxy > d);
}

void CBoldPolyList::DeleteAll()
{
    for (CBoldPolyline* p : *this) delete p;
    clear();
}

IMPLEMENT_DYNAMIC(CBoldCrossPt, CObject)

double CBoldCrossPt::SignedAngle(int i, int k) const
{
    const tagBoldPoint& pi = props[i].farPoint;
    const tagBoldPoint& pk = props[k].farPoint;
    const double angle = AngleBetween(Minus(pi, pt.x, pt.y), Minus(pk, pt.x, pt.y));
    // The sign tells the hand of the turn. With pt at the origin, end i at (1,0) and end k at
    // (0,1), this is -1, so the angle comes out as minus 90 degrees.
    const double side = (pt.y - pk.y) * (pi.x - pk.x) - (pi.y - pk.y) * (pt.x - pk.x);
    return side < 0.0 ? -angle : angle;
}

// Marks one end per call. A piece that starts and ends at the same crossing has two entries here,
// and two calls mark both.
void CBoldCrossPt::MarkUsed(const CBoldPolyline* piece)
{
    for (CBoldLeProperty& p : props) {
        if (p.piece == piece && !p.used) {
            p.used = 1;
            return;
        }
    }
}

// As AddPieceSide uses it, kind 0 means that the piece starts at this crossing and kind 1 that it
// ends here. farPoint is the other end of the piece's side at the crossing and gives the direction
// for the angles.
void CBoldCrossPt::AddProperty(CBoldPolyline* piece, const tagBoldPoint& farPoint, int kind)
{
    CBoldLeProperty p;
    p.piece = piece;
    p.farPoint = farPoint;
    p.kind = kind;
    props.Add(p);
}

void CBoldXpList::DeleteAll()
{
    // Sides hold plain pointers to these points, so their crossing lists must be emptied or
    // dropped whenever this runs.
    for (CBoldCrossPt* c : m_items) delete c;
    m_items.clear();
    m_cells.clear();
    m_unplaced.clear();
}

bool CBoldXpList::CellOf(const tagBoldPoint& p, Cell& cell)
{
    // The negated comparison also turns away NaN. Within the limit the floor fits a long long;
    // floor sends -0.3 to cell -1 and not to 0.
    if (!(std::fabs(p.x) < 1e15) || !(std::fabs(p.y) < 1e15)) return false;
    cell = {static_cast<long long>(std::floor(p.x)), static_cast<long long>(std::floor(p.y))};
    return true;
}

// Takes the crossing over from the first line: if storing it throws, it is freed here, so the
// caller must not delete it.
void CBoldXpList::Add(CBoldCrossPt* crossing)
{
    std::unique_ptr<CBoldCrossPt> hold(crossing);
    const std::size_t index = m_items.size();
    Cell cell;
    if (CellOf(crossing->pt, cell)) m_cells[cell].push_back(index);
    else m_unplaced.push_back(index);
    m_items.push_back(crossing);
    hold.release();
}

CBoldCrossPt* CBoldXpList::FindAt(const tagBoldPoint& p) const
{
    Cell cell;
    if (!CellOf(p, cell)) {
        for (CBoldCrossPt* c : m_items)
            if (IsSamePoint(c->pt, p)) return c;
        return nullptr;
    }
    // The lowest matching index wins, so the answer is the point added first, just as a scan of
    // the whole list would give.
    std::size_t best = m_items.size();
    auto consider = [&](std::size_t i) {
        if (i < best && IsSamePoint(m_items[i]->pt, p)) best = i;
    };
    // Two points that count as the same can lie on either side of a cell border, such as 9.9999999
    // in cell 9 and 10.0 in cell 10. The eight cells around are therefore searched too, which is
    // enough while the tolerance is below one unit.
    for (long long dy = -1; dy <= 1; ++dy) {
        for (long long dx = -1; dx <= 1; ++dx) {
            const auto it = m_cells.find({cell.first + dx, cell.second + dy});
            if (it == m_cells.end()) continue;
            for (std::size_t i : it->second) consider(i);
        }
    }
    for (std::size_t i : m_unplaced) consider(i);
    return best < m_items.size() ? m_items[best] : nullptr;
}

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
    // At least 16 cells, or four per side. With 100 sides on an area of 1000 by 1000 and a typical
    // length of 10, the limit is 400: the cell grows in five steps to about 76, which makes 14 by
    // 14 cells.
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
        // A side is entered in each cell its box touches, so a long one appears several times.
        // Query sorts out the repeats.
        const int x0 = CellX(s->minx), x1 = CellX(s->maxx), y0 = CellY(s->miny), y1 = CellY(s->maxy);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) m_cells[static_cast<std::size_t>(y * m_nx + x)].push_back(i);
    }
}

// Coordinates outside the grid fall into the border cells, so a query beyond the edge still gets
// an answer, at worst with extra candidates. The clamp comes before the cast, since casting a
// double that does not fit an int is undefined.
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

// Returns the indices of all sides entered in the cells the widened box touches. That may be more
// than come within the margin, so callers still run their own tests. The stamps are shared working
// memory, so one grid serves one query at a time.
void CBoldSideGrid::Query(double minx, double miny, double maxx, double maxy, double margin,
                          std::vector<int>& out) const
{
    out.clear();
    // A stamp equal to the query number means already reported, which saves clearing the stamps
    // each time. When the number wraps round to 0, old stamps could match again, so they are wiped
    // and counting restarts at 1.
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
    // Ascending order makes the grid visit sides as the plain loop does. The order in which
    // crossings are made depends on it, and FindAt prefers the earliest.
    std::sort(out.begin(), out.end());
}

namespace {

// Degrees of an angle in radians, with the kernel's value of pi.
double ToDegrees(double radians) { return radians / kKernelDegToRad; }

std::vector<CBoldSide*> SidesOf(const CBoldPolyline& outline)
{
    return std::vector<CBoldSide*>(outline.sides.begin(), outline.sides.end());
}

// Runs `body`; a failed allocation turns into the stage result 0.
template <class F>
int Guarded(F body)
{
    // Only the two memory exceptions become 0; others pass through. A plain return inside the body
    // just ends it early and still counts as success.
    try {
        body();
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const CMemoryException&) {
        return 0;
    }
}

// Visits, in ascending order, the indices j of `others` whose boxes may come
// within `margin` of side s; every index when there are too few to index.
template <class F>
void ForCandidates(const CBoldSide& s, const std::vector<CBoldSide*>& others, const CBoldSideGrid* grid,
                   double margin, std::vector<int>& scratch, F visit)
{
    // The visitor returns true to stop. It must leave scratch alone, because the loop is running
    // over it.
    if (grid) {
        grid->Query(s.minx, s.miny, s.maxx, s.maxy, margin, scratch);
        for (int j : scratch)
            if (visit(j)) return;
    } else {
        for (int j = 0; j < static_cast<int>(others.size()); ++j)
            if (visit(j)) return;
    }
}

// Boxes further apart than this never pass the side intersection test.
constexpr double kBoxMargin = 1e-3;

}  // namespace

CBoldOutline::CBoldOutline() = default;

CBoldOutline::~CBoldOutline() { Clear(); }

// --- preparation --------------------------------------------------------------

int CBoldOutline::BuildSides()
{
    if (!m_pSource) return 1;
    return Guarded([&] {
        for (int i = 0; i < m_pSource->GetSize(); ++i) {
            const CPolyline* pl = m_pSource->GetAt(i);
            // A polyline of fewer than two points has no side to give.
            if (!pl || pl->GetSize() < 2) continue;
            const int n = pl->GetSize();
            std::vector<tagBoldPoint> pt(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) pt[static_cast<std::size_t>(k)] = {double((*pl)[k].x), double((*pl)[k].y)};
            auto P = [&](int k) -> const tagBoldPoint& { return pt[static_cast<std::size_t>(k)]; };

            auto outline = std::make_unique<CBoldPolyline>();
            int m = n;
            // Drops the repeated closing point, and the next line drops one more if the last edge
            // is shorter than 5. A closed square of five points thus gives m = 4, or 3 when its
            // last edge is that short.
            if (IsSamePoint(P(n - 1), P(0))) m = n - 1;
            if (Length(P(n - 1).x - P(n - 2).x, P(n - 1).y - P(n - 2).y) < 5.0) m = m - 1;

            tagBoldPoint s = P(0);
            double total = 0.0;
            // Walks the corners b = P(k - 1), with s as the start of the side being gathered.
            // Edges are merged until their summed length reaches the minimum or the outline turns
            // by more than 30 and less than 160 degrees. Then one straight side is drawn from s to
            // b, leaving out the points between. After the last point the walk looks ahead to
            // P(0).
            for (int k = 2; k <= m; ++k) {
                const tagBoldPoint& a = P(k - 2);
                const tagBoldPoint& b = P(k - 1);
                const tagBoldPoint& c = k < m ? P(k) : P(0);
                const double len1 = Length(b.x - a.x, b.y - a.y);
                total += len1;
                const double len2 = Length(c.x - b.x, c.y - b.y);
                double turn = 0.0;
                if (len1 > 1.0 && len2 > 1.0) turn = ToDegrees(AngleBetween(Minus(b, a.x, a.y), Minus(c, b.x, b.y)));
                // s and total are left as they are, so the next side runs from the old start past
                // the tip of the spike.
                if (turn > 175.0) continue;  // a spike that turns back is dropped
                if (total >= m_dMinSideLength || (turn > 30.0 && turn < 160.0)) {
                    CBoldSide side;
                    side.start = s;
                    side.end = b;
                    outline->AddSideCopy(side);
                    s = b;
                    total = 0.0;
                }
            }
            if (outline->sides.empty()) continue;
            CBoldSide* last = outline->sides.back();
            const tagBoldPoint first = outline->sides.front()->start;
            if (!IsSamePoint(last->end, first)) {
                // What is left to the starting point is either absorbed by moving the last end, if
                // short, or closed with a side of its own.
                if (Length(first.x - last->end.x, first.y - last->end.y) < m_dMinSideLength) {
                    last->end = first;
                } else {
                    CBoldSide side;
                    side.start = last->end;
                    side.end = first;
                    outline->AddSideCopy(side);
                }
            }
            m_source.push_back(outline.get());
            outline.release();
        }
        // Lines and boxes are computed only now, because the sides were added with their ends
        // alone and the last end may have been moved since.
        for (CBoldPolyline* o : m_source) {
            for (CBoldSide* s : o->sides) {
                s->UpdateLine();
                s->UpdateBox();
            }
            o->UpdateBox();
        }
    });
}

// Finds the outline holding the leftmost start point, the lower one on a near tie, so no outline
// lies around it. If that one runs the wrong way, all are reversed together, which keeps holes
// running against the outline around them. Needs the boxes from BuildSides.
void CBoldOutline::OrientSource()
{
    const CBoldPolyline* holder = nullptr;
    tagBoldPoint best;
    for (const CBoldPolyline* o : m_source) {
        for (const CBoldSide* s : o->sides) {
            const tagBoldPoint& p = s->start;
            bool better;
            if (!holder) better = true;
            else if (IsNearZero(p.x - best.x)) better = p.y < best.y;
            else better = p.x < best.x;
            if (better) {
                holder = o;
                best = p;
            }
        }
    }
    if (holder && !holder->IsPositivelyOriented())
        for (CBoldPolyline* o : m_source) o->Reverse();
}

// --- offsetting and corners ---------------------------------------------------

int CBoldOutline::CopyWorkingOutlines()
{
    return Guarded([&] {
        for (const CBoldPolyline* src : m_source) {
            auto w = std::make_unique<CBoldPolyline>();
            // Works on copies, because the source sides are still needed where they were for the
            // distance tests and for later calls.
            for (const CBoldSide* s : src->sides) w->AddSideCopy(*s);
            m_working.push_back(w.get());
            w.release();
        }
    });
}

int CBoldOutline::OffsetSides()
{
    if (!m_pCurWorking) return 1;
    const double s = Sign(), d = m_dDistance;
    for (CBoldSide* side : m_pCurWorking->sides) {
        double dx = side->end.x - side->start.x, dy = side->end.y - side->start.y;
        const double len = Length(dx, dy);
        if (len != 0.0) {
            dx /= len;
            dy /= len;
        }
        // Moves the side by d at right angles to its direction. With Sign() at 1 and d = 4, a side
        // from (0,0) to (10,0) goes down to y = -4, outside an outline that IsPositivelyOriented
        // accepts. Afterwards neighbouring ends no longer meet, so JoinCorners has to follow.
        const double ox = s * d * dy, oy = -s * d * dx;
        side->start.x += ox;
        side->start.y += oy;
        side->end.x += ox;
        side->end.y += oy;
        side->UpdateLine();
        side->UpdateBox();
    }
    return 1;
}

int CBoldOutline::JoinCorners()
{
    if (!m_pCurWorking) return 1;
    std::list<CBoldSide*>& sides = m_pCurWorking->sides;
    return Guarded([&] {
        if (sides.empty()) return;
        // Each side b is joined to the one before it, the first to the last. When JoinCorner
        // returns 0 the ends still lie apart and a connecting side is put in front of b; inserting
        // into the list leaves the iterator valid.
        for (auto it = sides.begin(); it != sides.end(); ++it) {
            CBoldSide* b = *it;
            CBoldSide* a = it == sides.begin() ? sides.back() : *std::prev(it);
            if (JoinCorner(a, b)) continue;
            auto link = std::make_unique<CBoldSide>();
            link->start = a->end;
            link->end = b->start;
            link->UpdateLine();
            sides.insert(it, link.get());
            link.release();
        }
        // Sides that shrank to nothing go only after all corners are done, since a corner may
        // still need its neighbour. The joins slide the ends along their own lines, so only the
        // boxes need refreshing.
        for (auto it = sides.begin(); it != sides.end();) {
            CBoldSide* s = *it;
            if (IsNearZero(s->GetLength())) {
                delete s;
                it = sides.erase(it);
            } else {
                s->UpdateBox();
                ++it;
            }
        }
        m_pCurWorking->UpdateBox();
    });
}

int CBoldOutline::JoinCorner(CBoldSide* a, CBoldSide* b)
{
    if (IsSamePoint(a->end, b->start)) return 1;
    const double s = Sign(), d = m_dDistance;
    // A side that shrank to a point keeps the direction of the one before it.
    const tagBoldPoint savedStart = a->start;
    const bool borrowed = IsSamePoint(a->start, a->end);
    if (borrowed) a->start = m_lastJoint;
    // Puts the borrowed start back on every way out of the function, the early returns included.
    struct Restore {
        CBoldSide* side;
        tagBoldPoint start;
        bool active;
        ~Restore()
        {
            if (active) side->start = start;
        }
    } restore{a, savedStart, borrowed};

    const tagBoldPoint u = Minus(a->end, a->start.x, a->start.y);
    const tagBoldPoint v = Minus(b->end, b->start.x, b->start.y);
    const double turn = ToDegrees(AngleBetween(u, v));
    double cross = u.x * v.y - u.y * v.x;
    if (s < 0.0) cross = -cross;

    // The offset sides run into each other here, so both are cut at their crossing. If they do not
    // cross, 0 asks the caller for a connecting side.
    if (cross <= 0.0) {
        tagBoldPoint x;
        if (!a->Intersect(*b, &x)) return 0;
        // The cut reaches the far end of b, so b becomes a point. Its old start is remembered to
        // give it a direction at the next corner.
        if (IsSamePoint(x, b->end)) m_lastJoint = b->start;
        a->end = x;
        b->start = x;
        return 1;
    }
    double ul = Length(u.x, u.y), vl = Length(v.x, v.y);
    const double ux = ul != 0.0 ? u.x / ul : u.x, uy = ul != 0.0 ? u.y / ul : u.y;
    const double vx = vl != 0.0 ? v.x / vl : v.x, vy = vl != 0.0 ? v.y / vl : v.y;
    if (turn > 90.0) {
        // Squared corner: both sides run on by d, a connecting side closes the gap.
        a->end.x += d * ux;
        a->end.y += d * uy;
        b->start.x -= d * vx;
        b->start.y -= d * vy;
        return 0;
    }
    // Pointed corner: both ends go back to the unmoved corner and from there out along the middle
    // of the two normals by d / cos(turn / 2). At a turn of 60 degrees and d = 4 that is about
    // 4.62. Sharper turns were squared above, so the tip stays within about 1.41 d.
    const double mx = s * d * (uy + vy), my = -(s * d * (ux + vx));
    const double c = std::cos(turn * kKernelDegToRad / 2.0);
    const double ml = Length(mx, my);
    if (c == 0.0 || ml == 0.0) return 1;
    const double k = d / c / ml;
    a->end.x = a->end.x - s * d * uy + k * mx;
    a->end.y = a->end.y + s * d * ux + k * my;
    b->start.x = b->start.x - s * d * vy + k * mx;
    b->start.y = b->start.y + s * d * vx + k * my;
    return 1;
}

// --- crossings ----------------------------------------------------------------

CBoldCrossPt* CBoldOutline::FindCrossingAt(const tagBoldPoint& p) const { return m_crossings.FindAt(p); }

// Keeps one object per place, shared by all sides that pass through it. The assembly depends on
// this to find every piece end that meets there.
CBoldCrossPt* CBoldOutline::CrossingAt(const tagBoldPoint& p)
{
    if (CBoldCrossPt* c = FindCrossingAt(p)) return c;
    auto* c = new CBoldCrossPt(p);
    m_crossings.Add(c);
    return c;
}

void CBoldOutline::AddCrossingPair(CBoldSide* a, CBoldSide* b)
{
    tagBoldPoint x;
    if (!a->Intersect(*b, &x)) return;
    CBoldCrossPt* c = CrossingAt(x);
    a->AddCrossing(c);
    b->AddCrossing(c);
}

int CBoldOutline::FindSelfCrossings()
{
    if (!m_pCurWorking) return 1;
    return Guarded([&] {
        const std::vector<CBoldSide*> v = SidesOf(*m_pCurWorking);
        const int n = static_cast<int>(v.size());
        if (n < 3) return;
        std::unique_ptr<CBoldSideGrid> grid;
        if (CBoldSideGrid::IsWorthIt(v.size())) grid = std::make_unique<CBoldSideGrid>(v);
        std::vector<int> scratch;
        for (int i = 0; i <= n - 3; ++i) {
            ForCandidates(*v[i], v, grid.get(), kBoxMargin, scratch, [&](int j) {
                // Neighbouring sides share a corner and are left out, the first and last side
                // included; j > i takes each pair once. With four sides only (0, 2) and (1, 3) are
                // tried.
                if (j < i + 2 || (i == 0 && j == n - 1)) return false;
                AddCrossingPair(v[i], v[j]);
                return false;
            });
        }
    });
}

// Both sides of a corner must know a crossing that falls on it, or the outline would be cut on one
// side only. The point is handed to whichever side lacks it, and AddCrossing puts it first or last
// as needed.
int CBoldOutline::LinkVertexCrossing(CBoldSide* a, CBoldSide* b)
{
    CBoldCrossPt* p = nullptr;
    CBoldCrossPt* q = nullptr;
    if (!a->crossings.IsEmpty()) {
        CBoldCrossPt* last = a->crossings[a->crossings.GetUpperBound()];
        if (IsSamePoint(last->pt, a->end)) p = last;
    }
    if (!b->crossings.IsEmpty()) {
        CBoldCrossPt* first = b->crossings[0];
        if (IsSamePoint(first->pt, b->start)) q = first;
    }
    if (p != q) {
        // When p is null, q cannot be, because the two differ.
        if (p) b->AddCrossing(p);
        else a->AddCrossing(q);
    }
    return 1;
}

int CBoldOutline::FindMutualCrossings()
{
    return Guarded([&] {
        std::vector<int> scratch;
        for (auto i = m_kept.begin(); i != m_kept.end(); ++i) {
            const std::vector<CBoldSide*> first = SidesOf(**i);
            for (auto j = std::next(i); j != m_kept.end(); ++j) {
                const CBoldPolyline& o1 = **i;
                const CBoldPolyline& o2 = **j;
                // Outlines whose boxes do not meet are passed over before a grid is built. The
                // boxes come from KeepOutlines.
                if (o1.minx > o2.maxx || o2.minx > o1.maxx || o1.miny > o2.maxy || o2.miny > o1.maxy) continue;
                const std::vector<CBoldSide*> second = SidesOf(o2);
                std::unique_ptr<CBoldSideGrid> grid;
                if (CBoldSideGrid::IsWorthIt(second.size())) grid = std::make_unique<CBoldSideGrid>(second);
                for (CBoldSide* a : first) {
                    ForCandidates(*a, second, grid.get(), kBoxMargin, scratch, [&](int k) {
                        AddCrossingPair(a, second[static_cast<std::size_t>(k)]);
                        return false;
                    });
                }
            }
        }
    });
}

int CBoldOutline::LinkAllVertexCrossings()
{
    for (CBoldPolyline* o : m_kept) {
        if (o->sides.empty()) continue;
        // The last and first sides are linked only if they really meet, since kept outlines may be
        // open.
        if (IsSamePoint(o->sides.back()->end, o->sides.front()->start))
            LinkVertexCrossing(o->sides.back(), o->sides.front());
        for (auto it = o->sides.begin(); std::next(it) != o->sides.end(); ++it) LinkVertexCrossing(*it, *std::next(it));
    }
    return 1;
}

// --- pieces -------------------------------------------------------------------

int CBoldOutline::AddPiece(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq)
{
    return Guarded([&] { AddPieceSide(side, p, q, xp, xq, true); });
}

// Adds the part from p to q of a side to the current piece and enters the piece at the crossings
// on its ends. Returns true if the side object itself went into the piece, in which case the
// caller must give up ownership. A part without length adds nothing.
bool CBoldOutline::AddPieceSide(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq,
                                bool mayReuse)
{
    if (IsSamePoint(p, q)) return false;
    if (!m_pCurPiece) m_pCurPiece = new CBoldPolyline;
    const bool reuse = mayReuse && IsSamePoint(q, side->end);
    std::unique_ptr<CBoldSide> fresh;
    CBoldSide* s = side;
    // A part lies on the same line as the whole side, so the coefficients can be copied and only
    // the box is new.
    if (!reuse) {
        fresh = std::make_unique<CBoldSide>();
        s = fresh.get();
        s->a = side->a;
        s->b = side->b;
        s->c = side->c;
    }
    s->start = p;
    s->end = q;
    s->crossings.RemoveAll();
    if (xp) s->crossings.Add(xp);
    if (xq) s->crossings.Add(xq);
    s->UpdateBox();
    if (xp) xp->AddProperty(m_pCurPiece, q, 0);
    if (xq) xq->AddProperty(m_pCurPiece, p, 1);
    // Last, so that the side changes owner only when nothing can fail any more.
    m_pCurPiece->sides.push_back(s);
    fresh.release();
    return reuse;
}

int CBoldOutline::ClosePiece()
{
    if (!m_pCurPiece) return 1;
    return Guarded([&] {
        m_pCurPiece->UpdateBox();
        // If this fails, the piece is still held by m_pCurPiece, where Clear frees it.
        m_pieces.push_back(m_pCurPiece);
        m_pCurPiece = nullptr;
    });
}

// Takes the outline over and uses it up side by side. Sides without crossings are collected in the
// current piece; a side with crossings ends that piece at the first one, gives a piece between
// each two, and starts a new piece after the last. `before` marks where the pieces of this outline
// begin, so the final join leaves those of earlier outlines alone.
void CBoldOutline::SplitOutline(CBoldPolyline* outline, bool kept)
{
    std::unique_ptr<CBoldPolyline> hold(outline);
    const std::size_t before = m_pieces.size();
    const auto lastBefore = before ? std::prev(m_pieces.end()) : m_pieces.end();
    while (!outline->sides.empty()) {
        std::unique_ptr<CBoldSide> s(outline->sides.front());
        outline->sides.pop_front();
        if (s->crossings.IsEmpty()) {
            if (!m_pCurPiece) m_pCurPiece = new CBoldPolyline;
            m_pCurPiece->sides.push_back(s.get());
            s.release();
            continue;
        }
        // The side object itself goes to the piece that ends where the side
        // ends; when no piece does, it is no longer needed.
        CBoldSide* side = s.get();
        // Copies are taken because reusing the side object overwrites its start and empties its
        // crossing list in the middle of the walk.
        const std::vector<CBoldCrossPt*> cs(side->crossings.begin(), side->crossings.end());
        const tagBoldPoint sStart = side->start, sEnd = side->end;
        auto add = [&](const tagBoldPoint& p, const tagBoldPoint& q, CBoldCrossPt* xp, CBoldCrossPt* xq) {
            if (AddPieceSide(side, p, q, xp, xq, s != nullptr)) s.release();
        };
        bool finished = false;
        if (!IsSamePoint(sStart, cs[0]->pt)) {
            add(sStart, cs[0]->pt, nullptr, cs[0]);
            ClosePieceOrThrow();
        }
        if (IsSamePoint(cs[0]->pt, sEnd)) finished = true;
        for (std::size_t i = 1; i < cs.size() && !finished; ++i) {
            add(cs[i - 1]->pt, cs[i]->pt, cs[i - 1], cs[i]);
            ClosePieceOrThrow();
            if (IsSamePoint(cs[i]->pt, sEnd)) finished = true;
        }
        if (!finished && !IsSamePoint(cs.back()->pt, sEnd)) add(cs.back()->pt, sEnd, cs.back(), nullptr);
    }
    ClosePieceOrThrow();
    hold.reset();

    if (m_pieces.size() - before < 2) return;
    CBoldPolyline* first = before ? *std::next(lastBefore) : m_pieces.front();
    CBoldPolyline* last = m_pieces.back();
    const CBoldSide* head = first->sides.front();
    // A first piece that starts at a crossing is already complete, so there is nothing to join.
    if (!head->crossings.IsEmpty() && IsSamePoint(head->crossings[0]->pt, head->start)) return;
    if (kept && !IsSamePoint(last->sides.back()->end, head->start)) return;
    // The outline was entered in the middle of a piece: the last piece runs
    // on into the first one. Every end of it that names it is renamed, so
    // that no crossing keeps naming the deleted piece.
    m_pieces.pop_back();
    for (CBoldSide* s : last->sides)
        for (CBoldCrossPt* c : s->crossings)
            for (CBoldLeProperty& p : c->props)
                if (p.piece == last) p.piece = first;
    first->sides.splice(first->sides.begin(), last->sides);
    first->UpdateBox();
    delete last;
}

void CBoldOutline::ClosePieceOrThrow()
{
    // Turns the 0 of ClosePiece back into an exception, so that the enclosing Guarded call stops
    // the whole split.
    if (!ClosePiece()) throw std::bad_alloc();
}

int CBoldOutline::SplitAtCrossings()
{
    if (!m_pCurWorking) return 1;
    CBoldPolyline* outline = m_pCurWorking;
    // Cleared first because SplitOutline owns the outline from here on. Otherwise Fail would
    // delete it a second time.
    m_pCurWorking = nullptr;
    return Guarded([&] { SplitOutline(outline, false); });
}

int CBoldOutline::SplitAllAtCrossings()
{
    return Guarded([&] {
        while (!m_kept.empty()) {
            CBoldPolyline* o = m_kept.front();
            m_kept.pop_front();
            SplitOutline(o, true);
        }
    });
}

// --- rejection against the source ---------------------------------------------

void CBoldOutline::BuildSourceGrids()
{
    m_sourceGrids.clear();
    m_sourceSides.clear();
    // Entry k of both lists belongs to the k-th source outline, and the grid's indices refer to
    // the side list at the same position. Outlines too small to index get a null grid, which
    // ForCandidates accepts.
    for (const CBoldPolyline* o : m_source) {
        m_sourceSides.push_back(SidesOf(*o));
        const std::vector<CBoldSide*>& v = m_sourceSides.back();
        m_sourceGrids.push_back(CBoldSideGrid::IsWorthIt(v.size()) ? std::make_unique<CBoldSideGrid>(v) : nullptr);
    }
}

namespace {

// Whether some side of `piece` comes nearer than `limit` to one of the source
// sides `src` (crossing it, or by the distance tests); `both` adds the tests
// from the end points.
bool IsNearSides(const CBoldPolyline& piece, const std::vector<CBoldSide*>& src, const CBoldSideGrid* grid,
                 double d, double limit, bool both)
{
    std::vector<int> scratch;
    for (const CBoldSide* q : piece.sides) {
        bool near = false;
        ForCandidates(*q, src, grid, d + kBoxMargin, scratch, [&](int k) {
            const CBoldSide* p = src[static_cast<std::size_t>(k)];
            if (!p->IsBoxWithin(*q, d)) return false;
            tagBoldPoint x;
            // Two sides that do not cross are closest at an end point of one of them. This test
            // takes the start points; `both` adds the other two ends.
            if (p->Intersect(*q, &x) || p->DistanceTo(q->start) < limit || q->DistanceTo(p->start) < limit)
                near = true;
            else if (both && (p->DistanceTo(q->end) < limit || q->DistanceTo(p->end) < limit))
                near = true;
            return near;
        });
        if (near) return true;
    }
    return false;
}

}  // namespace

int CBoldOutline::IsPieceNearSource(const CBoldPolyline* piece) const
{
    if (!m_pCurSource) return 0;
    const bool indexed = m_nCurSource >= 0 && m_nCurSource < static_cast<int>(m_sourceSides.size());
    const std::vector<CBoldSide*> own = indexed ? std::vector<CBoldSide*>() : SidesOf(*m_pCurSource);
    const std::vector<CBoldSide*>& src = indexed ? m_sourceSides[static_cast<std::size_t>(m_nCurSource)] : own;
    const CBoldSideGrid* grid = indexed ? m_sourceGrids[static_cast<std::size_t>(m_nCurSource)].get() : nullptr;
    // An offset side lies exactly d from its source, so the limit is set a little lower to keep
    // rounding from rejecting good pieces. With d = 1000 a distance of 999.5 passes and 998 is
    // rejected.
    return IsNearSides(*piece, src, grid, m_dDistance, 0.999 * m_dDistance, false) ? 1 : 0;
}

int CBoldOutline::IsPieceNearAnySource(const CBoldPolyline* piece) const
{
    const bool indexed = m_sourceSides.size() == m_source.size();
    std::size_t index = 0;
    for (auto it = m_source.begin(); it != m_source.end(); ++it, ++index) {
        const CBoldPolyline* o = *it;
        if (!o->IsBoxWithin(*piece, m_dDistance)) continue;
        const std::vector<CBoldSide*> own = indexed ? std::vector<CBoldSide*>() : SidesOf(*o);
        const std::vector<CBoldSide*>& src = indexed ? m_sourceSides[index] : own;
        const CBoldSideGrid* grid = indexed ? m_sourceGrids[index].get() : nullptr;
        // The limit is looser than in the first pass: with d = 1000 only what comes nearer than
        // 990 is rejected.
        if (IsNearSides(*piece, src, grid, m_dDistance, 0.99 * m_dDistance, true)) return 1;
    }
    return 0;
}

namespace {
void CopyRejectedToCrossings(const CBoldXpList& crossings)
{
    // The flag is copied to the ends because the assembly deletes pieces that crossings still
    // name. NextPieceAtCrossing can then compare flags without following such a pointer.
    for (CBoldCrossPt* c : crossings)
        for (CBoldLeProperty& p : c->props)
            if (p.piece) p.rejected = p.piece->rejected;
}
}  // namespace

int CBoldOutline::MarkPiecesNearSource()
{
    for (CBoldPolyline* p : m_pieces) p->rejected = IsPieceNearSource(p);
    CopyRejectedToCrossings(m_crossings);
    return 1;
}

void CBoldOutline::MarkPiecesNearAnySource()
{
    for (CBoldPolyline* p : m_pieces) p->rejected = IsPieceNearAnySource(p);
    CopyRejectedToCrossings(m_crossings);
}

// --- assembly -----------------------------------------------------------------

// The waiting pieces of an assembly, indexed so that taking the start piece
// and taking a piece out of the middle of the list do not scan the list.
struct CBoldOutline::PieceIndex {
    // `where` allows a piece to be erased without a search, and stays valid while other pieces
    // leave the list. `order` is the position at the start and is not renumbered.
    struct Entry {
        std::list<CBoldPolyline*>::iterator where;
        std::size_t order = 0;
    };
    std::unordered_map<const CBoldPolyline*, Entry> entries;
    // Non-rejected pieces by most sides first, then by list order.
    std::set<std::pair<std::size_t, std::size_t>, std::greater<>> bySides;  // (sides, ~order)
    std::unordered_map<std::size_t, CBoldPolyline*> byOrder;

    explicit PieceIndex(CBoldPolyList& pieces)
    {
        std::size_t order = 0;
        for (auto it = pieces.begin(); it != pieces.end(); ++it, ++order) {
            entries.emplace(*it, Entry{it, order});
            if (!(*it)->rejected) {
                bySides.emplace((*it)->sides.size(), ~order);
                byOrder.emplace(order, *it);
            }
        }
    }
    // The set is sorted downwards, so the complement makes the earlier of two equal pieces come
    // first. With 3, 5 and 5 sides the second piece is chosen, as in the plain scan of
    // TakeStartPiece.
    CBoldPolyline* Best() const { return bySides.empty() ? nullptr : byOrder.at(~bySides.begin()->second); }
    bool Contains(const CBoldPolyline* piece) const { return entries.count(piece) != 0; }
    // Must run before the piece's sides or its rejected flag change, since both are used to find
    // its entry.
    void Remove(CBoldPolyList& pieces, CBoldPolyline* piece)
    {
        auto e = entries.find(piece);
        if (e == entries.end()) return;
        if (!piece->rejected) {
            bySides.erase({piece->sides.size(), ~e->second.order});
            byOrder.erase(e->second.order);
        }
        pieces.erase(e->second.where);
        entries.erase(e);
    }
};

CBoldPolyline* CBoldOutline::TakeStartPiece()
{
    if (m_pieces.empty()) return nullptr;
    if (m_pPieceIndex) {
        CBoldPolyline* piece = m_pPieceIndex->Best();
        // Only rejected pieces are left by now, so they are taken in list order.
        if (!piece) piece = m_pieces.front();
        m_pPieceIndex->Remove(m_pieces, piece);
        return piece;
    }
    auto best = m_pieces.end();
    for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it) {
        if ((*it)->rejected) continue;
        if (best == m_pieces.end() || (*it)->sides.size() > (*best)->sides.size()) best = it;
    }
    if (best == m_pieces.end()) best = m_pieces.begin();
    CBoldPolyline* piece = *best;
    m_pieces.erase(best);
    return piece;
}

int CBoldOutline::AppendToOutline(CBoldPolyline* piece)
{
    return Guarded([&] {
        if (!m_pCurOutline) {
            m_pCurOutline = new CBoldPolyline;
            m_pCurOutline->rejected = piece->rejected;
            m_pCurOutline->UpdateBox();
        }
        if (piece->rejected) m_pCurOutline->rejected = 1;
        // The piece keeps naming its sides until the walk has looked at its
        // last one; it lets go of them before it is deleted.
        const auto added = m_pCurOutline->sides.insert(m_pCurOutline->sides.end(), piece->sides.begin(),
                                                       piece->sides.end());
        // The same box as recomputing it over every side, without doing so.
        m_pCurOutline->ExtendBox(added, m_pCurOutline->sides.end());
    });
}

// Finds the piece that carries on where this one ends. Angles are measured from the direction back
// along the piece to each other end at the crossing, so a small angle is a sharp turn back and pi
// is straight on. Of the nearest ends on either hand, one is chosen that starts an unused piece
// with the same rejected flag. The chosen end is marked as used.
CBoldPolyline* CBoldOutline::NextPieceAtCrossing(CBoldPolyline* piece)
{
    if (!piece || piece->sides.empty()) return nullptr;
    const CBoldSide* s = piece->sides.back();
    if (s->crossings.IsEmpty()) return nullptr;
    CBoldCrossPt* x = s->crossings[s->crossings.GetUpperBound()];
    if (!IsSamePoint(x->pt, s->end)) return nullptr;
    const int n = x->props.GetSize();
    int i = -1;
    for (int k = 0; k < n; ++k) {
        if (x->props[k].piece == piece && x->props[k].kind == 1) {
            i = k;
            break;
        }
    }
    if (i < 0) return nullptr;
    x->props[i].used = 1;
    const int flag = piece->rejected;

    // The two nearest turns, one to each hand; equal angles prefer an end
    // not taken yet.
    struct Candidate {
        int index = -1;
        // Above any angle that can occur, so the first end on each hand is accepted.
        double best = 6.283185307;
    } pos, neg;
    auto tryFor = [&](Candidate& cand, int k, double g, bool straight) {
        const CBoldLeProperty& p = x->props[k];
        if (IsNearZero(g - cand.best)) {
            if (p.used || (straight && p.rejected != flag)) return;
        } else if (!(g < cand.best)) {
            return;
        }
        cand.index = k;
        cand.best = g;
    };
    for (int k = 0; k < n; ++k) {
        if (k == i) continue;
        const double a = x->SignedAngle(i, k);
        double g = std::fabs(a);
        // Nearly straight on is treated as exactly straight, and such an end then competes on both
        // hands.
        if (g > 179.99 * kKernelDegToRad) g = kKernelPi;
        if (IsNearZero(g)) continue;
        if (IsNearZero(g - kKernelPi)) {
            tryFor(pos, k, g, true);
            tryFor(neg, k, g, true);
        } else if (a < 0.0) {
            tryFor(neg, k, g, false);
        } else if (a > 0.0) {
            tryFor(pos, k, g, false);
        }
    }
    if (pos.index < 0 && neg.index < 0) return nullptr;
    // Checked only after the nearest end is known: if that one cannot be taken, its hand is given
    // up and the next nearest is not tried.
    auto valid = [&](const Candidate& c) {
        if (c.index < 0) return false;
        const CBoldLeProperty& p = x->props[c.index];
        return p.kind == 0 && !p.used && p.rejected == flag;
    };
    const bool bValid = valid(pos), cValid = valid(neg);
    int chosen;
    if (bValid && cValid) chosen = TurnsPositive(s) ? pos.index : neg.index;
    else if (bValid) chosen = pos.index;
    else if (cValid) chosen = neg.index;
    else return nullptr;
    x->props[chosen].used = 1;
    return x->props[chosen].piece;
}

// Tells on which hand of the side the beginning of the current outline lies. The first three start
// points are tried until one is clearly off the line; for a side from (0,0) to (10,0) and a start
// at (5,5), c is 50 and the answer is 1. If all three are in line with it, the answer is 0.
int CBoldOutline::TurnsPositive(const CBoldSide* side) const
{
    if (!m_pCurOutline || m_pCurOutline->sides.empty()) return 1;
    int count = 0;
    for (const CBoldSide* q : m_pCurOutline->sides) {
        if (count++ == 3) break;
        const double c = (side->end.y - q->start.y) * (side->start.x - q->start.x) -
                         (side->start.y - q->start.y) * (side->end.x - q->start.x);
        if (std::fabs(c) > 2e-5) return c > 0.0 ? 1 : 0;
    }
    return 0;
}

int CBoldOutline::AssembleOutlines()
{
    const int ok = Guarded([&] {
        m_pPieceIndex = std::make_unique<PieceIndex>(m_pieces);
        while (!m_pieces.empty()) {
            CBoldPolyline* p = TakeStartPiece();
            std::unique_ptr<CBoldPolyline> hold(p);
            const CBoldSide* head = p->sides.front();
            if (!head->crossings.IsEmpty()) {
                // Both ends of the starting piece are marked, so the walk cannot pick it up again
                // at a crossing.
                head->crossings[0]->MarkUsed(p);
                const CBoldSide* tail = p->sides.back();
                if (!tail->crossings.IsEmpty()) tail->crossings[tail->crossings.GetUpperBound()]->MarkUsed(p);
            }
            if (!AppendToOutline(p)) throw std::bad_alloc();
            for (;;) {
                // The next piece must be looked up before the sides are let go, because the search
                // reads the last side of p. Clearing the list then keeps the deletion of p away
                // from sides the outline now owns.
                CBoldPolyline* next = m_pCurOutline->IsClosedLoop() ? nullptr : NextPieceAtCrossing(p);
                p->sides.clear();  // they belong to the outline now
                hold.reset();
                // A piece that has left the list (taken before) ends the walk.
                if (!next || !m_pPieceIndex->Contains(next)) break;
                m_pPieceIndex->Remove(m_pieces, next);
                hold.reset(next);
                p = next;
                if (!AppendToOutline(p)) throw std::bad_alloc();
            }
            m_outlines.push_back(m_pCurOutline);
            m_pCurOutline = nullptr;
        }
    });
    // The index holds iterators into m_pieces and must not outlive this call, whether it succeeded
    // or not.
    m_pPieceIndex.reset();
    return ok;
}

// --- selection of the outlines ----------------------------------------------

int CBoldOutline::IsPerimeterTooShort(const CBoldPolyline* outline) const
{
    // An inward offset shrinks outlines, so a tenth of the perimeter is enough there.
    const double limit = m_nOutward ? m_dMinPerimeter : m_dMinPerimeter / 10.0;
    return outline->GetPerimeter() < limit ? 1 : 0;
}

int CBoldOutline::DropRejectedOutlines()
{
    for (auto it = m_outlines.begin(); it != m_outlines.end();) {
        if ((*it)->rejected || IsPerimeterTooShort(*it)) {
            delete *it;
            it = m_outlines.erase(it);
        } else {
            ++it;
        }
    }
    return 1;
}

int CBoldOutline::JoinOpenOutlines()
{
    for (auto a = m_outlines.begin(); a != m_outlines.end(); ++a) {
        CBoldPolyline* A = *a;
        if (A->sides.empty() || A->IsClosedLoop()) continue;
        for (auto b = std::next(a); b != m_outlines.end();) {
            CBoldPolyline* B = *b;
            if (B->sides.empty() || B->IsClosedLoop()) {
                ++b;
                continue;
            }
            if (IsSamePoint(A->sides.back()->end, B->sides.front()->start)) {
                // Splicing moves the sides and leaves B empty, so deleting it frees none of them.
                A->sides.splice(A->sides.end(), B->sides);
            } else if (IsSamePoint(A->sides.front()->start, B->sides.back()->end)) {
                A->sides.splice(A->sides.begin(), B->sides);
            } else {
                ++b;
                continue;
            }
            delete B;
            b = m_outlines.erase(b);
        }
    }
    return 1;
}

int CBoldOutline::KeepOutlines()
{
    // Empties m_outlines, so the ResetPass that follows in MakeOutline does not delete what is
    // kept here.
    m_kept.splice(m_kept.end(), m_outlines);
    for (CBoldPolyline* o : m_kept) {
        for (CBoldSide* s : o->sides) s->UpdateBox();
        o->UpdateBox();
    }
    return 1;
}

void CBoldOutline::ResetPass()
{
    m_pieces.DeleteAll();
    m_outlines.DeleteAll();
    m_crossings.DeleteAll();
    delete m_pCurPiece;
    m_pCurPiece = nullptr;
    delete m_pCurOutline;
    m_pCurOutline = nullptr;
    m_lastJoint = tagBoldPoint{};
    // The crossings have just been deleted, so kept sides must forget them before the next pass
    // looks at their lists.
    for (CBoldPolyline* o : m_kept)
        for (CBoldSide* s : o->sides) s->crossings.RemoveAll();
}

// Starts with the outline whose first point is lowest, the leftmost on a near tie, and then goes
// on to the nearest start point each time. Starts at (0,0), (100,0) and (10,0) are put out as
// first, third, second.
int CBoldOutline::OrderOutlines()
{
    CBoldPolyList rest;
    rest.splice(rest.end(), m_outlines);
    auto startOf = [](const CBoldPolyline* o) { return o->sides.empty() ? tagBoldPoint{} : o->sides.front()->start; };
    auto chosen = rest.end();
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        if (chosen == rest.end()) {
            chosen = it;
            continue;
        }
        const tagBoldPoint p = startOf(*it), best = startOf(*chosen);
        if (IsNearZero(p.y - best.y) ? p.x < best.x : p.y < best.y) chosen = it;
    }
    while (chosen != rest.end()) {
        const tagBoldPoint from = startOf(*chosen);
        m_outlines.splice(m_outlines.end(), rest, chosen);
        chosen = rest.end();
        double nearest = 0.0;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            const tagBoldPoint p = startOf(*it);
            const double dist = Length(p.x - from.x, p.y - from.y);
            // The strict comparison keeps the earlier outline when two are equally near.
            if (chosen == rest.end() || dist < nearest) {
                chosen = it;
                nearest = dist;
            }
        }
    }
    return 1;
}

// --- the result ---------------------------------------------------------------

int CBoldOutline::WriteOutline(const CBoldPolyline& outline, CPolyPolyline& output)
{
    if (outline.sides.empty()) return 1;
    auto pl = std::make_unique<CPolyline>();
    auto add = [&](const tagBoldPoint& p) { pl->Add(CPoint(RoundToInt(p.x), RoundToInt(p.y))); };
    add(outline.sides.front()->start);
    // n sides give n + 1 points, so a closed outline ends with its first point repeated.
    for (const CBoldSide* s : outline.sides) add(s->end);
    output.Add(pl.get());
    pl.release();
    return 1;
}

int CBoldOutline::WriteResult()
{
    if (!m_pOutput) return 0;
    const int ok = Guarded([&] {
        while (!m_outlines.empty()) {
            WriteOutline(*m_outlines.front(), *m_pOutput);
            // Each outline is freed as soon as it is written. After a failure the rest are deleted
            // and the output is emptied, so no partial result remains.
            delete m_outlines.front();
            m_outlines.pop_front();
        }
    });
    if (!ok) {
        m_pOutput->DeleteAll();
        m_outlines.DeleteAll();
    }
    return ok;
}

int CBoldOutline::WriteSource()
{
    if (!m_pOutput) return 0;
    const int ok = Guarded([&] {
        for (const CBoldPolyline* o : m_source) WriteOutline(*o, *m_pOutput);
    });
    if (!ok) m_pOutput->DeleteAll();
    return ok;
}

void CBoldOutline::Clear()
{
    m_source.DeleteAll();
    m_working.DeleteAll();
    m_pieces.DeleteAll();
    m_outlines.DeleteAll();
    m_kept.DeleteAll();
    m_crossings.DeleteAll();
    // A piece or outline being built is owned through its pointer.
    delete m_pCurPiece;
    delete m_pCurOutline;
    m_pCurSource = nullptr;
    m_pCurWorking = nullptr;
    m_pCurPiece = nullptr;
    m_pCurOutline = nullptr;
    m_lastJoint = tagBoldPoint{};
    m_sourceGrids.clear();
    m_sourceSides.clear();
    m_nCurSource = -1;
}

// Frees the working outline first, because Clear only resets that pointer. The source outlines go
// too, so BuildSides has to run again before another outline can be made.
int CBoldOutline::Fail()
{
    delete m_pCurWorking;
    m_pCurWorking = nullptr;
    Clear();
    return 0;
}

// --- the whole run ------------------------------------------------------------

int CBoldOutline::MakeOutline(double distance, CPolyPolyline* output)
{
    if (!output) return 0;
    m_pOutput = output;
    output->DeleteAll();
    if (distance > 0.0) {
        m_nOutward = 1;
    } else if (distance < 0.0) {
        m_nOutward = 0;
        // The direction is kept in m_nOutward, and all later steps work with a positive distance.
        distance = -distance;
    } else {
        return WriteSource() ? 1 : Fail();
    }
    m_dDistance = distance;

    // Nothing of an earlier call may take part: a crossing point left over
    // would be found again at the same place with the ends of deleted pieces.
    m_working.DeleteAll();
    m_kept.DeleteAll();
    ResetPass();

    try {
        // Done once per engine, since turning the source round is a lasting change.
        if (!m_nOriented) {
            OrientSource();
            m_nOriented = 1;
        }
        if (!CopyWorkingOutlines()) return Fail();
        // Taken before the loop empties the list; it decides whether the second pass between
        // outlines is needed.
        const std::size_t n = m_working.size();
        BuildSourceGrids();
        auto src = m_source.begin();
        m_nCurSource = -1;
        while (!m_working.empty()) {
            m_pCurWorking = m_working.front();
            m_working.pop_front();
            // Source and working outlines are stepped through together, and both the iterator and
            // the index move on before the empty ones are skipped. Otherwise later pieces would be
            // tested against the wrong source.
            m_pCurSource = src != m_source.end() ? *src++ : nullptr;
            ++m_nCurSource;
            if (m_pCurWorking->sides.empty()) {
                delete m_pCurWorking;
                m_pCurWorking = nullptr;
                continue;
            }
            if (!OffsetSides() || !JoinCorners()) return Fail();
            if (m_pCurWorking->sides.empty()) {
                delete m_pCurWorking;
                m_pCurWorking = nullptr;
                continue;
            }
            if (!FindSelfCrossings()) return Fail();
            std::list<CBoldSide*>& sides = m_pCurWorking->sides;
            LinkVertexCrossing(sides.back(), sides.front());
            for (auto it = sides.begin(); std::next(it) != sides.end(); ++it) LinkVertexCrossing(*it, *std::next(it));
            if (!SplitAtCrossings() || !MarkPiecesNearSource() || !AssembleOutlines()) return Fail();
            DropRejectedOutlines();
            JoinOpenOutlines();
            // A single outline has nothing to cross, so its result stays in m_outlines and is
            // written directly.
            if (n < 2) break;
            KeepOutlines();
            ResetPass();
        }
        m_pCurSource = nullptr;
        m_nCurSource = -1;
        if (n < 2) {
            if (!WriteResult()) return Fail();
            m_sourceGrids.clear();
            m_sourceSides.clear();
            return 1;
        }
        // Second pass: the outlines kept from all sources are crossed with one another and cut
        // into pieces. Pieces too near any source are then rejected, and the rest are put together
        // again. The links at the corners have to come before the split, which cuts only at
        // crossings a side knows.
        if (!FindMutualCrossings()) return Fail();
        LinkAllVertexCrossings();
        if (!SplitAllAtCrossings()) return Fail();
        MarkPiecesNearAnySource();
        if (!AssembleOutlines()) return Fail();
        DropRejectedOutlines();
        JoinOpenOutlines();
        OrderOutlines();
        if (!WriteResult()) return Fail();
        m_sourceGrids.clear();
        m_sourceSides.clear();
        m_nSucceeded = 1;
        return 1;
    } catch (const std::bad_alloc&) {
        return Fail();
    } catch (const CMemoryException&) {
        return Fail();
    }
}
}  // namespace bold_reference
