#include "TourOptimizer.h"

#include <algorithm>
#include <chrono>
#include <climits>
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
    return nodes[static_cast<std::size_t>(u)].distances[static_cast<std::size_t>(v)];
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
    for (int a = 1; a < n; ++a) TryReverseSegments(tour, nodes, a, end);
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
