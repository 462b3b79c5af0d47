/*
 * Checks the genetic tour optimiser mainly by running it beside a slow, literal model of the same
 * algorithm and demanding the same visiting order and the same progress text. Node builders feed
 * both sides, and each run gets its own stepping clock and text stream, so no real time enters the
 * comparison. Equality holds only while both sides draw random numbers in the same order and
 * number, break ties alike and truncate distances alike. The other tests pin the single steps with
 * small tours worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/TourOptimizer.h"
#include "platform/MathUtil.h"

namespace {

// Nodes at the given positions, with their keys.
std::vector<tagTourNode> NodesFromPoints(const std::vector<std::pair<int, int>>& pts)
{
    // The key is the weighted distance from the origin, cut to a whole number: (10, 0) gives
    // sqrt(15) = 3.87, so 3. A node at (0, 0) gets key 0, which CompareNodeKey ranks last.
    std::vector<tagTourNode> nodes(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        nodes[i].x = pts[i].first;
        nodes[i].y = pts[i].second;
        // Squares are taken in 64 bits, because an int square overflows from 46341 on.
        std::int64_t xx = static_cast<std::int64_t>(pts[i].first) * pts[i].first;
        std::int64_t yy = static_cast<std::int64_t>(pts[i].second) * pts[i].second;
        nodes[i].key = static_cast<int>(std::sqrt(0.15 * static_cast<double>(xx) + 4.0 * static_cast<double>(yy)));
        nodes[i].index = static_cast<int>(i);
    }
    return nodes;
}

// The weighted distance matrix of the nodes, written out in full (row by row).
std::vector<int> DistanceMatrix(const std::vector<tagTourNode>& nodes)
{
    const std::size_t n = nodes.size();
    std::vector<int> d(n * n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Widened before subtracting, so that coordinates far apart with opposite signs do not
            // overflow.
            std::int64_t dy = static_cast<std::int64_t>(nodes[j].y) - nodes[i].y;
            std::int64_t dx = static_cast<std::int64_t>(nodes[j].x) - nodes[i].x;
            // Truncated, not rounded, since a difference of one would change which reversals count
            // as gains. A dx of 10 gives 3, a dy of 5 gives 10. The matrix is symmetric with a
            // zero diagonal.
            d[i * n + j] = d[j * n + i] =
                static_cast<int>(std::sqrt(4.0 * static_cast<double>(dy * dy) + 0.15 * static_cast<double>(dx * dx)));
        }
    }
    return d;
}

// Positions stay value-initialised and so are the same for every node: all distances between these
// nodes are 0 until a test moves them.
std::vector<tagTourNode> NodesWithKeys(const std::vector<int>& keys)
{
    std::vector<tagTourNode> nodes(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        nodes[i].key = keys[i];
        nodes[i].index = static_cast<int>(i);
    }
    return nodes;
}

// ---------------------------------------------------------------------------
// A literal reference of the optimiser: the full distance matrix, every 2-opt
// candidate tried in turn from the start, linear searches, with the mended
// overflow rules (64-bit, saturating, INT_MAX returned at once) and the
// absent-p rule of MutateTour. A candidate's gain is worked out before the
// tour is copied, and the presence tests use flags, so that tours of a few
// thousand nodes stay quick enough to compare under the sanitizers.
class ReferenceTour {
public:
    // Nodes and stream are held by reference and must outlive the object. The matrix takes n * n
    // ints, 4 million for 2000 nodes.
    ReferenceTour(const std::vector<tagTourNode>& nodes, std::function<std::int64_t()> clock, std::ostream& out)
        : m_nodes(nodes), m_d(DistanceMatrix(nodes)), m_n(static_cast<int>(nodes.size())), m_clock(std::move(clock)),
          m_out(out)
    {
    }

    // The reference's 2-opt step alone, towards the given end node.
    void ImproveTwoOpt(tagTour& t, int end)
    {
        // Gain and Shortens compare the last node with m_end, so it must be set before the step.
        // The tour's cost must already be worked out as well.
        m_end = end;
        TwoOpt(t);
    }

    std::vector<int> Solve()
    {
        // Leaves before seeding, so an empty set draws nothing.
        if (m_n == 0) return {};
        m_rng.Seed(0);
        m_pop.assign(20, tagTour{});
        for (auto& t : m_pop) {
            // Plain random entries, not permutations: nodes may repeat or be missing, and Cost
            // rates such tours INT_MAX.
            for (int i = 0; i < m_n; ++i) t.order.push_back(Rand() % m_n);
        }
        m_next.assign(20, tagTour{std::vector<int>(static_cast<std::size_t>(m_n), 0), 0});
        // Tested after the population is filled, so a small set still uses up 20 * n draws.
        // Neither the clock nor the stream is touched on this path.
        if (m_n <= 3) {
            std::vector<int> o;
            SolveSmallTour(m_n, m_nodes, o);
            return o;
        }
        const std::int64_t t0 = m_clock();
        m_start = 0;
        m_end = 0;
        // Both comparisons are strict, so the first of equal nodes stays. If all keys are equal,
        // start and end are both node 0, and every valid tour carries the end penalty.
        for (int i = 1; i < m_n; ++i) {
            if (CompareNodeKey(m_nodes[i], m_nodes[m_start])) m_start = i;
            if (CompareNodeKey(m_nodes[m_end], m_nodes[i])) m_end = i;
        }
        // One tour of the first population is a real permutation. It replaces a random tour only
        // after all draws are made, so the sequence is not disturbed.
        KeyOrder(m_pop[0]);
        int bestCost = Cost(m_pop[0]);
        bool stalled = false;
        for (int g = 1;; ++g) {
            // NextGeneration changes orders without updating their costs, so every tour is rated
            // again before the sort relies on them.
            for (auto& t : m_pop) Cost(t);
            // Stable, because many tours can share the cost INT_MAX and their rank decides which
            // become parents.
            std::stable_sort(m_pop.begin(), m_pop.end(), [](const tagTour& a, const tagTour& b) { return a.cost < b.cost; });
            char line[64];
            std::snprintf(line, sizeof line, "%3d: cost%4d\n", g, m_pop[0].cost);
            m_out << line;
            if (g % 2 == 0) {
                // Read on even generations only, and before the 2-opt step, so a run out of time
                // ends without a last improvement.
                if (m_clock() - t0 > 40000) break;
                if (bestCost > m_pop[0].cost) {
                    bestCost = m_pop[0].cost;
                } else {
                    // A gain made here is not stored in bestCost at once. The tour survives in
                    // slot 0, so the next even generation finds it: with bestCost 500 and a step
                    // down to 480, that later check sees 480 < 500 and takes it over.
                    TwoOpt(m_pop[0]);
                    if (!(m_pop[0].cost < bestCost)) {
                        // The first failure switches breeding from Crossover to Mutate for good;
                        // the second ends the run.
                        if (stalled) break;
                        stalled = true;
                    }
                }
            }
            NextGeneration(stalled);
        }
        m_out << '\n';
        return m_pop[0].order;
    }

private:
    int Rand() { return m_rng.Next(); }
    int D(int u, int v) const { return m_d[static_cast<std::size_t>(u) * static_cast<std::size_t>(m_n) + static_cast<std::size_t>(v)]; }
    static int Sat(std::int64_t v) { return v >= INT_MAX ? INT_MAX : static_cast<int>(v); }

    // Sorts by the raw key, so key 0 comes first here although CompareNodeKey ranks it last. With
    // a zero key among others the result does not begin at m_start, and Cost rates it INT_MAX.
    void KeyOrder(tagTour& t)
    {
        t.order.clear();
        for (int i = 0; i < m_n; ++i) t.order.push_back(i);
        std::stable_sort(t.order.begin(), t.order.end(), [this](int a, int b) { return m_nodes[a].key < m_nodes[b].key; });
    }

    // Finite only for a permutation that begins at m_start. The sum is that node's key, all the
    // legs, and 10000 if the tour ends elsewhere than m_end.
    int Cost(tagTour& t)
    {
        const auto& o = t.order;
        int len = static_cast<int>(o.size());
        if (o[0] != m_start) return t.cost = INT_MAX;
        // All of 0 to len - 1 must occur. A tour longer than m_n fails as well, since its entries
        // stay below m_n and the value len - 1 is never found.
        std::vector<char> occurs(static_cast<std::size_t>(len), 0);
        for (int v : o) {
            if (v >= 0 && v < len) occurs[v] = 1;
        }
        std::int64_t cost = m_nodes[o[0]].key;
        for (int p = 0; p < len; ++p) {
            if (!occurs[p]) return t.cost = INT_MAX;
            // The closing leg leads to node 0, whichever node the tour starts at.
            int next = p + 1 < len ? o[p + 1] : 0;
            cost += D(o[p], next);
            // Checked after each leg, so the result saturates as soon as the limit is reached.
            if (cost >= INT_MAX) return t.cost = INT_MAX;
        }
        if (o[m_n - 1] != m_end) cost += 10000;
        return t.cost = Sat(cost);
    }

    // Swaps the edges P-Q and R-S for P-R and Q-S by reversing positions i + 1 to j. The tour
    // changes only if the new pair is strictly shorter, and the new cost comes from the
    // difference, without summing the tour again.
    int Gain(tagTour& t, int a, int b)
    {
        int len = static_cast<int>(t.order.size());
        int i = std::min(a, b), j = std::max(a, b);
        // With neighbouring or equal positions the stretch holds at most one node, so there is
        // nothing to reverse.
        if (i + 1 >= j) return t.cost;
        if (t.cost == INT_MAX) return t.cost;
        int P = t.order[i % len], Q = t.order[i + 1], R = t.order[j], S = t.order[(j + 1) % len];
        int oldL = D(Q, P) + D(R, S);
        int newL = D(Q, S) + D(R, P);
        if (oldL <= newL) return t.cost;
        std::int64_t cost = static_cast<std::int64_t>(t.cost) + newL - oldL;
        std::reverse(t.order.begin() + i + 1, t.order.begin() + j + 1);
        // Judged after the reversal, and added on top of whatever the cost held before. The tour
        // can therefore get shorter and still come out dearer.
        if (t.order.back() != m_end) cost += 10000;
        return t.cost = Sat(cost);
    }

    // Whether Gain(C, a, b) on a copy C of t would come out below t's cost.
    bool Shortens(const tagTour& t, int a, int b) const
    {
        int len = static_cast<int>(t.order.size());
        int i = std::min(a, b), j = std::max(a, b);
        if (i + 1 >= j || t.cost == INT_MAX) return false;
        int P = t.order[i % len], Q = t.order[i + 1], R = t.order[j], S = t.order[(j + 1) % len];
        std::int64_t oldL = static_cast<std::int64_t>(D(Q, P)) + D(R, S);
        std::int64_t newL = static_cast<std::int64_t>(D(Q, S)) + D(R, P);
        if (oldL <= newL) return false;
        // Reversing up to the last position brings Q to the end; otherwise the last node stays.
        // This must agree with what Gain sees after its reversal.
        int last = j == len - 1 ? Q : t.order.back();
        std::int64_t cost = static_cast<std::int64_t>(t.cost) + newL - oldL + (last != m_end ? 10000 : 0);
        return Sat(cost) < t.cost;
    }

    // Takes the first reversal that lowers the cost, not the best one, then stops. Without one the
    // tour and its cost stay as they are.
    int TryReverse(tagTour& t, int a)
    {
        for (int i = a + 1; i < m_n; ++i) {
            if (Shortens(t, a, i)) {
                tagTour c = t;
                Gain(c, a, i);
                t = c;
                break;
            }
        }
        return t.cost;
    }

    void TwoOpt(tagTour& t)
    {
        tagTour w = t, bst = t;
        int best = t.cost;
        bool improved = false;
        // Starts at 1, so reversals touch positions from 2 on and the start node keeps its place.
        // Each position gets one try, with no restart after a gain, and w equals the best tour so
        // far at the top of every pass.
        for (int a = 1; a < m_n; ++a) {
            if (TryReverse(w, a) < best) {
                best = w.cost;
                bst = w;
                improved = true;
            } else {
                w = bst;
                w.cost = best;
            }
        }
        if (improved) t = bst;
    }

    // Outside the middle part the child follows A; positions c to e - 1 come from B. With 10 nodes
    // and c = 2, the part has trunc(8 * 0.3) = 2 entries and e is 4. Nodes may end up repeated or
    // missing.
    std::vector<int> Crossover(const std::vector<int>& B, const std::vector<int>& A, int c)
    {
        std::vector<int> child(static_cast<std::size_t>(m_n), 0);
        int seg = static_cast<int>((m_n - c) * 0.3);
        int e = c + seg;
        for (int i = 0; i < c; ++i) child[i] = A[i];
        // One draw decides for both the middle and the tail. Reversed, with c = 2 and e = 4, the
        // middle reads B[4], B[3] and the tail reads A[8] down to A[3].
        bool rev = Rand() % 2 == 1;
        int from = e;
        for (int i = c; i < e; ++i) child[i] = rev ? B[from--] : B[i];
        from = m_n - 2;
        for (int i = e; i < m_n; ++i) child[i] = rev ? A[from--] : A[i];
        if (Rand() % 10 == 0) {
            child[0] = m_start;
            child[m_n - 1] = m_end;
        }
        return child;
    }

    // Tries to move a stretch of A into B's tour. The child can grow beyond m_n entries, and then
    // it rates INT_MAX unless Repair cuts it back.
    std::vector<int> Mutate(const std::vector<int>& B, const std::vector<int>& A)
    {
        int k = Rand() % m_n;
        std::vector<int> child = B;
        // At most 0.8 of the rest, so e stays below m_n and reading entry i + 1 or A[e] is in
        // range. With 10 nodes, k = 4 and a draw of 8, L is trunc(4.8) = 4 and e is 8.
        int L = static_cast<int>((Rand() % 9) / 10.0 * (m_n - k));
        if (L == 0) return child;
        int e = k + L;
        int sumB = 0, sumA = 0;
        for (int i = k; i < e; ++i) {
            sumB += D(B[i], B[i + 1]);
            sumA += D(A[i], A[i + 1]);
        }
        // Only a strictly shorter stretch of B is kept; equal sums go on to the exchange.
        if (sumB < sumA) return child;
        std::vector<int> block(static_cast<std::size_t>(L), 0);
        for (int i = k; i < e; ++i) {
            // The two ends of the stretch are neither copied nor erased, so the block keeps 0 in
            // its first and last place.
            if (i == k || i == e - 1) continue;
            block[i - k] = A[i];
            auto it = std::find(child.begin(), child.end(), A[i]);
            if (it != child.end()) child.erase(it);
        }
        // An absent node gives the child's size, meaning the end. If both are absent, p < q fails
        // and the block goes in reversed at the end.
        auto pos = [&child](int v) { return static_cast<int>(std::find(child.begin(), child.end(), v) - child.begin()); };
        int p = pos(A[k]);
        int q = pos(A[e]);
        if (p < q) {
            child.insert(child.begin() + p, block.begin(), block.end());
        } else {
            std::reverse(block.begin(), block.end());
            child.insert(child.begin() + q, block.begin(), block.end());
        }
        return child;
    }

    // Keeps the first occurrence of each node among the first m_n entries, then appends the
    // missing ones in rising order. The result is a permutation: {1, 1, 1, 1} leaves 1, 0, 0, 0,
    // where 0 counts as present, and 2 and 3 fill up to 1, 2, 3, 0.
    std::vector<int> Repair(const std::vector<int>& src)
    {
        std::vector<int> out(static_cast<std::size_t>(m_n), 0);
        std::vector<char> seen(static_cast<std::size_t>(m_n), 0);
        int next = 0;
        for (int i = 0; i < m_n; ++i) {
            if (seen[src[i]]) continue;
            seen[src[i]] = 1;
            out[next++] = src[i];
        }
        // Whatever out holds now, its zero tail included, occurs in it.
        std::vector<char> inOut(static_cast<std::size_t>(m_n), 0);
        for (int v : out) inOut[v] = 1;
        for (int v = 0; v < m_n; ++v) {
            if (inOut[v]) continue;
            out[next++] = v;
        }
        return out;
    }

    void NextGeneration(bool stalled)
    {
        // The best tour passes on unchanged, and the disturbances below start at slot 1, so the
        // best cost cannot get lost.
        m_next[0] = m_pop[0];
        int k = 1;
        // Pairs run (1,0), (2,1), (2,0), (3,2) and so on. The 19 children are complete at t = 6,
        // so only the seven best tours become parents.
        for (int t = 1; k < 20; ++t) {
            for (int m = t - 1; m >= 0 && k < 20; --m) {
                // Drawn even when Mutate does not use it; skipping it would shift every later
                // random number.
                int c = Rand() % m_n;
                std::vector<int> tmp = stalled ? Mutate(m_pop[t].order, m_pop[m].order)
                                               : Crossover(m_pop[t].order, m_pop[m].order, c);
                if (Rand() % 5 == 0) tmp = Repair(tmp);
                m_next[k].order = tmp;
                ++k;
            }
        }
        m_pop = m_next;
        for (int s = 1; s < 20; ++s) {
            if (Rand() % 50 == 0) {
                // Both positions are drawn before the choice below, so resetting to key order uses
                // as many draws as swapping.
                int a = Rand() % m_n;
                int b = (Rand() + a) % m_n;
                if (Rand() % 3 == 0) {
                    KeyOrder(m_pop[s]);
                } else {
                    std::swap(m_pop[s].order[a], m_pop[s].order[b]);
                }
            }
        }
    }

    const std::vector<tagTourNode>& m_nodes;
    std::vector<int> m_d;
    int m_n;
    std::function<std::int64_t()> m_clock;
    std::ostream& m_out;
    CrtRandom m_rng;
    int m_start = 0, m_end = 0;
    std::vector<tagTour> m_pop, m_next;
};

// A clock that advances by a fixed step on every reading.
std::function<std::int64_t()> SteppingClock(std::int64_t step)
{
    // Held in a shared pointer, so copies of the function advance one common time. The first
    // reading is 0, and a step of 0 stops the clock.
    auto t = std::make_shared<std::int64_t>(0);
    return [t, step] {
        std::int64_t now = *t;
        *t += step;
        return now;
    };
}

struct RunResult {
    std::vector<int> order;
    std::string text;
};

// The stream is declared before the scope and so outlives the hook that points to it.
RunResult RunProduction(const std::vector<tagTourNode>& nodes, std::int64_t clockStep)
{
    std::ostringstream out;
    CTourHooksScope scope(TourHooks{SteppingClock(clockStep), &out});
    RunResult r;
    r.order = SolveTourGenetic(nodes);
    r.text = out.str();
    return r;
}

RunResult RunReference(const std::vector<tagTourNode>& nodes, std::int64_t clockStep)
{
    std::ostringstream out;
    ReferenceTour ref(nodes, SteppingClock(clockStep), out);
    RunResult r;
    r.order = ref.Solve();
    r.text = out.str();
    return r;
}

bool IsPermutation(std::vector<int> order, int n)
{
    if (static_cast<int>(order.size()) != n) return false;
    std::sort(order.begin(), order.end());
    for (int i = 0; i < n; ++i) {
        if (order[i] != i) return false;
    }
    return true;
}

// The same node can be picked twice, so zeroKeys is an upper limit. The standard leaves the
// distributions' output to the library, so tests should compare runs or check properties, not
// fixed numbers.
std::vector<tagTourNode> RandomNodes(std::mt19937& gen, int n, int span, int zeroKeys)
{
    std::uniform_int_distribution<int> coord(0, span);
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < n; ++i) pts.emplace_back(coord(gen), coord(gen));
    for (int i = 0; i < zeroKeys && i < n; ++i) pts[static_cast<std::size_t>(gen() % n)] = {0, 0};
    return NodesFromPoints(pts);
}

// Nodes in a few tight clusters spread over a sheet, some of them on one spot.
std::vector<tagTourNode> ClusteredNodes(std::mt19937& gen, int n)
{
    std::uniform_int_distribution<int> centre(0, 1300);
    std::normal_distribution<double> spread(0.0, 12.0);
    const int clusters = 3 + static_cast<int>(gen() % 6);
    std::vector<std::pair<int, int>> centres;
    for (int c = 0; c < clusters; ++c) centres.emplace_back(centre(gen), centre(gen) / 2);
    std::vector<std::pair<int, int>> pts;
    for (int i = 0; i < n; ++i) {
        const auto& c = centres[gen() % centres.size()];
        if (gen() % 10 == 0) {
            pts.push_back(c);
        } else {
            pts.emplace_back(c.first + static_cast<int>(spread(gen)), c.second + static_cast<int>(spread(gen)));
        }
    }
    return NodesFromPoints(pts);
}

}  // namespace

// ---------------------------------------------------------------------------

TEST(TourRandom, FirstDrawsFromSeedZeroFollowTheFormula)
{
    CrtSrand(0);
    // The 32-bit state wraps on purpose. From seed 0 the first state is 2531011, and its upper
    // half gives 38.
    std::uint32_t state = 0;
    for (int i = 0; i < 1000; ++i) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(CrtRand(), static_cast<int>((state >> 16) & 0x7FFF)) << i;
    }
    CrtSrand(0);
    // Written out as numbers, so that a mistake shared by the formula above and the generator
    // would still show.
    const int expected[] = {38, 7719, 21238, 2437, 8855, 11797};
    for (int e : expected) EXPECT_EQ(CrtRand(), e);
}

TEST(TourSmall, OneTwoThreeNodes)
{
    // Reused for all calls, so each one must replace the former content.
    std::vector<int> order;
    EXPECT_TRUE(SolveSmallTour(1, NodesWithKeys({9}), order));
    EXPECT_EQ(order, (std::vector<int>{0}));
    EXPECT_TRUE(SolveSmallTour(2, NodesWithKeys({5, 3}), order));
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_TRUE(SolveSmallTour(2, NodesWithKeys({3, 5}), order));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    EXPECT_TRUE(SolveSmallTour(2, NodesWithKeys({4, 4}), order));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    // Key 0 counts as the largest, so node 1 leads although its key is 4.
    EXPECT_TRUE(SolveSmallTour(2, NodesWithKeys({0, 4}), order));
    EXPECT_EQ(order, (std::vector<int>{1, 0}));
    EXPECT_TRUE(SolveSmallTour(3, NodesWithKeys({7, 2, 9}), order));
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(SolveSmallTour(3, NodesWithKeys({5, 5, 5}), order));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(SolveSmallTour(3, NodesWithKeys({0, 8, 3}), order));
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(SolveSmallTour(4, NodesWithKeys({1, 2, 3, 4}), order));
}

TEST(TourSmall, SolveKeepsTheDrawsOfThePopulation)
{
    std::ostringstream out;
    CTourHooksScope scope(TourHooks{SteppingClock(1), &out});
    // Shows that each solve seeds anew: otherwise its 40 draws would add to the 60 of the next
    // call.
    EXPECT_EQ(SolveTourGenetic(NodesWithKeys({5, 3})), (std::vector<int>{1, 0}));
    EXPECT_EQ(SolveTourGenetic(NodesWithKeys({7, 2, 9})), (std::vector<int>{1, 0, 2}));
    // 20 tours of 3 draws after the seed: the 61st draw follows.
    CrtRandom expected;
    expected.Seed(0);
    for (int i = 0; i < 60; ++i) expected.Next();
    EXPECT_EQ(CrtRand(), expected.Next());
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(SolveTourGenetic({}).empty());
}

TEST(TourKeys, CompareNodeKeyTable)
{
    struct Case {
        int a, b;
        bool less;
    } cases[] = {{1, 2, true}, {2, 1, false}, {2, 2, false}, {0, 5, false}, {5, 0, true}, {0, 0, false}};
    for (const Case& c : cases) {
        tagTourNode a, b;
        a.key = c.a;
        b.key = c.b;
        EXPECT_EQ(CompareNodeKey(a, b), c.less) << c.a << " " << c.b;
    }
}

TEST(TourKeys, KeyZeroCountsAsLargest)
{
    auto nodes = NodesWithKeys({4, 0, 2, 9});
    EXPECT_EQ(FindStartNode(nodes), 2);
    EXPECT_EQ(FindEndNode(nodes), 1);
    auto allZero = NodesWithKeys({0, 0, 0});
    EXPECT_EQ(FindStartNode(allZero), 0);
    EXPECT_EQ(FindEndNode(allZero), 0);
    // Ties: the first of equal keys stays.
    auto ties = NodesWithKeys({3, 3, 7, 7});
    EXPECT_EQ(FindStartNode(ties), 0);
    EXPECT_EQ(FindEndNode(ties), 2);
}

TEST(TourCost, StartEndAndPermutationRules)
{
    auto nodes = NodesFromPoints({{10, 0}, {20, 0}, {30, 0}, {40, 0}});
    // keys: trunc(sqrt(0.15 x^2)); distances trunc(sqrt(0.15 dx^2)).
    int start = FindStartNode(nodes);
    int end = FindEndNode(nodes);
    ASSERT_EQ(start, 0);
    ASSERT_EQ(end, 3);
    tagTour t{{0, 1, 2, 3}, 0};
    auto d = [&nodes](int u, int v) { return TourDistance(nodes[u], nodes[v]); };
    // With keys and distances truncated this is 3 + 3 + 3 + 3 + 11 = 23.
    int expected = nodes[0].key + d(0, 1) + d(1, 2) + d(2, 3) + d(3, 0);
    EXPECT_EQ(TourCost(t, nodes, start, end), expected);
    EXPECT_EQ(t.cost, expected);
    tagTour wrongEnd{{0, 2, 3, 1}, 0};
    // The path comes to 23 again, so the result is 10023 and the penalty is the whole difference.
    EXPECT_EQ(TourCost(wrongEnd, nodes, start, end), nodes[0].key + d(0, 2) + d(2, 3) + d(3, 1) + d(1, 0) + 10000);
    tagTour wrongStart{{1, 0, 2, 3}, 0};
    EXPECT_EQ(TourCost(wrongStart, nodes, start, end), INT_MAX);
    tagTour duplicate{{0, 1, 1, 3}, 0};
    EXPECT_EQ(TourCost(duplicate, nodes, start, end), INT_MAX);
    // Six entries would need the values 0 to 5; 4 and 5 are missing.
    tagTour longer{{0, 0, 1, 2, 3, 0}, 0};
    EXPECT_EQ(TourCost(longer, nodes, start, end), INT_MAX);
}

TEST(TourCost, SaturatesInsteadOfOverflowing)
{
    // Nodes 500 km apart in y are 10^9 apart.
    auto nodes = NodesWithKeys({1, 2, 3, 4});
    for (auto& n : nodes) n.y = n.index * 500000000;
    ASSERT_EQ(TourDistance(nodes[0], nodes[1]), 1000000000);
    // After the third leg the sum is 3000000001, beyond INT_MAX (2147483647).
    tagTour t{{0, 1, 2, 3}, 0};
    EXPECT_EQ(TourCost(t, nodes, 0, 2), INT_MAX);
    // A tour rated INT_MAX is never changed by the 2-opt steps.
    tagTour bad{{1, 0, 2, 3}, INT_MAX};
    TourSteps::ImproveTourTwoOpt(bad, nodes, 3);
    EXPECT_EQ(bad.cost, INT_MAX);
    EXPECT_EQ(bad.order, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(TourSteps::ReverseSegmentGain(bad, nodes, 0, 3, 3), INT_MAX);
}

TEST(TourSteps, ResetToKeyOrderIsStable)
{
    tagTour t;
    // Key 0 sorts first here, unlike in CompareNodeKey. Equal keys keep their index order: 1
    // before 4, and 0 before 3.
    ResetToKeyOrder(t, NodesWithKeys({5, 0, 3, 5, 0, 1}));
    EXPECT_EQ(t.order, (std::vector<int>{1, 4, 5, 2, 0, 3}));
}

TEST(TourSteps, RepairTour)
{
    EXPECT_EQ(RepairTour({2, 2, 1, 3}, 4), (std::vector<int>{2, 1, 3, 0}));
    EXPECT_EQ(RepairTour({0, 3, 3, 3}, 4), (std::vector<int>{0, 3, 1, 2}));
    // Entries beyond the node count do not reach the result.
    EXPECT_EQ(RepairTour({3, 1, 2, 0, 0, 1}, 4), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(RepairTour({1, 1, 1, 1, 5}, 4), (std::vector<int>{1, 2, 3, 0}));
}

TEST(TourSteps, ReverseSegmentGain)
{
    // Points along x visited out of order: reversing 1..2 shortens.
    auto nodes = NodesFromPoints({{10, 0}, {300, 0}, {200, 0}, {400, 0}});
    tagTour t{{0, 1, 2, 3}, 0};
    TourCost(t, nodes, 0, 3);
    int before = t.cost;
    // The old edges measure 112 + 77 = 189, the new ones 38 + 73 = 111, so the cost falls by 78,
    // from 381 to 303. Node 3 stays last, so no penalty is added.
    int after = TourSteps::ReverseSegmentGain(t, nodes, 0, 2, 3);
    EXPECT_EQ(t.order, (std::vector<int>{0, 2, 1, 3}));
    int oldL = TourDistance(nodes[1], nodes[0]) + TourDistance(nodes[2], nodes[3]);
    int newL = TourDistance(nodes[1], nodes[3]) + TourDistance(nodes[2], nodes[0]);
    EXPECT_EQ(after, before + newL - oldL);
    // Adjacent positions leave the tour unchanged.
    EXPECT_EQ(TourSteps::ReverseSegmentGain(t, nodes, 1, 2, 3), after);
    EXPECT_EQ(t.order, (std::vector<int>{0, 2, 1, 3}));
}

TEST(TourSteps, MutateWithAbsentFirstEntryInsertsAtTheEnd)
{
    // A's entries are not in B at all: p and q are both absent (the end), so
    // the block goes in reversed at the end.
    // All nodes at one place: every distance is 0, so the sums are equal.
    auto nodes = NodesWithKeys({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    std::vector<int> b(10, 9);
    std::vector<int> a = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8};
    // Find a seed state for which L > 0 and the sums are equal (all 0).
    for (unsigned seed = 0; seed < 50; ++seed) {
        CrtSrand(seed);
        // Repeats the draws MutateTour is about to make, so k and the block length are known
        // beforehand.
        CrtRandom probe;
        probe.Seed(seed);
        int k = probe.Next() % 10;
        int l = static_cast<int>((probe.Next() % 9) / 10.0 * (10 - k));
        // From three on, at least one entry of A lies between the block's zero ends. With k = 2
        // and l = 4 the child ends in 0, 4, 3, 0.
        if (l < 3) continue;
        std::vector<int> child;
        TourSteps::MutateTour(child, b, a, nodes);
        ASSERT_EQ(static_cast<int>(child.size()), 10 + l);
        // B's entries first, then the block reversed: 0, A[e-2] ... A[k+1], 0.
        std::vector<int> expected(10, 9);
        expected.push_back(0);
        for (int i = k + l - 2; i >= k + 1; --i) expected.push_back(a[static_cast<std::size_t>(i)]);
        expected.push_back(0);
        EXPECT_EQ(child, expected) << "seed " << seed;
        return;
    }
    FAIL() << "no seed with a block of three";
}

TEST(TourSolve, ProgressLineFormat)
{
    // Generation 12 with cost 345: " 12: cost 345".
    char line[64];
    std::snprintf(line, sizeof line, "%3d: cost%4d\n", 12, 345);
    EXPECT_STREQ(line, " 12: cost 345\n");
}

TEST(TourSolve, MatchesTheLiteralReference)
{
    std::mt19937 gen(12345);
    for (int round = 0; round < 40; ++round) {
        // At least four nodes, since smaller sets never reach the generations.
        int n = 4 + static_cast<int>(gen() % 37);
        int zeros = round % 4 == 0 ? 1 : 0;
        auto nodes = RandomNodes(gen, n, round % 3 == 0 ? 30 : 400, zeros);
        // With step 0 only the stall rule ends a run. With 3000 the limit falls at generation 28
        // at the latest, where the clock reads 42000.
        std::int64_t step = round % 2 == 0 ? 0 : 3000;
        RunResult prod = RunProduction(nodes, step);
        RunResult ref = RunReference(nodes, step);
        // The text is compared first, as it shows the generation in which the two runs part.
        ASSERT_EQ(prod.text, ref.text) << "round " << round << " n " << n;
        ASSERT_EQ(prod.order, ref.order) << "round " << round;
        ASSERT_TRUE(IsPermutation(prod.order, n));
    }
}

TEST(TourSolve, MatchesTheLiteralReferenceOnLargeTours)
{
    // A clock that never moves: only the stall rule ends these runs, so the
    // comparison never depends on the machine's speed. The reference scans
    // every pair on every 2-opt step, so the largest size runs once, to keep
    // the sanitizer build quick.
    std::mt19937 gen(2024);
    for (int n : {60, 150, 400, 1000, 2000}) {
        for (bool clustered : {false, true}) {
            if (n == 2000 && clustered) continue;
            auto nodes = clustered ? ClusteredNodes(gen, n) : RandomNodes(gen, n, 1300, n % 3);
            RunResult prod = RunProduction(nodes, 0);
            RunResult ref = RunReference(nodes, 0);
            ASSERT_EQ(prod.text, ref.text) << "n " << n << (clustered ? " clustered" : " uniform");
            ASSERT_EQ(prod.order, ref.order) << "n " << n << (clustered ? " clustered" : " uniform");
        }
    }
}

TEST(TourSteps, TwoOptMatchesTheLiteralScan)
{
    // Tours of every kind the optimiser hands to the step: the key order,
    // random tours from the start node, tours that end elsewhere than the end
    // node (the reversals then weigh the penalty), points on one spot and on
    // one line.
    std::mt19937 gen(77);
    for (int round = 0; round < 60; ++round) {
        const int n = 4 + static_cast<int>(gen() % (round < 40 ? 40 : 600));
        std::vector<tagTourNode> nodes;
        switch (round % 4) {
        case 0: nodes = RandomNodes(gen, n, 1300, 1); break;
        case 1: nodes = ClusteredNodes(gen, n); break;
        case 2: nodes = RandomNodes(gen, n, 3, 0); break;  // many nodes share a spot
        default: {
            std::vector<std::pair<int, int>> pts;
            for (int i = 0; i < n; ++i) pts.emplace_back(static_cast<int>(gen() % 500), 40);
            nodes = NodesFromPoints(pts);
        }
        }
        const int start = FindStartNode(nodes);
        // Every third round takes a random end node, so most tours there pay the penalty and
        // reversals have to weigh it.
        const int end = round % 3 == 0 ? static_cast<int>(gen() % n) : FindEndNode(nodes);
        tagTour tour;
        if (round % 5 == 0) {
            // A node with key 0 can put the wrong node first here. The tour is then rated INT_MAX,
            // and both sides must leave it alone.
            ResetToKeyOrder(tour, nodes);
        } else {
            tour.order.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) tour.order[static_cast<std::size_t>(i)] = i;
            std::shuffle(tour.order.begin() + 1, tour.order.end(), gen);
            // Brings the start node to the front, because any other first node would rate INT_MAX
            // and no reversal would be tried.
            std::swap(tour.order[0], *std::find(tour.order.begin(), tour.order.end(), start));
        }
        // Rated before it is copied, so both steps begin from the same order and cost.
        TourCost(tour, nodes, start, end);
        tagTour expected = tour;
        std::ostringstream unused;
        ReferenceTour(nodes, SteppingClock(0), unused).ImproveTwoOpt(expected, end);
        TourSteps::ImproveTourTwoOpt(tour, nodes, end);
        ASSERT_EQ(tour.order, expected.order) << "round " << round << " n " << n;
        ASSERT_EQ(tour.cost, expected.cost) << "round " << round << " n " << n;
    }
}

TEST(TourSolve, TimeLimitIsCheckedOnEvenGenerations)
{
    // Every reading advances 25000 ms: the start reads 0, generation 2 reads
    // 25000 (goes on), generation 4 reads 50000 (beyond 40000: the end).
    std::mt19937 gen(7);
    auto nodes = RandomNodes(gen, 200, 1000, 0);
    RunResult r = RunProduction(nodes, 25000);
    int lines = static_cast<int>(std::count(r.text.begin(), r.text.end(), '\n'));
    EXPECT_LE(lines, 5);  // at most 4 generations and the final line feed
    EXPECT_TRUE(IsPermutation(r.order, 200));
}

TEST(TourSolve, PermutationOnRandomNodeSetsWithOriginNodes)
{
    std::mt19937 gen(99);
    for (int n : {1, 2, 3, 4, 5, 8, 17, 64, 250, 500}) {
        for (int zeros : {0, 1, 3}) {
            auto nodes = RandomNodes(gen, n, 2000, zeros);
            // At 1500 per reading the limit is passed at generation 54 at the latest, with a
            // reading of 40500.
            RunResult r = RunProduction(nodes, 1500);
            ASSERT_TRUE(IsPermutation(r.order, n)) << n << " " << zeros;
        }
    }
}

TEST(TourSolve, EqualNodesGiveEqualOrdersAndText)
{
    std::mt19937 gen(31);
    auto nodes = RandomNodes(gen, 300, 3000, 1);
    // Two runs in a row also show that nothing, such as the generator's state, carries over from
    // one solve to the next.
    RunResult first = RunProduction(nodes, 0);
    RunResult second = RunProduction(nodes, 0);
    EXPECT_EQ(first.order, second.order);
    EXPECT_EQ(first.text, second.text);
    EXPECT_TRUE(IsPermutation(first.order, 300));
}

TEST(TourClock, DefaultClockIsMonotonicFromProcessStart)
{
    std::int64_t a = ProcessMilliseconds();
    std::int64_t b = ProcessMilliseconds();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    // The hooks scope restores the defaults.
    {
        CTourHooksScope scope(TourHooks{[] { return std::int64_t{5}; }, nullptr});
    }
    // Setting hooks hands back the former ones, which is how the restored state is read.
    // Installing empty hooks keeps the defaults for later tests.
    TourHooks previous = SetTourHooks(TourHooks{});
    EXPECT_FALSE(previous.clock);
    EXPECT_EQ(previous.out, nullptr);
}
