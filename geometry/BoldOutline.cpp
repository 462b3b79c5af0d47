#include "BoldOutline.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <set>
#include <unordered_map>

#include "BoldBoxTree.h"
#include "BoldSideMask.h"
#include "Polyline.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// Degrees of an angle in radians, with the kernel's value of pi.
double ToDegrees(double radians) { return radians / kKernelDegToRad; }

// A turn between two directions, in degrees as ToDegrees(AngleBetween())
// gives it, compared with fixed limits without the arc cosine: the cosine
// of the turn decides, and only a cosine within 1e-9 of the limit's (far
// more than the rounding of either way) takes the arc cosine.
class CTurn {
public:
    explicit CTurn(double cosine) : m_cos(cosine) {}

    // Whether the turn is above `degrees`, whose cosine is `limitCos`.
    bool Above(double degrees, double limitCos) const
    {
        if (m_cos < limitCos - 1e-9) return true;
        if (m_cos > limitCos + 1e-9) return false;
        return Degrees() > degrees;
    }
    bool Below(double degrees, double limitCos) const
    {
        if (m_cos > limitCos + 1e-9) return true;
        if (m_cos < limitCos - 1e-9) return false;
        return Degrees() < degrees;
    }
    double Degrees() const { return ToDegrees(std::acos(m_cos)); }

private:
    double m_cos;
};

// The cosines of the turn limits (degrees with the kernel's value of pi).
const double kCos30 = std::cos(30.0 * kKernelDegToRad);
const double kCos90 = std::cos(90.0 * kKernelDegToRad);
const double kCos160 = std::cos(160.0 * kKernelDegToRad);
const double kCos175 = std::cos(175.0 * kKernelDegToRad);

std::vector<CBoldSide*> SidesOf(const CBoldPolyline& outline)
{
    return std::vector<CBoldSide*>(outline.sides.begin(), outline.sides.end());
}

// Runs `body`; a failed allocation turns into the stage result 0.
template <class F>
int Guarded(F body)
{
    try {
        body();
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const CMemoryException&) {
        return 0;
    }
}

// Boxes further apart than this never pass the side intersection test.
constexpr double kBoxMargin = 1e-3;

// The index of a few sides' boxes: a mask grid for up to 64 sides, a tree
// for more.
class CSideIndex {
public:
    explicit CSideIndex(const std::vector<CBoldBoxTree::Box>& boxes)
    {
        if (boxes.size() <= CBoldSideMask::kMaxSides) m_mask = std::make_unique<CBoldSideMask>(boxes);
        else m_tree = std::make_unique<CBoldBoxTree>(boxes);
    }
    // Visits the candidates within `margin` of the box until `visit` says
    // stop; true when it did. The candidates come in ascending order unless
    // `anyOrder` is set (for a caller whose answer does not depend on it);
    // with the mask, the first 64 sides can be left out by the bits of
    // `clear`.
    template <class F>
    bool Visit(const CBoldBoxTree::Box& box, double margin, std::uint64_t clear, std::vector<int>& scratch, F visit,
               bool anyOrder = false) const
    {
        if (m_mask) {
            std::uint64_t bits = m_mask->Query(box.minx, box.miny, box.maxx, box.maxy, margin) & ~clear;
            while (bits != 0) {
                if (visit(static_cast<std::size_t>(std::countr_zero(bits)))) return true;
                bits &= bits - 1;
            }
            return false;
        }
        if (anyOrder) {
            return m_tree->VisitAnyOrder(box.minx, box.miny, box.maxx, box.maxy, margin,
                                         [&](int k) { return visit(static_cast<std::size_t>(k)); });
        }
        m_tree->Query(box.minx, box.miny, box.maxx, box.maxy, margin, scratch);
        for (int k : scratch)
            if (visit(static_cast<std::size_t>(k))) return true;
        return false;
    }

private:
    std::unique_ptr<CBoldSideMask> m_mask;
    std::unique_ptr<CBoldBoxTree> m_tree;
};

std::vector<CBoldBoxTree::Box> BoxesOf(const std::vector<CBoldSide*>& sides)
{
    std::vector<CBoldBoxTree::Box> boxes;
    boxes.reserve(sides.size());
    for (const CBoldSide* s : sides) boxes.push_back(CBoldBoxTree::Box{s->minx, s->miny, s->maxx, s->maxy});
    return boxes;
}

// The box test that CBoldSide::Intersect starts with, on stored boxes: a
// gap above the tolerance on either axis.
inline bool BoxesApart(const CBoldBoxTree::Box& a, const CBoldBoxTree::Box& b)
{
    auto apart = [](double gap) { return !IsNearZero(gap) && gap > 0.0; };
    return apart(b.minx - a.maxx) || apart(a.minx - b.maxx) || apart(b.miny - a.maxy) || apart(a.miny - b.maxy);
}

// Points (the source vertices) by square cells, one point kept for each
// cell that holds any: a point of the same cell lies within the cell's
// diagonal of it.
class CPointCells {
public:
    CPointCells(const std::vector<tagBoldPoint>& points, double side) : m_side(side)
    {
        m_cells.reserve(points.size() / 4 + 16);
        for (const tagBoldPoint& p : points) {
            std::uint64_t key;
            if (KeyOf(p, key)) m_cells.try_emplace(key, p);
        }
    }
    // The point kept for the cell of p, or null.
    const tagBoldPoint* In(const tagBoldPoint& p) const
    {
        std::uint64_t key;
        if (!KeyOf(p, key)) return nullptr;
        const auto it = m_cells.find(key);
        return it != m_cells.end() ? &it->second : nullptr;
    }

private:
    bool KeyOf(const tagBoldPoint& p, std::uint64_t& key) const
    {
        const double cx = std::floor(p.x / m_side), cy = std::floor(p.y / m_side);
        // Cells beyond 32-bit numbers are not kept (nothing is found there).
        if (!(std::fabs(cx) < 2147483647.0) || !(std::fabs(cy) < 2147483647.0)) return false;
        key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(cx))) << 32) |
              static_cast<std::uint32_t>(static_cast<std::int32_t>(cy));
        return true;
    }

    double m_side;
    std::unordered_map<std::uint64_t, tagBoldPoint> m_cells;
};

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
            if (IsSamePoint(P(n - 1), P(0))) m = n - 1;
            if (Length(P(n - 1).x - P(n - 2).x, P(n - 1).y - P(n - 2).y) < 5.0) m = m - 1;

            tagBoldPoint s = P(0);
            double total = 0.0;
            for (int k = 2; k <= m; ++k) {
                const tagBoldPoint& a = P(k - 2);
                const tagBoldPoint& b = P(k - 1);
                const tagBoldPoint& c = k < m ? P(k) : P(0);
                const double len1 = Length(b.x - a.x, b.y - a.y);
                total += len1;
                const double len2 = Length(c.x - b.x, c.y - b.y);
                // No turn (0 degrees) between sides of length 1 or less.
                const CTurn turn(len1 > 1.0 && len2 > 1.0 ? CosBetween(Minus(b, a.x, a.y), Minus(c, b.x, b.y)) : 1.0);
                if (turn.Above(175.0, kCos175)) continue;  // a spike that turns back is dropped
                if (total >= m_dMinSideLength || (turn.Above(30.0, kCos30) && turn.Below(160.0, kCos160))) {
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
        for (CBoldPolyline* o : m_source) {
            for (CBoldSide* s : o->sides) {
                s->UpdateLine();
                s->UpdateBox();
            }
            o->UpdateBox();
        }
    });
}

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

int CBoldOutline::CopyWorkingOutline(const CBoldPolyline& source)
{
    return Guarded([&] {
        auto w = std::make_unique<CBoldPolyline>();
        for (const CBoldSide* s : source.sides) w->AddSideCopy(*s);
        m_pCurWorking = w.release();
    });
}

int CBoldOutline::CopyWorkingOutlines()
{
    return Guarded([&] {
        for (const CBoldPolyline* src : m_source) {
            auto w = std::make_unique<CBoldPolyline>();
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
    CBoldSideList& sides = m_pCurWorking->sides;
    return Guarded([&] {
        if (sides.empty()) return;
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
    const CTurn turn(CosBetween(u, v));
    double cross = u.x * v.y - u.y * v.x;
    if (s < 0.0) cross = -cross;

    if (cross <= 0.0) {
        tagBoldPoint x;
        if (!a->Intersect(*b, &x)) return 0;
        if (IsSamePoint(x, b->end)) m_lastJoint = b->start;
        a->end = x;
        b->start = x;
        return 1;
    }
    double ul = Length(u.x, u.y), vl = Length(v.x, v.y);
    const double ux = ul != 0.0 ? u.x / ul : u.x, uy = ul != 0.0 ? u.y / ul : u.y;
    const double vx = vl != 0.0 ? v.x / vl : v.x, vy = vl != 0.0 ? v.y / vl : v.y;
    if (turn.Above(90.0, kCos90)) {
        // Squared corner: both sides run on by d, a connecting side closes the gap.
        a->end.x += d * ux;
        a->end.y += d * uy;
        b->start.x -= d * vx;
        b->start.y -= d * vy;
        return 0;
    }
    const double mx = s * d * (uy + vy), my = -(s * d * (ux + vx));
    const double c = std::cos(turn.Degrees() * kKernelDegToRad / 2.0);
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

std::size_t CBoldOutline::CrossingIndexAt(const tagBoldPoint& p)
{
    const std::size_t i = m_crossings.FindIndexAt(p);
    if (i < m_crossings.size()) return i;
    m_crossings.Add(new CBoldCrossPt(p));
    return m_crossings.size() - 1;
}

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
        const std::vector<CBoldBoxTree::Box> boxes = BoxesOf(v);
        const CSideIndex index(boxes);
        std::vector<int> scratch;
        for (int i = 0; i <= n - 3; ++i) {
            const CBoldBoxTree::Box& a = boxes[static_cast<std::size_t>(i)];
            // Each pair once, j from i + 2 on, the closing pair left out.
            std::uint64_t before = i + 2 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (i + 2)) - 1;
            if (i == 0 && n - 1 < 64) before |= std::uint64_t{1} << (n - 1);
            index.Visit(a, kBoxMargin, before, scratch, [&](std::size_t j) {
                if (static_cast<int>(j) < i + 2 || (i == 0 && static_cast<int>(j) == n - 1)) return false;
                if (!BoxesApart(a, boxes[j])) AddCrossingPair(v[static_cast<std::size_t>(i)], v[j]);
                return false;
            });
        }
    });
}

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
        if (p) b->AddCrossing(p);
        else a->AddCrossing(q);
    }
    return 1;
}

int CBoldOutline::FindMutualCrossings()
{
    return Guarded([&] {
        const std::vector<CBoldPolyline*> kept(m_kept.begin(), m_kept.end());
        const std::size_t n = kept.size();
        // Which outlines overlap which comes from a tree of their boxes; the
        // pairs are still visited in list order, each outline with the later
        // ones, and each pair's sides in their own order.
        std::unique_ptr<CBoldBoxTree> outlineTree;
        if (CBoldBoxTree::IsWorthIt(n)) outlineTree = std::make_unique<CBoldBoxTree>(kept);
        std::vector<std::vector<CBoldSide*>> sides(n);
        std::vector<std::vector<CBoldBoxTree::Box>> boxes(n);
        std::vector<std::unique_ptr<CSideIndex>> indexes(n);
        std::vector<char> prepared(n, 0);
        // The sides of the prepared outlines are numbered one after another.
        std::vector<std::uint32_t> firstSide(n, 0);
        std::vector<CBoldSide*> numbered;
        auto prepare = [&](std::size_t k) {
            if (prepared[k]) return;
            sides[k] = SidesOf(*kept[k]);
            boxes[k] = BoxesOf(sides[k]);
            prepared[k] = 1;
            if (numbered.size() + sides[k].size() >= UINT32_MAX) throw std::bad_alloc();
            firstSide[k] = static_cast<std::uint32_t>(numbered.size());
            numbered.insert(numbered.end(), sides[k].begin(), sides[k].end());
        };
        auto indexOf = [&](std::size_t k) -> const CSideIndex& {
            if (!indexes[k]) indexes[k] = std::make_unique<CSideIndex>(boxes[k]);
            return *indexes[k];
        };
        // The crossing points are made in the order the pairs are met, as
        // before; which of them go onto their sides is decided once all are
        // known.
        std::vector<tagFoundCrossing> found;
        std::vector<int> scratch, partners;
        for (std::size_t i = 0; i < n; ++i) {
            const CBoldPolyline& o1 = *kept[i];
            partners.clear();
            if (outlineTree) {
                outlineTree->Query(o1.minx, o1.miny, o1.maxx, o1.maxy, kBoxMargin, partners);
            } else {
                for (std::size_t j = i + 1; j < n; ++j) partners.push_back(static_cast<int>(j));
            }
            for (int pj : partners) {
                const std::size_t j = static_cast<std::size_t>(pj);
                if (j <= i) continue;
                const CBoldPolyline& o2 = *kept[j];
                if (o1.minx > o2.maxx || o2.minx > o1.maxx || o1.miny > o2.maxy || o2.miny > o1.maxy) continue;
                prepare(i);
                prepare(j);
                const std::vector<CBoldBoxTree::Box>& secondBoxes = boxes[j];
                const CSideIndex& second = indexOf(j);
                for (std::size_t ia = 0; ia < sides[i].size(); ++ia) {
                    const CBoldBoxTree::Box& a = boxes[i][ia];
                    // A side away from the other outline's box meets none of its sides.
                    if (a.minx > o2.maxx + kBoxMargin || a.maxx < o2.minx - kBoxMargin ||
                        a.miny > o2.maxy + kBoxMargin || a.maxy < o2.miny - kBoxMargin)
                        continue;
                    second.Visit(a, kBoxMargin, 0, scratch, [&](std::size_t k) {
                        tagBoldPoint x;
                        if (!BoxesApart(a, secondBoxes[k]) && sides[i][ia]->Intersect(*sides[j][k], &x)) {
                            const std::size_t c = CrossingIndexAt(x);
                            if (c >= UINT32_MAX) throw std::bad_alloc();
                            found.push_back({firstSide[i] + static_cast<std::uint32_t>(ia),
                                             firstSide[j] + static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(c)});
                        }
                        return false;
                    });
                }
            }
        }
        std::vector<char> inner(found.size(), 0);
        FindInnerCrossings(found, numbered, inner);
        for (std::size_t f = 0; f < found.size(); ++f) {
            if (inner[f]) continue;
            CBoldCrossPt* crossing = m_crossings[found[f].crossing];
            numbered[found[f].sideA]->AddCrossing(crossing);
            numbered[found[f].sideB]->AddCrossing(crossing);
        }
    });
}

// A large distance thickens every glyph of a text into a blot that covers
// many of its neighbours, and their outlines cross one another all over the
// inside of the result, where every piece is rejected. Those crossings are
// left off their sides when that changes nothing of the kept outlines, nor of
// anything their walks look at:
//
// - A crossing point is deep when a source vertex lies nearer to it than the
//   rejection limit less a margin for rounding. Every piece that ends there
//   comes that near the source side starting at the vertex and is rejected,
//   so no kept outline passes a deep crossing.
// - A side is buried when one source vertex is that near to both its ends
//   and to every crossing point found on it: every piece that takes a part of
//   it ends at one of those points and is rejected.
// - On any side, the crossings well inside it come in the order of their
//   distance from its start, between those at its start and those at its end,
//   however many of them are left off; so the crossings that stay keep their
//   order, and the first and the last stay the same as far as the joining of
//   crossings at the corners can tell.
//
// A crossing is left off when, on each of its two sides, it lies well inside
// and either the side is buried, or the crossing is deep, is neither the first
// nor the last on the side and its neighbours there are deep. The pieces it
// would have cut apart then make one rejected piece, the crossings next to it
// see another far end only where they are deep themselves, and every piece
// that is not rejected, with everything met at its ends, stays as it was. The
// crossing points are all made as before, so that the points found after them
// are the same.
void CBoldOutline::FindInnerCrossings(const std::vector<tagFoundCrossing>& found, const std::vector<CBoldSide*>& sides,
                                      std::vector<char>& inner) const
{
    const std::size_t sideCount = sides.size();
    const double reach = CommonPassLimit() * (1.0 - 1e-9) - 1.0;
    if (found.empty() || !(reach > 0.0)) return;
    std::vector<tagBoldPoint> vertices;
    for (const CBoldPolyline* o : m_source)
        for (const CBoldSide* s : o->sides) vertices.push_back(s->start);
    // Without many more crossings than source vertices there is little to
    // leave off, and looking for it would cost more than it saves.
    if (vertices.empty() || found.size() < vertices.size() / 4) return;
    // A vertex in the cell of a point lies within 0.99 of the reach of it.
    const CPointCells cells(vertices, reach * 0.7);
    auto near = [reach](const tagBoldPoint& p, const tagBoldPoint& v) { return Length(p.x - v.x, p.y - v.y) < reach; };
    // Whether each crossing point is deep (-1 not known yet).
    std::vector<signed char> deep(m_crossings.size(), -1);
    auto isDeep = [&](std::size_t x) {
        if (deep[x] < 0) {
            const tagBoldPoint& pt = m_crossings[x]->pt;
            const tagBoldPoint* v = cells.In(pt);
            deep[x] = v != nullptr && near(pt, *v) ? 1 : 0;
        }
        return deep[x] != 0;
    };

    // Each side's crossings in the order they go onto it, a crossing point
    // that comes again kept where it first came.
    struct Entry {
        std::uint32_t crossing;
        std::uint32_t first;  // the entry where this crossing first came to the side
        double r;             // distance from the side's start
        signed char place;    // 0 at an end, 1 well inside, -1 elsewhere
        bool leaveOff;
    };
    if (2 * found.size() >= UINT32_MAX) return;
    std::vector<std::uint32_t> begin(sideCount + 1, 0);
    for (const tagFoundCrossing& f : found) {
        ++begin[f.sideA + 1];
        ++begin[f.sideB + 1];
    }
    for (std::size_t k = 0; k < sideCount; ++k) begin[k + 1] += begin[k];
    std::unique_ptr<Entry[]> entries(new Entry[begin[sideCount]]);
    std::vector<std::uint32_t> fill(begin.begin(), begin.end() - 1);
    std::vector<std::uint32_t> onA(found.size()), onB(found.size());
    auto enter = [&](std::size_t side, std::size_t crossing) {
        const std::uint32_t e = fill[side]++;
        entries[e] = Entry{static_cast<std::uint32_t>(crossing), e, 0.0, 0, false};
        return e;
    };
    for (std::size_t f = 0; f < found.size(); ++f) {
        onA[f] = enter(found[f].sideA, found[f].crossing);
        onB[f] = enter(found[f].sideB, found[f].crossing);
    }
    // The last side that took each crossing point, and where.
    std::vector<std::uint32_t> takenBy(m_crossings.size(), UINT32_MAX), takenAt(m_crossings.size(), 0);

    constexpr double kInside = 1e-3;  // points this far from both ends lie well inside a side
    std::vector<Entry*> inside;
    for (std::size_t k = 0; k < sideCount; ++k) {
        const std::uint32_t lo = begin[k], hi = begin[k + 1];
        if (lo == hi) continue;
        const CBoldSide* side = sides[k];
        const double length = side->GetLength();
        bool orderly = true;
        for (std::uint32_t e = lo; e < hi; ++e) {
            Entry& entry = entries[e];
            if (takenBy[entry.crossing] == k) {
                entry.first = takenAt[entry.crossing];
                continue;
            }
            takenBy[entry.crossing] = static_cast<std::uint32_t>(k);
            takenAt[entry.crossing] = e;
            const tagBoldPoint& pt = m_crossings[entry.crossing]->pt;
            entry.r = Length(pt.x - side->start.x, pt.y - side->start.y);
            if (IsSamePoint(pt, side->start) || IsSamePoint(pt, side->end)) entry.place = 0;
            else entry.place = entry.r >= kInside && entry.r <= length - kInside ? 1 : -1;
            orderly = orderly && entry.place >= 0;
        }
        if (!orderly) continue;
        auto isFirst = [&](std::uint32_t e) { return entries[e].first == e; };
        const tagBoldPoint mid{(side->start.x + side->end.x) / 2.0, (side->start.y + side->end.y) / 2.0};
        const tagBoldPoint* v = cells.In(mid);
        bool buried = v != nullptr && near(side->start, *v) && near(side->end, *v);
        for (std::uint32_t e = lo; e < hi && buried; ++e) buried = near(m_crossings[entries[e].crossing]->pt, *v);
        if (buried) {
            for (std::uint32_t e = lo; e < hi; ++e)
                if (isFirst(e)) entries[e].leaveOff = entries[e].place == 1;
            continue;
        }
        // The crossings well inside, in their order along the side (equal
        // distances in the order they came), between those at its start and
        // those at its end.
        inside.clear();
        bool startDeep = true, endDeep = true, anyAtStart = false, anyAtEnd = false;
        for (std::uint32_t e = lo; e < hi; ++e) {
            Entry& entry = entries[e];
            if (!isFirst(e)) continue;
            if (entry.place == 1) {
                inside.push_back(&entry);
            } else if (IsSamePoint(m_crossings[entry.crossing]->pt, side->start)) {
                anyAtStart = true;
                startDeep = startDeep && isDeep(entry.crossing);
            } else {
                anyAtEnd = true;
                endDeep = endDeep && isDeep(entry.crossing);
            }
        }
        // (The entries lie in the order they came.)
        std::sort(inside.begin(), inside.end(),
                  [](const Entry* a, const Entry* b) { return a->r < b->r || (a->r == b->r && a < b); });
        const std::size_t m = inside.size();
        for (std::size_t i = 0; i < m; ++i) {
            // Both neighbours must be there and be deep.
            const bool prevDeep = i > 0 ? isDeep(inside[i - 1]->crossing) : anyAtStart && startDeep;
            const bool nextDeep = i + 1 < m ? isDeep(inside[i + 1]->crossing) : anyAtEnd && endDeep;
            inside[i]->leaveOff = prevDeep && nextDeep && isDeep(inside[i]->crossing);
        }
    }

    // Both sides must let the crossing go.
    for (std::size_t f = 0; f < found.size(); ++f)
        inner[f] = entries[entries[onA[f]].first].leaveOff && entries[entries[onB[f]].first].leaveOff ? 1 : 0;
}

int CBoldOutline::LinkAllVertexCrossings()
{
    for (CBoldPolyline* o : m_kept) {
        if (o->sides.empty()) continue;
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

bool CBoldOutline::AddPieceSide(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq,
                                bool mayReuse)
{
    if (IsSamePoint(p, q)) return false;
    if (!m_pCurPiece) m_pCurPiece = new CBoldPolyline;
    const bool reuse = mayReuse && IsSamePoint(q, side->end);
    std::unique_ptr<CBoldSide> fresh;
    CBoldSide* s = side;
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
        m_pieces.push_back(m_pCurPiece);
        m_pCurPiece = nullptr;
    });
}

void CBoldOutline::SplitOutline(CBoldPolyline* outline, bool kept)
{
    std::unique_ptr<CBoldPolyline> hold(outline);
    const std::size_t before = m_pieces.size();
    const auto lastBefore = before ? std::prev(m_pieces.end()) : m_pieces.end();
    while (!outline->sides.empty()) {
        if (outline->sides.front()->crossings.IsEmpty()) {
            // Moved over as it is, list node and all.
            if (!m_pCurPiece) m_pCurPiece = new CBoldPolyline;
            m_pCurPiece->sides.splice(m_pCurPiece->sides.end(), outline->sides, outline->sides.begin());
            continue;
        }
        std::unique_ptr<CBoldSide> s(outline->sides.front());
        outline->sides.pop_front();
        // The side object itself goes to the piece that ends where the side
        // ends; when no piece does, it is no longer needed.
        CBoldSide* side = s.get();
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
    if (!ClosePiece()) throw std::bad_alloc();
}

int CBoldOutline::SplitAtCrossings()
{
    if (!m_pCurWorking) return 1;
    CBoldPolyline* outline = m_pCurWorking;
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

// The sides of one source outline as the rejection tests read them: their
// boxes side by side in memory, and the index over them.
struct CBoldOutline::SourceSides {
    std::vector<CBoldSide*> sides;
    std::vector<CBoldBoxTree::Box> boxes;
    CSideIndex index;

    explicit SourceSides(const CBoldPolyline& outline)
        : sides(outline.sides.begin(), outline.sides.end()), boxes(BoxesOf(sides)), index(boxes)
    {
    }
};

void CBoldOutline::BuildSourceIndexes()
{
    DropSourceIndexes();
    m_sourceOutlines.assign(m_source.begin(), m_source.end());
    m_sourceSides.reserve(m_sourceOutlines.size());
    for (const CBoldPolyline* o : m_sourceOutlines) m_sourceSides.push_back(std::make_unique<SourceSides>(*o));
    if (CBoldBoxTree::IsWorthIt(m_sourceOutlines.size()))
        m_pSourceOutlines = std::make_unique<CBoldBoxTree>(m_sourceOutlines);
}

void CBoldOutline::DropSourceIndexes()
{
    m_sourceSides.clear();
    m_sourceOutlines.clear();
    m_pSourceOutlines.reset();
}

namespace {

// The exact tests of a source side p and a piece side q whose boxes lie
// within the distance: crossing, or one coming nearer than `limit` to the
// other's start (with `both`, to its end too).
[[gnu::noinline]] bool IsNearPair(const CBoldSide& p, const CBoldSide& q, double limit, bool both)
{
    tagBoldPoint x;
    if (p.Intersect(q, &x) || p.DistanceTo(q.start) < limit || q.DistanceTo(p.start) < limit) return true;
    return both && (p.DistanceTo(q.end) < limit || q.DistanceTo(p.end) < limit);
}

// Whether some side of `piece` comes nearer than `limit` to one of the source
// sides (crossing it, or by the distance tests); `both` adds the tests from
// the end points. The answer does not depend on the order of the tests.
template <class Source>
bool IsNearSides(const CBoldPolyline& piece, const Source& src, double d, double limit, bool both,
                 std::vector<int>& scratch)
{
    // The source side's IsBoxWithin, on its stored box: a gap beyond d (and
    // not within the tolerance of d) on either axis.
    auto beyond = [d](double gap) { return gap > d && !IsNearZero(gap - d); };
    const CBoldBoxTree::Box* boxes = src.boxes.data();
    for (const CBoldSide* q : piece.sides) {
        const CBoldBoxTree::Box qbox{q->minx, q->miny, q->maxx, q->maxy};
        auto near = [&](std::size_t k) {
            const CBoldBoxTree::Box& box = boxes[k];
            if (beyond(qbox.minx - box.maxx) || beyond(box.minx - qbox.maxx) || beyond(qbox.miny - box.maxy) ||
                beyond(box.miny - qbox.maxy))
                return false;
            return IsNearPair(*src.sides[k], *q, limit, both);
        };
        if (src.index.Visit(qbox, d + kBoxMargin, 0, scratch, near, true)) return true;
    }
    return false;
}

}  // namespace

int CBoldOutline::IsPieceNearSource(const CBoldPolyline* piece) const
{
    if (!m_pCurSource) return 0;
    const double d = m_dDistance, limit = 0.999 * m_dDistance;
    if (m_nCurSource >= 0 && m_nCurSource < static_cast<int>(m_sourceSides.size()))
        return IsNearSides(*piece, *m_sourceSides[static_cast<std::size_t>(m_nCurSource)], d, limit, false, m_scratch);
    return IsNearSides(*piece, SourceSides(*m_pCurSource), d, limit, false, m_scratch) ? 1 : 0;
}

int CBoldOutline::IsPieceNearAnySource(const CBoldPolyline* piece) const
{
    const double d = m_dDistance, limit = CommonPassLimit();
    if (m_sourceSides.size() == m_source.size() && m_pSourceOutlines) {
        // Only the source outlines whose boxes come near the piece's can say
        // yes; which of them says it first does not matter.
        std::vector<int>& near = m_scratchOutlines;
        m_pSourceOutlines->Query(piece->minx, piece->miny, piece->maxx, piece->maxy, d + kBoxMargin, near);
        for (int k : near) {
            const std::size_t index = static_cast<std::size_t>(k);
            if (!m_sourceOutlines[index]->IsBoxWithin(*piece, d)) continue;
            if (IsNearSides(*piece, *m_sourceSides[index], d, limit, true, m_scratch)) return 1;
        }
        return 0;
    }
    const bool indexed = m_sourceSides.size() == m_source.size();
    std::size_t index = 0;
    for (auto it = m_source.begin(); it != m_source.end(); ++it, ++index) {
        const CBoldPolyline* o = *it;
        if (!o->IsBoxWithin(*piece, d)) continue;
        const bool near = indexed ? IsNearSides(*piece, *m_sourceSides[index], d, limit, true, m_scratch)
                                  : IsNearSides(*piece, SourceSides(*o), d, limit, true, m_scratch);
        if (near) return 1;
    }
    return 0;
}

namespace {
void CopyRejectedToCrossings(const CBoldXpList& crossings)
{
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
// Pieces do not change while they wait, so the order in which they are
// chosen as start pieces is known when the assembly begins.
struct CBoldOutline::PieceIndex {
    std::vector<CBoldPolyList::iterator> where;  // by list order
    std::vector<char> gone;
    std::vector<std::pair<const CBoldPolyline*, std::size_t>> byAddress;
    // Non-rejected pieces, most sides first, then by list order.
    std::vector<std::size_t> ranking;
    std::size_t next = 0;

    explicit PieceIndex(CBoldPolyList& pieces)
    {
        where.reserve(pieces.size());
        byAddress.reserve(pieces.size());
        for (auto it = pieces.begin(); it != pieces.end(); ++it) {
            byAddress.emplace_back(*it, where.size());
            if (!(*it)->rejected) ranking.push_back(where.size());
            where.push_back(it);
        }
        gone.assign(where.size(), 0);
        std::sort(byAddress.begin(), byAddress.end());
        std::stable_sort(ranking.begin(), ranking.end(), [&](std::size_t a, std::size_t b) {
            return (*where[a])->sides.size() > (*where[b])->sides.size();
        });
    }
    CBoldPolyline* Best()
    {
        while (next < ranking.size() && gone[ranking[next]]) ++next;
        return next < ranking.size() ? *where[ranking[next]] : nullptr;
    }
    // The list order of a waiting piece, or the number of pieces.
    std::size_t Find(const CBoldPolyline* piece) const
    {
        const auto it = std::lower_bound(byAddress.begin(), byAddress.end(),
                                         std::pair<const CBoldPolyline*, std::size_t>(piece, 0));
        if (it == byAddress.end() || it->first != piece || gone[it->second]) return where.size();
        return it->second;
    }
    bool Remove(CBoldPolyList& pieces, const CBoldPolyline* piece)
    {
        const std::size_t order = Find(piece);
        if (order == where.size()) return false;
        pieces.erase(where[order]);
        gone[order] = 1;
        return true;
    }
};

bool CBoldOutline::TakeWaitingPiece(CBoldPolyline* piece)
{
    if (m_pPieceIndex) return m_pPieceIndex->Remove(m_pieces, piece);
    const auto it = std::find(m_pieces.begin(), m_pieces.end(), piece);
    if (it == m_pieces.end()) return false;
    m_pieces.erase(it);
    return true;
}

bool CBoldOutline::HasPieceNotRejected()
{
    if (m_pPieceIndex) return m_pPieceIndex->Best() != nullptr;
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const CBoldPolyline* p) { return !p->rejected; });
}

CBoldPolyline* CBoldOutline::TakeStartPiece()
{
    if (m_pieces.empty()) return nullptr;
    if (m_pPieceIndex) {
        CBoldPolyline* piece = m_pPieceIndex->Best();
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
        // The sides move over (the piece is left without any).
        const auto added = piece->sides.begin();
        m_pCurOutline->sides.splice(m_pCurOutline->sides.end(), piece->sides);
        // The same box as recomputing it over every side, without doing so.
        m_pCurOutline->ExtendBox(added, m_pCurOutline->sides.end());
    });
}

CBoldPolyline* CBoldOutline::NextPieceAtCrossing(CBoldPolyline* piece)
{
    if (!piece || piece->sides.empty()) return nullptr;
    return NextPieceFrom(piece, piece->sides.back());
}

CBoldPolyline* CBoldOutline::NextPieceFrom(CBoldPolyline* piece, const CBoldSide* s)
{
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
        // A few pieces are quicker to look through than to index.
        if (m_pieces.size() > 16) m_pPieceIndex = std::make_unique<PieceIndex>(m_pieces);
        // Every piece that is not rejected starts an outline or joins one
        // before any rejected piece starts one, and a walk from a rejected
        // piece only takes rejected pieces into an outline that is dropped:
        // once no piece is left that the source did not reject, the rest is
        // left waiting for the end of the pass.
        while (!m_pieces.empty() && HasPieceNotRejected()) {
            CBoldPolyline* p = TakeStartPiece();
            std::unique_ptr<CBoldPolyline> hold(p);
            const CBoldSide* head = p->sides.front();
            if (!head->crossings.IsEmpty()) {
                head->crossings[0]->MarkUsed(p);
                const CBoldSide* tail = p->sides.back();
                if (!tail->crossings.IsEmpty()) tail->crossings[tail->crossings.GetUpperBound()]->MarkUsed(p);
            }
            // The walk goes on from the piece's last side, which has moved
            // to the outline by then.
            const CBoldSide* last = p->sides.back();
            if (!AppendToOutline(p)) throw std::bad_alloc();
            for (;;) {
                CBoldPolyline* next = m_pCurOutline->IsClosedLoop() ? nullptr : NextPieceFrom(p, last);
                p->sides.clear();  // they belong to the outline now
                hold.reset();
                // A piece that has left the list (taken before) ends the walk.
                if (!next || !TakeWaitingPiece(next)) break;
                hold.reset(next);
                p = next;
                last = p->sides.back();
                if (!AppendToOutline(p)) throw std::bad_alloc();
            }
            m_outlines.push_back(m_pCurOutline);
            m_pCurOutline = nullptr;
        }
    });
    m_pPieceIndex.reset();
    return ok;
}

// --- selection of the outlines ----------------------------------------------

int CBoldOutline::IsPerimeterTooShort(const CBoldPolyline* outline) const
{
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
    // Only open outlines take part. An outline further down the list does
    // not change before the walk reaches it (only the outline being joined
    // onto grows), so which outlines are open is known at the start.
    std::vector<CBoldPolyList::iterator> open;
    for (auto it = m_outlines.begin(); it != m_outlines.end(); ++it)
        if (!(*it)->sides.empty() && !(*it)->IsClosedLoop()) open.push_back(it);
    if (open.size() < 2) return 1;
    std::vector<char> joined(open.size(), 0);
    for (std::size_t a = 0; a < open.size(); ++a) {
        if (joined[a]) continue;
        CBoldPolyline* A = *open[a];
        for (std::size_t b = a + 1; b < open.size(); ++b) {
            if (joined[b]) continue;
            CBoldPolyline* B = *open[b];
            if (IsSamePoint(A->sides.back()->end, B->sides.front()->start)) {
                A->sides.splice(A->sides.end(), B->sides);
            } else if (IsSamePoint(A->sides.front()->start, B->sides.back()->end)) {
                A->sides.splice(A->sides.begin(), B->sides);
            } else {
                continue;
            }
            delete B;
            m_outlines.erase(open[b]);
            joined[b] = 1;
        }
    }
    return 1;
}

// The outlines kept by earlier passes do not change until the common pass:
// their boxes are up to date and their sides hold no crossings, so each pass
// only has to look at what it added itself.
CBoldPolyList::iterator CBoldOutline::FreshKept()
{
    m_nFreshKept = std::min(m_nFreshKept, m_kept.size());
    return std::prev(m_kept.end(), static_cast<std::ptrdiff_t>(m_nFreshKept));
}

int CBoldOutline::KeepOutlines()
{
    m_nFreshKept += m_outlines.size();
    m_kept.splice(m_kept.end(), m_outlines);
    for (auto it = FreshKept(); it != m_kept.end(); ++it) {
        CBoldPolyline* o = *it;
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
    for (auto it = FreshKept(); it != m_kept.end(); ++it)
        for (CBoldSide* s : (*it)->sides) s->crossings.RemoveAll();
    m_nFreshKept = 0;
}

namespace {

// The start points of the outlines still to be ordered, in a tree of halves
// (split by the middle along the wider side, down to a few points a leaf),
// so that the nearest one is found by looking around the last one instead
// of at every outline, however the starts lie. The nearest is the one of
// smallest distance, computed as the plain search computes it, and among
// equal distances the one first in list order (the smallest index).
class CNearestStarts {
public:
    explicit CNearestStarts(const std::vector<tagBoldPoint>& points)
        : m_points(points), m_taken(points.size(), 0), m_leafOf(points.size(), 0)
    {
        m_order.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) m_order[i] = i;
        m_nodes.reserve(points.size() / (kLeafSize / 2) + 1);
        if (!points.empty()) Build(0, points.size(), -1);
    }

    void Take(std::size_t i)
    {
        m_taken[i] = 1;
        for (int n = m_leafOf[i]; n >= 0; n = m_nodes[static_cast<std::size_t>(n)].parent)
            --m_nodes[static_cast<std::size_t>(n)].left;
    }

    // The nearest remaining start; the size of the set when none remains.
    std::size_t Nearest(const tagBoldPoint& from) const
    {
        Search search{from, m_points.size(), 0.0};
        if (!m_nodes.empty()) Visit(0, search);
        return search.best;
    }

private:
    static constexpr std::size_t kLeafSize = 8;

    // The points m_order[first .. first + count) lie in the box; `left` of
    // them are not taken. An inner node's first child follows it, the second
    // is `second`.
    struct Node {
        double minx, miny, maxx, maxy;
        std::size_t first, count;
        int second, parent;
        std::size_t left;
    };
    struct Search {
        const tagBoldPoint& from;
        std::size_t best;
        double bestDist;
    };

    int Build(std::size_t first, std::size_t count, int parent)
    {
        const int index = static_cast<int>(m_nodes.size());
        Node node{m_points[m_order[first]].x, m_points[m_order[first]].y, m_points[m_order[first]].x,
                  m_points[m_order[first]].y, first, count, -1, parent, count};
        for (std::size_t k = first; k < first + count; ++k) {
            const tagBoldPoint& p = m_points[m_order[k]];
            node.minx = std::min(node.minx, p.x);
            node.miny = std::min(node.miny, p.y);
            node.maxx = std::max(node.maxx, p.x);
            node.maxy = std::max(node.maxy, p.y);
        }
        m_nodes.push_back(node);
        if (count <= kLeafSize) {
            for (std::size_t k = first; k < first + count; ++k) m_leafOf[m_order[k]] = index;
            return index;
        }
        const bool alongX = node.maxx - node.minx >= node.maxy - node.miny;
        const auto begin = m_order.begin() + static_cast<std::ptrdiff_t>(first);
        const std::size_t half = count / 2;
        std::nth_element(begin, begin + static_cast<std::ptrdiff_t>(half), begin + static_cast<std::ptrdiff_t>(count),
                         [&](std::size_t a, std::size_t b) {
                             const double ka = alongX ? m_points[a].x : m_points[a].y;
                             const double kb = alongX ? m_points[b].x : m_points[b].y;
                             return ka < kb || (ka == kb && a < b);
                         });
        Build(first, half, index);
        const int second = Build(first + half, count - half, index);
        m_nodes[static_cast<std::size_t>(index)].second = second;
        return index;
    }

    // No start in the node lies nearer than this: the gaps to its box are
    // never larger than those to a point in it, and the distance grows with
    // them as it is computed, so a node further than the best cannot hold a
    // start as near (one as near may still win by its smaller index).
    static double LeastDistance(const Node& node, const tagBoldPoint& from)
    {
        double dx = 0.0, dy = 0.0;
        if (node.minx - from.x > 0.0) dx = node.minx - from.x;
        else if (from.x - node.maxx > 0.0) dx = from.x - node.maxx;
        if (node.miny - from.y > 0.0) dy = node.miny - from.y;
        else if (from.y - node.maxy > 0.0) dy = from.y - node.maxy;
        return Length(dx, dy);
    }

    void Visit(int index, Search& search) const
    {
        const Node& node = m_nodes[static_cast<std::size_t>(index)];
        if (node.left == 0) return;
        if (search.best != m_points.size() && LeastDistance(node, search.from) > search.bestDist) return;
        if (node.second < 0) {
            for (std::size_t k = node.first; k < node.first + node.count; ++k) {
                const std::size_t i = m_order[k];
                if (m_taken[i]) continue;
                const tagBoldPoint& p = m_points[i];
                const double dist = Length(p.x - search.from.x, p.y - search.from.y);
                if (search.best == m_points.size() || dist < search.bestDist ||
                    (dist == search.bestDist && i < search.best)) {
                    search.best = i;
                    search.bestDist = dist;
                }
            }
            return;
        }
        // The nearer half first, so that the other is mostly passed over.
        int first = index + 1, second = node.second;
        if (LeastDistance(m_nodes[static_cast<std::size_t>(second)], search.from) <
            LeastDistance(m_nodes[static_cast<std::size_t>(first)], search.from))
            std::swap(first, second);
        Visit(first, search);
        Visit(second, search);
    }

    const std::vector<tagBoldPoint>& m_points;
    std::vector<char> m_taken;
    std::vector<int> m_leafOf;
    std::vector<std::size_t> m_order;
    std::vector<Node> m_nodes;
};

}  // namespace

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
    if (chosen == rest.end()) return 1;

    std::vector<CBoldPolyList::iterator> where;
    std::vector<tagBoldPoint> starts;
    bool finite = true;
    for (auto it = rest.begin(); it != rest.end(); ++it) {
        where.push_back(it);
        starts.push_back(startOf(*it));
        finite = finite && std::isfinite(starts.back().x) && std::isfinite(starts.back().y);
    }
    std::size_t index = static_cast<std::size_t>(std::distance(rest.begin(), chosen));
    if (!finite || starts.size() < 16) {
        // Few outlines (or starts no cell can hold): look at each in turn.
        while (chosen != rest.end()) {
            const tagBoldPoint from = startOf(*chosen);
            m_outlines.splice(m_outlines.end(), rest, chosen);
            chosen = rest.end();
            double nearest = 0.0;
            for (auto it = rest.begin(); it != rest.end(); ++it) {
                const tagBoldPoint p = startOf(*it);
                const double dist = Length(p.x - from.x, p.y - from.y);
                if (chosen == rest.end() || dist < nearest) {
                    chosen = it;
                    nearest = dist;
                }
            }
        }
        return 1;
    }
    CNearestStarts nearest(starts);
    while (index < starts.size()) {
        m_outlines.splice(m_outlines.end(), rest, where[index]);
        nearest.Take(index);
        index = nearest.Nearest(starts[index]);
    }
    return 1;
}

// --- the result ---------------------------------------------------------------

int CBoldOutline::WriteOutline(const CBoldPolyline& outline, CPolyPolyline& output)
{
    if (outline.sides.empty()) return 1;
    auto pl = std::make_unique<CPolyline>();
    pl->Vector().reserve(outline.sides.size() + 1);
    auto add = [&](const tagBoldPoint& p) { pl->Add(CPoint(RoundToInt(p.x), RoundToInt(p.y))); };
    add(outline.sides.front()->start);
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
    DropSourceIndexes();
    m_nCurSource = -1;
}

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
        if (!m_nOriented) {
            OrientSource();
            m_nOriented = 1;
        }
        // Each source outline gets its working copy when its turn comes
        // (the same copy as making them all first), so that the memory of
        // one pass serves the next.
        const std::size_t n = m_source.size();
        BuildSourceIndexes();
        m_nCurSource = -1;
        for (auto src = m_source.begin(); src != m_source.end(); ++src) {
            m_pCurSource = *src;
            ++m_nCurSource;
            if (!CopyWorkingOutline(*m_pCurSource)) return Fail();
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
            CBoldSideList& sides = m_pCurWorking->sides;
            LinkVertexCrossing(sides.back(), sides.front());
            for (auto it = sides.begin(); std::next(it) != sides.end(); ++it) LinkVertexCrossing(*it, *std::next(it));
            if (!SplitAtCrossings() || !MarkPiecesNearSource() || !AssembleOutlines()) return Fail();
            DropRejectedOutlines();
            JoinOpenOutlines();
            if (n < 2) break;
            KeepOutlines();
            ResetPass();
        }
        m_pCurSource = nullptr;
        m_nCurSource = -1;
        if (n < 2) {
            if (!WriteResult()) return Fail();
            DropSourceIndexes();
            return 1;
        }
        if (!FindMutualCrossings()) return Fail();
        LinkAllVertexCrossings();
        if (!SplitAllAtCrossings()) return Fail();
        MarkPiecesNearAnySource();
        if (!AssembleOutlines()) return Fail();
        DropRejectedOutlines();
        JoinOpenOutlines();
        OrderOutlines();
        if (!WriteResult()) return Fail();
        DropSourceIndexes();
        m_nSucceeded = 1;
        return 1;
    } catch (const std::bad_alloc&) {
        return Fail();
    } catch (const CMemoryException&) {
        return Fail();
    }
}
