/*
 * Builds, measures and reverses chains of sides, and deletes the sides and outlines that the lists
 * own. Adding sides and refreshing the box are separate steps, so a caller appends copies first
 * and then updates or extends the box. The orientation test and the box distance test read that
 * stored box and need it current.
 */
#include "BoldPolyline.h"

#include <algorithm>
#include <iterator>
#include <vector>

IMPLEMENT_DYNAMIC(CBoldPolyline, CObject)

void CBoldPolyline::DeleteSides()
{
    for (CBoldSide* s : sides) delete s;
    sides.clear();
}

void CBoldPolyline::UpdateBox()
{
    // The inverted start values lose to any real side, so the first side sets all four limits.
    minx = miny = 1e30;
    maxx = maxy = -1e30;
    ExtendBox(sides.begin(), sides.end());
}

void CBoldPolyline::ExtendBox(CBoldSideList::const_iterator from, CBoldSideList::const_iterator to)
{
    for (; from != to; ++from) {
        const CBoldSide* s = *from;
        minx = std::min(minx, s->minx);
        miny = std::min(miny, s->miny);
        maxx = std::max(maxx, s->maxx);
        maxy = std::max(maxy, s->maxy);
    }
}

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
    // Until the list holds the pointer nothing else owns the copy, so a failed node allocation
    // must delete it here.
    try {
        sides.push_back(copy);
    } catch (...) {
        delete copy;
        throw;
    }
    return 1;
}

void CBoldPolyline::Reverse()
{
    sides.reverse();
    for (CBoldSide* s : sides) {
        std::swap(s->start, s->end);
        s->UpdateLine();
    }
}

int CBoldPolyline::IsPositivelyOriented() const
{
    if (sides.empty()) return 1;
    const std::vector<const CBoldSide*> v(sides.begin(), sides.end());
    const int n = static_cast<int>(v.size());
    int q = -1;
    for (int i = 0; i < n; ++i) {
        // Exact comparison works only while minx matches the sides; with a stale box q can stay
        // -1, which yields 1.
        if (v[i]->start.x == minx && (q < 0 || v[i]->start.y > v[q]->start.y)) q = i;
    }
    if (q < 0) return 1;
    const tagBoldPoint& Q = v[q]->start;
    int d = (q + 1) % n;
    int e = (q + n - 1) % n;
    for (int step = 0; step < n; ++step) {
        const tagBoldPoint& D = v[d]->start;
        const tagBoldPoint& E = v[e]->start;
        // Turn at Q: for (0,0), (10,0), (10,10), (0,10), Q is (0,10), D (0,0), E (10,10), and f is
        // 100, so positive.
        const double f = (Q.y - D.y) * (E.x - D.x) - (E.y - D.y) * (Q.x - D.x);
        if (f > 0.0) return 1;
        if (f < 0.0) return 0;
        // Collinear points give zero, so both neighbours move one vertex further out.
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
    return !sides.empty() && IsSamePoint(sides.front()->start, sides.back()->end);
}

bool CBoldPolyline::IsBoxWithin(const CBoldPolyline& other, double d) const
{
    // Gaps are tested per axis: boxes 3 apart in x and 4 in y pass for d = 4, though 5 apart
    // diagonally.
    return !(other.minx - maxx > d || minx - other.maxx > d || other.miny - maxy > d || miny - other.maxy > d);
}

void CBoldPolyList::DeleteAll()
{
    for (CBoldPolyline* p : *this) delete p;
    clear();
}
