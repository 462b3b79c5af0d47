#include "TourOptimizer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

#include "platform/MathUtil.h"

namespace {

// The start of the process's monotonic clock, taken during static
// initialisation.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

TourHooks& Hooks()
{
    static TourHooks hooks;
    return hooks;
}

std::int64_t Now()
{
    const TourHooks& h = Hooks();
    return h.clock ? h.clock() : ProcessMilliseconds();
}

std::ostream& Out()
{
    const TourHooks& h = Hooks();
    return h.out ? *h.out : std::cout;
}

// rand() % m on the non-negative result.
int RandMod(int m) { return CrtRand() % m; }

int Dist(const std::vector<tagTourNode>& nodes, int u, int v)
{
    return TourDistance(nodes[static_cast<std::size_t>(u)], nodes[static_cast<std::size_t>(v)]);
}

bool IsPermutation(const std::vector<int>& order, int n)
{
    if (static_cast<int>(order.size()) != n) return false;
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    for (int v : order) {
        if (v < 0 || v >= n || seen[static_cast<std::size_t>(v)]) return false;
        seen[static_cast<std::size_t>(v)] = 1;
    }
    return true;
}

// The state of one run.
class CTourRun {
public:
    explicit CTourRun(const std::vector<tagTourNode>& nodes)
        : m_nodes(nodes), m_n(static_cast<int>(nodes.size()))
    {
    }

    std::vector<int> Solve();

private:
    void EvaluatePopulation();
    void NextGeneration(bool stalled);
    void BreedOne(int k, const tagTour& a, const tagTour& b, bool stalled);
    std::vector<int> BreedChild(const std::vector<int>& a, const std::vector<int>& b, int c, bool mutate);
    void KeyOrder(tagTour& t) const { t.order = m_keyOrder; }

    const std::vector<tagTourNode>& m_nodes;
    int m_n;
    int m_start = 0;
    int m_end = 0;
    std::vector<int> m_keyOrder;
    std::vector<tagTour> m_pop;
    std::vector<tagTour> m_next;
};

std::vector<int> CTourRun::Solve()
{
    // Reseeding makes equal pages give equal orders. The random population
    // is drawn even for the small cases, so the generator ends in the same
    // state whatever N is.
    CrtSrand(0);
    m_pop.assign(kTourPopulation, tagTour{});
    for (tagTour& t : m_pop) {
        t.order.resize(static_cast<std::size_t>(m_n));
        for (int i = 0; i < m_n; ++i) t.order[static_cast<std::size_t>(i)] = RandMod(m_n);
    }
    m_next.assign(kTourPopulation, tagTour{std::vector<int>(static_cast<std::size_t>(m_n), 0), 0});

    std::vector<int> small;
    if (SolveSmallTour(m_n, m_nodes, small)) return small;

    // The time limit counts from here.
    const std::int64_t t0 = Now();
    m_start = FindStartNode(m_nodes);
    m_end = FindEndNode(m_nodes);

    // The key order is the same every time a tour is reset to it.
    tagTour keyTour;
    ResetToKeyOrder(keyTour, m_nodes);
    m_keyOrder = keyTour.order;
    m_pop[0].order = m_keyOrder;
    int bestCost = TourCost(m_pop[0], m_nodes, m_start, m_end);

    // One progress line per generation. The limits are checked on even
    // generations only; a second stall ends the search (the flag is never
    // cleared).
    bool stalled = false;
    std::ostream& out = Out();
    for (int g = 1;; ++g) {
        EvaluatePopulation();
        char line[64];
        std::snprintf(line, sizeof line, "%3d: cost%4d\n", g, m_pop[0].cost);
        out << line;
        if (g % 2 == 0) {
            if (Now() - t0 > kTourTimeLimitMs) break;
            if (bestCost > m_pop[0].cost) {
                bestCost = m_pop[0].cost;
            } else {
                TourSteps::ImproveTourTwoOpt(m_pop[0], m_nodes, m_end);
                if (!(m_pop[0].cost < bestCost)) {
                    if (stalled) break;
                    stalled = true;
                }
            }
        }
        NextGeneration(stalled);
    }
    out << '\n';
    out.flush();

    // Tour 0 is always the key order or a tour rated below INT_MAX, and both
    // are permutations; the repair only guards the promise to the caller.
    std::vector<int> result = m_pop[0].order;
    if (!IsPermutation(result, m_n)) result = RepairTour(result, m_n);
    return result;
}

void CTourRun::EvaluatePopulation()
{
    for (tagTour& t : m_pop) TourCost(t, m_nodes, m_start, m_end);
    std::stable_sort(m_pop.begin(), m_pop.end(), [](const tagTour& a, const tagTour& b) { return a.cost < b.cost; });
}

void CTourRun::NextGeneration(bool stalled)
{
    // The best tour survives unchanged.
    m_next[0].order = m_pop[0].order;
    m_next[0].cost = m_pop[0].cost;
    // Slot k breeds from (tour m, tour t), m = t-1 down to 0: the better
    // tours take part most often.
    int k = 1;
    for (int t = 1; k < kTourPopulation; ++t) {
        for (int m = t - 1; m >= 0 && k < kTourPopulation; --m, ++k) {
            BreedOne(k, m_pop[static_cast<std::size_t>(m)], m_pop[static_cast<std::size_t>(t)], stalled);
        }
    }
    // The costs left in the buffer are recomputed before any use.
    std::swap(m_pop, m_next);
    // Occasional resets and swaps keep the population from settling.
    for (int s = 1; s < kTourPopulation; ++s) {
        if (RandMod(50) != 0) continue;
        int a = RandMod(m_n);
        int b = (CrtRand() + a) % m_n;
        tagTour& t = m_pop[static_cast<std::size_t>(s)];
        if (RandMod(3) == 0) {
            KeyOrder(t);
        } else {
            std::swap(t.order[static_cast<std::size_t>(a)], t.order[static_cast<std::size_t>(b)]);
        }
    }
}

void CTourRun::BreedOne(int k, const tagTour& a, const tagTour& b, bool stalled)
{
    // The slot's cost stays as it was: the next evaluation recomputes it.
    int c = RandMod(m_n);
    m_next[static_cast<std::size_t>(k)].order = BreedChild(a.order, b.order, c, stalled);
}

std::vector<int> CTourRun::BreedChild(const std::vector<int>& a, const std::vector<int>& b, int c, bool mutate)
{
    std::vector<int> tmp(static_cast<std::size_t>(m_n), 0);
    if (mutate) {
        TourSteps::MutateTour(tmp, b, a, m_nodes);
    } else {
        TourSteps::CrossoverTours(tmp, b, a, c, m_n, m_start, m_end);
    }
    if (RandMod(5) == 0) return RepairTour(tmp, m_n);
    return tmp;
}

}  // namespace

TourHooks SetTourHooks(TourHooks hooks)
{
    TourHooks previous = std::move(Hooks());
    Hooks() = std::move(hooks);
    return previous;
}

std::int64_t ProcessMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_processStart)
        .count();
}

int TourDistanceOf(std::uint64_t absDx, std::uint64_t absDy)
{
    // Each difference is below 2^32, so each square fits in 64 unsigned bits.
    const double d = std::sqrt(4.0 * static_cast<double>(absDy * absDy) + 0.15 * static_cast<double>(absDx * absDx));
    return d >= 2147483647.0 ? INT_MAX : static_cast<int>(d);
}

int TourDistance(const tagTourNode& a, const tagTourNode& b)
{
    const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    return TourDistanceOf(static_cast<std::uint64_t>(dx < 0 ? -dx : dx), static_cast<std::uint64_t>(dy < 0 ? -dy : dy));
}

bool CompareNodeKey(const tagTourNode& a, const tagTourNode& b)
{
    return a.key != 0 && (b.key == 0 || a.key < b.key);
}

int FindStartNode(const std::vector<tagTourNode>& nodes)
{
    if (nodes.empty()) return -1;
    int cur = 0;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        if (CompareNodeKey(nodes[static_cast<std::size_t>(i)], nodes[static_cast<std::size_t>(cur)])) cur = i;
    }
    return cur;
}

int FindEndNode(const std::vector<tagTourNode>& nodes)
{
    if (nodes.empty()) return -1;
    int cur = 0;
    for (int i = 1; i < static_cast<int>(nodes.size()); ++i) {
        if (CompareNodeKey(nodes[static_cast<std::size_t>(cur)], nodes[static_cast<std::size_t>(i)])) cur = i;
    }
    return cur;
}

bool SolveSmallTour(int n, const std::vector<tagTourNode>& nodes, std::vector<int>& order)
{
    if (n > 3 || n < 1) return false;
    if (n == 1) {
        order = {0};
    } else if (n == 2) {
        int m = CompareNodeKey(nodes[1], nodes[0]) ? 1 : 0;
        order = {m, m == 0 ? 1 : 0};
    } else {
        int a = FindStartNode(nodes);
        int b = FindEndNode(nodes);
        if (a == b) {
            order = {0, 1, 2};
        } else {
            order = {a, 3 - a - b, b};
        }
    }
    return true;
}

int TourCost(tagTour& tour, const std::vector<tagTourNode>& nodes, int start, int end)
{
    const std::vector<int>& order = tour.order;
    const int len = static_cast<int>(order.size());
    const int n = static_cast<int>(nodes.size());
    if (len == 0 || order[0] != start) return tour.cost = INT_MAX;
    // Every position value 0 ... len-1 must occur in the order.
    std::vector<char> present(static_cast<std::size_t>(len), 0);
    for (int v : order) {
        if (v >= 0 && v < len) present[static_cast<std::size_t>(v)] = 1;
    }
    for (char p : present) {
        if (!p) return tour.cost = INT_MAX;
    }
    // A permutation of 0 ... len-1 with len > n would name absent nodes.
    if (len > n) return tour.cost = INT_MAX;
    std::int64_t cost = nodes[static_cast<std::size_t>(order[0])].key;
    for (int p = 0; p < len; ++p) {
        int next = p + 1 < len ? order[static_cast<std::size_t>(p + 1)] : 0;
        cost += Dist(nodes, order[static_cast<std::size_t>(p)], next);
        if (cost >= INT_MAX) return tour.cost = INT_MAX;
    }
    if (n > 0 && len >= n && order[static_cast<std::size_t>(n - 1)] != end) cost += kTourEndPenalty;
    return tour.cost = ClampToInt32(cost);
}

void ResetToKeyOrder(tagTour& tour, const std::vector<tagTourNode>& nodes)
{
    std::vector<int> order(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) order[i] = nodes[i].index;
    std::stable_sort(order.begin(), order.end(), [&nodes](int a, int b) {
        return nodes[static_cast<std::size_t>(a)].key < nodes[static_cast<std::size_t>(b)].key;
    });
    tour.order = std::move(order);
}

std::vector<int> RepairTour(const std::vector<int>& src, int n)
{
    if (n <= 0) return {};
    std::vector<int> out(static_cast<std::size_t>(n), 0);
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    int next = 0;
    int limit = std::min(n, static_cast<int>(src.size()));
    for (int i = 0; i < limit; ++i) {
        int v = src[static_cast<std::size_t>(i)];
        if (v < 0 || v >= n || seen[static_cast<std::size_t>(v)]) continue;
        seen[static_cast<std::size_t>(v)] = 1;
        out[static_cast<std::size_t>(next++)] = v;
    }
    // A zero tail still stands for value 0.
    bool zeroInOut = seen[0] || next < n;
    for (int v = 0; v < n && next < n; ++v) {
        bool occurs = v == 0 ? zeroInOut : seen[static_cast<std::size_t>(v)] != 0;
        if (occurs) continue;
        seen[static_cast<std::size_t>(v)] = 1;
        out[static_cast<std::size_t>(next++)] = v;
    }
    return out;
}

namespace TourSteps {

namespace {

// The cost ReverseSegmentGain would give for (a, b), without changing the tour.
// Sets apply when the order changes.
int ReverseCost(const tagTour& tour, const std::vector<tagTourNode>& nodes, int a, int b, int end, bool& apply)
{
    apply = false;
    const std::vector<int>& order = tour.order;
    const int len = static_cast<int>(order.size());
    int i = std::min(a, b);
    int j = std::max(a, b);
    if (i + 1 >= j || tour.cost == INT_MAX || len == 0 || j >= len) return tour.cost;
    int p = order[static_cast<std::size_t>(i % len)];
    int q = order[static_cast<std::size_t>(i + 1)];
    int r = order[static_cast<std::size_t>(j)];
    int s = order[static_cast<std::size_t>((j + 1) % len)];
    std::int64_t oldLen = static_cast<std::int64_t>(Dist(nodes, q, p)) + Dist(nodes, r, s);
    std::int64_t newLen = static_cast<std::int64_t>(Dist(nodes, q, s)) + Dist(nodes, r, p);
    if (oldLen <= newLen) return tour.cost;
    apply = true;
    std::int64_t cost = static_cast<std::int64_t>(tour.cost) + newLen - oldLen;
    // The last entry after reversing positions i+1 ... j.
    int last = j == len - 1 ? q : order[static_cast<std::size_t>(len - 1)];
    if (last != end) cost += kTourEndPenalty;
    return ClampToInt32(cost);
}

void Reverse(tagTour& tour, int a, int b)
{
    int i = std::min(a, b);
    int j = std::max(a, b);
    std::reverse(tour.order.begin() + i + 1, tour.order.begin() + j + 1);
}

// Bounds over ranges of a tour's edges, so that the 2-opt step can pass over
// the ranges where no reversal can shorten the tour and still meet the first
// shortening reversal where the plain scan meets it.
//
// Reversing positions a+1 ... i trades the edges (P, Q) at a and (R, S) at i
// for (Q, S) and (R, P). It is taken only when the gain d(Q,P) + d(R,S) -
// d(Q,S) - d(R,P) exceeds the end penalty the reversal adds. When the edges of
// a range have their end points in a box B and E is their longest, the gain is
// at most d(Q,P) + E - dmin(Q,B) - dmin(P,B), dmin being the distance formula
// on the gaps between the node and the box. The formula grows with each
// difference, so dmin never exceeds the distance to any node in the box, in
// the same integers and without rounding slack. A range whose bound does not
// exceed the penalty is passed over.
class CTwoOptIndex {
public:
    CTwoOptIndex(const std::vector<tagTourNode>& nodes, const std::vector<int>& order)
        : m_nodes(nodes), m_order(order), m_edges(static_cast<int>(order.size()) - 1)
    {
        while (m_leaves < m_edges) m_leaves *= 2;
        m_tree.assign(static_cast<std::size_t>(2 * m_leaves), Range{});
        Update(0, m_edges - 1);
    }

    // Edges lo ... hi (edge i joins positions i and i+1) have changed.
    void Update(int lo, int hi)
    {
        lo = std::max(lo, 0);
        hi = std::min(hi, m_edges - 1);
        if (lo > hi) return;
        for (int i = lo; i <= hi; ++i) {
            const tagTourNode& u = Node(i);
            const tagTourNode& v = Node(i + 1);
            Range& r = m_tree[static_cast<std::size_t>(m_leaves + i)];
            r.minx = std::min(u.x, v.x);
            r.maxx = std::max(u.x, v.x);
            r.miny = std::min(u.y, v.y);
            r.maxy = std::max(u.y, v.y);
            r.longest = TourDistance(u, v);
        }
        for (int l = (m_leaves + lo) / 2, h = (m_leaves + hi) / 2; l >= 1; l /= 2, h /= 2) {
            for (int k = l; k <= h; ++k) {
                const Range& a = m_tree[static_cast<std::size_t>(2 * k)];
                const Range& b = m_tree[static_cast<std::size_t>(2 * k + 1)];
                Range& r = m_tree[static_cast<std::size_t>(k)];
                r.minx = std::min(a.minx, b.minx);
                r.maxx = std::max(a.maxx, b.maxx);
                r.miny = std::min(a.miny, b.miny);
                r.maxy = std::max(a.maxy, b.maxy);
                r.longest = std::max(a.longest, b.longest);
            }
        }
    }

    // The first edge i of lo ... hi, in ascending order, for which test(i)
    // holds among those whose range may hold a gain above the penalty; -1
    // when none. (P, Q) is the edge at a, dQP its length.
    template <class Test>
    int FindFirst(int lo, int hi, const tagTourNode& p, const tagTourNode& q, int dQP, int penalty, Test& test) const
    {
        if (lo > hi) return -1;
        Query<Test> query{lo, hi, p, q, dQP, penalty, test};
        return Visit(1, 0, m_leaves - 1, query);
    }

private:
    struct Range {
        int minx = INT_MAX;
        int miny = INT_MAX;
        int maxx = INT_MIN;
        int maxy = INT_MIN;
        int longest = -1;  // -1: no edge
    };

    template <class Test>
    struct Query {
        int lo, hi;
        const tagTourNode& p;
        const tagTourNode& q;
        int dQP;
        int penalty;
        Test& test;
    };

    const tagTourNode& Node(int position) const
    {
        return m_nodes[static_cast<std::size_t>(m_order[static_cast<std::size_t>(position)])];
    }

    static std::uint64_t Gap(int v, int lo, int hi)
    {
        if (v < lo) return static_cast<std::uint64_t>(static_cast<std::int64_t>(lo) - v);
        if (v > hi) return static_cast<std::uint64_t>(static_cast<std::int64_t>(v) - hi);
        return 0;
    }

    static int MinDistance(const tagTourNode& n, const Range& r)
    {
        return TourDistanceOf(Gap(n.x, r.minx, r.maxx), Gap(n.y, r.miny, r.maxy));
    }

    // A quicker, weaker lower bound of MinDistance without the square root:
    // the formula is at least 2 |dy| exactly and more than 0.387 |dx|
    // (sqrt 0.15 = 0.38729...).
    static std::int64_t QuickMinDistance(const tagTourNode& n, const Range& r)
    {
        const std::uint64_t gx = Gap(n.x, r.minx, r.maxx);
        const std::uint64_t gy = Gap(n.y, r.miny, r.maxy);
        const std::int64_t alongX = static_cast<std::int64_t>(0.387 * static_cast<double>(gx));
        return std::max(static_cast<std::int64_t>(2 * gy), alongX);
    }

    template <class Test>
    int Visit(int k, int nodeLo, int nodeHi, Query<Test>& query) const
    {
        if (nodeHi < query.lo || nodeLo > query.hi) return -1;
        const Range& r = m_tree[static_cast<std::size_t>(k)];
        if (r.longest < 0) return -1;
        const std::int64_t most = static_cast<std::int64_t>(query.dQP) + r.longest;
        if (most - QuickMinDistance(query.q, r) - QuickMinDistance(query.p, r) <= query.penalty) return -1;
        if (most - MinDistance(query.q, r) - MinDistance(query.p, r) <= query.penalty) return -1;
        if (nodeLo == nodeHi) return query.test(nodeLo) ? nodeLo : -1;
        const int mid = nodeLo + (nodeHi - nodeLo) / 2;
        const int found = Visit(2 * k, nodeLo, mid, query);
        return found >= 0 ? found : Visit(2 * k + 1, mid + 1, nodeHi, query);
    }

    const std::vector<tagTourNode>& m_nodes;
    const std::vector<int>& m_order;
    int m_edges;
    int m_leaves = 1;
    std::vector<Range> m_tree;
};

}  // namespace

int ReverseSegmentGain(tagTour& tour, const std::vector<tagTourNode>& nodes, int a, int b, int end)
{
    bool apply = false;
    int cost = ReverseCost(tour, nodes, a, b, end, apply);
    if (apply) Reverse(tour, a, b);
    return tour.cost = cost;
}

int TryReverseSegments(tagTour& tour, const std::vector<tagTourNode>& nodes, int a, int end)
{
    // The gain of a candidate is worked out before anything is copied, and the
    // tour changes only when the candidate is accepted: copying the tour for
    // every pair would cost a power of N more for the same result.
    const int n = static_cast<int>(nodes.size());
    if (tour.cost == INT_MAX) return tour.cost;
    for (int i = a + 1; i < n; ++i) {
        bool apply = false;
        int cost = ReverseCost(tour, nodes, a, i, end, apply);
        if (cost < tour.cost) {
            if (apply) Reverse(tour, a, i);
            tour.cost = cost;
            break;
        }
    }
    return tour.cost;
}

void ImproveTourTwoOpt(tagTour& tour, const std::vector<tagTourNode>& nodes, int end)
{
    // The working copy W always equals the best copy: a failed step leaves W
    // untouched and a successful one makes it the best. One tour suffices.
    const int n = static_cast<int>(nodes.size());
    if (tour.cost == INT_MAX) return;
    if (static_cast<int>(tour.order.size()) != n || n < 4) {
        for (int a = 1; a < n; ++a) TryReverseSegments(tour, nodes, a, end);
        return;
    }
    // Each step takes the first shortening reversal (a, i) in ascending i, as
    // TryReverseSegments does; the index only leaves out the candidates that
    // cannot shorten the tour. From a = n - 2 on no two positions are far
    // enough apart.
    std::vector<int>& order = tour.order;
    CTwoOptIndex index(nodes, order);
    for (int a = 1; a + 2 < n; ++a) {
        const tagTourNode& p = nodes[static_cast<std::size_t>(order[static_cast<std::size_t>(a)])];
        const tagTourNode& q = nodes[static_cast<std::size_t>(order[static_cast<std::size_t>(a + 1)])];
        // Below the last position the reversal keeps the last entry, and with
        // it whether the penalty is added.
        const int penalty = order[static_cast<std::size_t>(n - 1)] != end ? kTourEndPenalty : 0;
        auto shortens = [&](int i) {
            bool apply = false;
            return ReverseCost(tour, nodes, a, i, end, apply) < tour.cost;
        };
        int found = index.FindFirst(a + 2, n - 2, p, q, TourDistance(q, p), penalty, shortens);
        if (found < 0 && shortens(n - 1)) found = n - 1;
        if (found < 0) continue;
        bool apply = false;
        tour.cost = ReverseCost(tour, nodes, a, found, end, apply);
        if (apply) Reverse(tour, a, found);
        index.Update(a, found);
    }
}

void CrossoverTours(std::vector<int>& child, const std::vector<int>& b, const std::vector<int>& a, int c, int n,
                    int start, int end)
{
    int seg = static_cast<int>((n - c) * 0.3);
    int e = c + seg;
    child.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < c; ++i) child[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)];
    bool reverse = (CrtRand() & 1) != 0;
    for (int i = c; i < e; ++i) {
        child[static_cast<std::size_t>(i)] = reverse ? b[static_cast<std::size_t>(e - (i - c))] : b[static_cast<std::size_t>(i)];
    }
    for (int i = e; i < n; ++i) {
        child[static_cast<std::size_t>(i)] =
            reverse ? a[static_cast<std::size_t>(n - 2 - (i - e))] : a[static_cast<std::size_t>(i)];
    }
    if (CrtRand() % 10 == 0) {
        child[0] = start;
        child[static_cast<std::size_t>(n - 1)] = end;
    }
}

void MutateTour(std::vector<int>& child, const std::vector<int>& b, const std::vector<int>& a,
                const std::vector<tagTourNode>& nodes)
{
    const int n = static_cast<int>(nodes.size());
    int k = CrtRand() % n;
    child = b;
    int l = static_cast<int>((CrtRand() % 9) / 10.0 * (n - k));
    if (l == 0) return;
    int e = k + l;
    std::int64_t sumB = 0;
    std::int64_t sumA = 0;
    for (int i = k; i < e; ++i) {
        sumB += Dist(nodes, b[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i + 1)]);
        sumA += Dist(nodes, a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i + 1)]);
    }
    if (sumB < sumA) return;

    // The block: first and last entries 0, A[k+1 ... e-2] between.
    std::vector<int> block(static_cast<std::size_t>(l), 0);
    std::vector<int> removeCount(static_cast<std::size_t>(n), 0);
    for (int i = k + 1; i < e - 1; ++i) {
        int v = a[static_cast<std::size_t>(i)];
        block[static_cast<std::size_t>(i - k)] = v;
        ++removeCount[static_cast<std::size_t>(v)];
    }
    // Removing the first entry equal to each moved value, one value after the
    // other, removes the first removeCount[v] entries of every value v.
    std::vector<int> kept;
    kept.reserve(child.size());
    for (int v : child) {
        if (v >= 0 && v < n && removeCount[static_cast<std::size_t>(v)] > 0) {
            --removeCount[static_cast<std::size_t>(v)];
            continue;
        }
        kept.push_back(v);
    }
    child = std::move(kept);

    const int size = static_cast<int>(child.size());
    auto find = [&child, size](int v) {
        auto it = std::find(child.begin(), child.end(), v);
        return it == child.end() ? size : static_cast<int>(it - child.begin());
    };
    // An absent A[k] counts as the end, like an absent A[e].
    int p = find(a[static_cast<std::size_t>(k)]);
    int q = find(a[static_cast<std::size_t>(e)]);
    if (p < q) {
        child.insert(child.begin() + p, block.begin(), block.end());
    } else {
        child.insert(child.begin() + q, block.rbegin(), block.rend());
    }
}

}  // namespace TourSteps

std::vector<int> SolveTourGenetic(const std::vector<tagTourNode>& nodes)
{
    if (nodes.empty()) return {};
    CTourRun run(nodes);
    return run.Solve();
}
