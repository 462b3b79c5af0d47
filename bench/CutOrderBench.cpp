// Times the cut order (tour nodes and the genetic tour optimiser) on
// uniform and clustered start points, against a greedy nearest-neighbour tour
// improved with 2-opt on the same nodes and the same weighted distances.
// Counters: the tour lengths, their ratio (cut order / reference) and the
// peak of the heap while a run lasts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <random>
#include <streambuf>
#include <vector>

#include "geometry/CutOrder.h"
#include "geometry/TourOptimizer.h"

// ---------------------------------------------------------------------------
// Heap accounting: every allocation of this program goes through here, so
// the peak of a run is the most its data structures held at once.

namespace {

std::atomic<std::int64_t> g_heapNow{0};
std::atomic<std::int64_t> g_heapPeak{0};
constexpr std::size_t kHeader = 16;  // keeps the block 16-byte aligned

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::int64_t now = g_heapNow.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Release(void* p)
{
    if (p == nullptr) return;
    void* block = static_cast<char*>(p) - kHeader;
    g_heapNow.fetch_sub(static_cast<std::int64_t>(*static_cast<std::size_t*>(block)));
    std::free(block);
}

// The peak from now on.
void ResetHeapPeak() { g_heapPeak.store(g_heapNow.load()); }
double HeapPeakMegabytes() { return static_cast<double>(g_heapPeak.load()) / (1024.0 * 1024.0); }

}  // namespace

void* operator new(std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

// Swallows the progress lines.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

enum Layout { kUniform = 0, kClustered = 1 };

// Start points on a 1300 mm x 600 mm sheet: spread evenly, or in 25 tight
// clusters (letters and logos placed over the sheet).
CObjectPointPageArray MakeRecords(int n, Layout layout)
{
    std::mt19937 gen(static_cast<unsigned>(n) * 2u + static_cast<unsigned>(layout));
    CObjectPointPageArray records;
    if (layout == kUniform) {
        std::uniform_int_distribution<int> x(0, 1300000);
        std::uniform_int_distribution<int> y(0, 600000);
        for (int i = 0; i < n; ++i) {
            tagObjectPointPage r;
            r.xStart = x(gen);
            r.yStart = y(gen);
            records.Add(r);
        }
        return records;
    }
    std::uniform_int_distribution<int> cx(40000, 1260000);
    std::uniform_int_distribution<int> cy(40000, 560000);
    std::normal_distribution<double> spread(0.0, 15000.0);
    std::vector<std::pair<int, int>> centres;
    for (int c = 0; c < 25; ++c) centres.emplace_back(cx(gen), cy(gen));
    for (int i = 0; i < n; ++i) {
        const auto& c = centres[gen() % centres.size()];
        tagObjectPointPage r;
        r.xStart = c.first + static_cast<int>(spread(gen));
        r.yStart = c.second + static_cast<int>(spread(gen));
        records.Add(r);
    }
    return records;
}

int D(const std::vector<tagTourNode>& nodes, int u, int v)
{
    return TourDistance(nodes[static_cast<std::size_t>(u)], nodes[static_cast<std::size_t>(v)]);
}

// The summed weighted distance along the order (an open path: no key, no
// way back, no penalty).
std::int64_t PathLength(const std::vector<tagTourNode>& nodes, const std::vector<int>& order)
{
    std::int64_t len = 0;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) len += D(nodes, order[i], order[i + 1]);
    return len;
}

// ---------------------------------------------------------------------------
// The reference: a greedy nearest-neighbour path from the start node, found
// through a grid, then 2-opt over each node's 8 nearest neighbours with
// don't-look bits until no move shortens the path.

class CReferenceTour {
public:
    explicit CReferenceTour(const std::vector<tagTourNode>& nodes) : m_nodes(nodes), m_n(static_cast<int>(nodes.size()))
    {
        // The weighted metric is Euclidean in (sqrt(0.15) x, 2 y).
        m_px.resize(nodes.size());
        m_py.resize(nodes.size());
        double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            m_px[i] = 0.3872983346207417 * nodes[i].x;
            m_py[i] = 2.0 * nodes[i].y;
            minx = std::min(minx, m_px[i]);
            maxx = std::max(maxx, m_px[i]);
            miny = std::min(miny, m_py[i]);
            maxy = std::max(maxy, m_py[i]);
        }
        m_minx = minx;
        m_miny = miny;
        const double area = std::max(1.0, (maxx - minx) * (maxy - miny));
        m_cell = std::max(1.0, std::sqrt(area / std::max(1, m_n / 2)));
        m_cols = static_cast<int>((maxx - minx) / m_cell) + 1;
        m_rows = static_cast<int>((maxy - miny) / m_cell) + 1;
        m_cells.assign(static_cast<std::size_t>(m_cols) * static_cast<std::size_t>(m_rows), {});
        for (int i = 0; i < m_n; ++i) m_cells[static_cast<std::size_t>(CellOf(i))].push_back(i);
    }

    std::vector<int> Solve(int start)
    {
        std::vector<int> order = NearestNeighbour(start);
        TwoOpt(order);
        return order;
    }

private:
    int Col(int i) const { return static_cast<int>((m_px[static_cast<std::size_t>(i)] - m_minx) / m_cell); }
    int Row(int i) const { return static_cast<int>((m_py[static_cast<std::size_t>(i)] - m_miny) / m_cell); }
    int CellOf(int i) const { return Row(i) * m_cols + Col(i); }

    // The k nearest nodes to node u that pass the filter, nearest first,
    // searching rings of cells outwards.
    template <class Filter>
    void Nearest(int u, int k, Filter filter, std::vector<int>& out) const
    {
        out.clear();
        std::vector<std::pair<int, int>> found;
        const int cu = Col(u), ru = Row(u);
        for (int ring = 0;; ++ring) {
            for (int r = ru - ring; r <= ru + ring; ++r) {
                if (r < 0 || r >= m_rows) continue;
                for (int c = cu - ring; c <= cu + ring; ++c) {
                    if (c < 0 || c >= m_cols) continue;
                    if (std::max(std::abs(r - ru), std::abs(c - cu)) != ring) continue;
                    for (int v : m_cells[static_cast<std::size_t>(r * m_cols + c)]) {
                        if (v != u && filter(v)) found.emplace_back(D(m_nodes, u, v), v);
                    }
                }
            }
            // Everything within ring * cell has been seen.
            std::sort(found.begin(), found.end());
            const double reach = ring * m_cell;
            int sure = 0;
            while (sure < static_cast<int>(found.size()) && found[static_cast<std::size_t>(sure)].first + 1 <= reach) ++sure;
            const bool everything = ring > m_rows + m_cols;
            if (sure >= k || everything) {
                for (int i = 0; i < std::min<int>(k, static_cast<int>(found.size())); ++i) {
                    out.push_back(found[static_cast<std::size_t>(i)].second);
                }
                return;
            }
        }
    }

    std::vector<int> NearestNeighbour(int start)
    {
        std::vector<char> used(static_cast<std::size_t>(m_n), 0);
        std::vector<int> order;
        order.reserve(static_cast<std::size_t>(m_n));
        int u = start;
        used[static_cast<std::size_t>(u)] = 1;
        order.push_back(u);
        std::vector<int> next;
        // Taken nodes leave their cells so the search stays local.
        auto take = [this](int v) {
            auto& cell = m_cells[static_cast<std::size_t>(CellOf(v))];
            cell.erase(std::find(cell.begin(), cell.end(), v));
        };
        take(u);
        while (static_cast<int>(order.size()) < m_n) {
            Nearest(u, 1, [&used](int v) { return !used[static_cast<std::size_t>(v)]; }, next);
            u = next.front();
            used[static_cast<std::size_t>(u)] = 1;
            take(u);
            order.push_back(u);
        }
        for (int i = 0; i < m_n; ++i) m_cells[static_cast<std::size_t>(CellOf(i))].push_back(i);
        return order;
    }

    // 2-opt on the open path with the first node fixed: reversing positions
    // lo+1 ... hi replaces (o[lo], o[lo+1]) and (o[hi], o[hi+1]) with
    // (o[lo], o[hi]) and (o[lo+1], o[hi+1]); for hi = n - 1 there is no edge
    // after it. Each node looks for a new edge to one of its 8 nearest
    // neighbours that is shorter than the path edge it would replace.
    void TwoOpt(std::vector<int>& order)
    {
        std::vector<std::vector<int>> near(static_cast<std::size_t>(m_n));
        for (int u = 0; u < m_n; ++u) Nearest(u, 8, [](int) { return true; }, near[static_cast<std::size_t>(u)]);
        std::vector<int> pos(static_cast<std::size_t>(m_n));
        for (int i = 0; i < m_n; ++i) pos[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = i;
        std::vector<char> dontLook(static_cast<std::size_t>(m_n), 0);
        std::vector<int> queue(order.rbegin(), order.rend());
        auto at = [&order](int i) { return order[static_cast<std::size_t>(i)]; };
        auto dist = [this, &at](int i, int j) { return j < m_n ? D(m_nodes, at(i), at(j)) : 0; };
        // Applies the move (lo, hi) when it shortens the path.
        auto tryMove = [&](int lo, int hi) {
            if (lo < 0 || hi <= lo + 1) return false;
            const int before = dist(lo, lo + 1) + dist(hi, hi + 1);
            const int after = dist(lo, hi) + dist(lo + 1, hi + 1);
            if (after >= before) return false;
            const int touched[4] = {at(lo), at(lo + 1), at(hi), hi + 1 < m_n ? at(hi + 1) : at(hi)};
            for (int i = lo + 1, j = hi; i < j; ++i, --j) {
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
                pos[static_cast<std::size_t>(at(i))] = i;
                pos[static_cast<std::size_t>(at(j))] = j;
            }
            for (int t : touched) {
                dontLook[static_cast<std::size_t>(t)] = 0;
                queue.push_back(t);
            }
            return true;
        };
        while (!queue.empty()) {
            const int u = queue.back();
            queue.pop_back();
            if (dontLook[static_cast<std::size_t>(u)]) continue;
            const int i = pos[static_cast<std::size_t>(u)];
            bool improved = false;
            for (int v : near[static_cast<std::size_t>(u)]) {
                const int j = pos[static_cast<std::size_t>(v)];
                const int duv = D(m_nodes, u, v);
                // New edge (u, v) in place of u's edge to its successor ...
                const bool next = i + 1 < m_n && duv < dist(i, i + 1);
                if (next && tryMove(std::min(i, j), std::max(i, j))) {
                    improved = true;
                    break;
                }
                // ... or to its predecessor.
                const bool prev = i > 0 && duv < dist(i - 1, i);
                if (prev && tryMove(std::min(i, j) - 1, std::max(i, j) - 1)) {
                    improved = true;
                    break;
                }
                if (!next && !prev) break;
            }
            if (!improved) dontLook[static_cast<std::size_t>(u)] = 1;
        }
    }

    const std::vector<tagTourNode>& m_nodes;
    int m_n;
    std::vector<double> m_px, m_py;
    double m_minx = 0, m_miny = 0, m_cell = 1;
    int m_cols = 1, m_rows = 1;
    std::vector<std::vector<int>> m_cells;
};

// ---------------------------------------------------------------------------

void BM_CutOrder(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto records = MakeRecords(n, static_cast<Layout>(state.range(1)));
    NullBuffer nullBuffer;
    std::ostream nullOut(&nullBuffer);
    CTourHooksScope scope(TourHooks{{}, &nullOut});
    std::vector<int> order;
    double peak = 0;
    for (auto _ : state) {
        ResetHeapPeak();
        // What a page does for its cut order: the nodes, then the tour.
        const auto nodes = BuildTourNodes(records, 0, false);
        order = SolveTourGenetic(nodes);
        benchmark::DoNotOptimize(order.data());
        peak = std::max(peak, HeapPeakMegabytes());
    }
    const auto nodes = BuildTourNodes(records, 0, false);
    const auto reference = CReferenceTour(nodes).Solve(FindStartNode(nodes));
    const auto length = static_cast<double>(PathLength(nodes, order));
    const auto referenceLength = static_cast<double>(PathLength(nodes, reference));
    state.counters["tour_length"] = length;
    state.counters["reference_length"] = referenceLength;
    state.counters["length_ratio"] = referenceLength > 0 ? length / referenceLength : 0;
    state.counters["peak_heap_MB"] = peak;
}
BENCHMARK(BM_CutOrder)
    ->Args({1000, kUniform})
    ->Args({5000, kUniform})
    ->Args({10000, kUniform})
    ->Args({5000, kClustered})
    ->ArgNames({"points", "clustered"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ReferenceTour(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto records = MakeRecords(n, static_cast<Layout>(state.range(1)));
    std::vector<int> order;
    double peak = 0;
    for (auto _ : state) {
        ResetHeapPeak();
        const auto nodes = BuildTourNodes(records, 0, false);
        order = CReferenceTour(nodes).Solve(FindStartNode(nodes));
        benchmark::DoNotOptimize(order.data());
        peak = std::max(peak, HeapPeakMegabytes());
    }
    const auto nodes = BuildTourNodes(records, 0, false);
    state.counters["tour_length"] = static_cast<double>(PathLength(nodes, order));
    state.counters["peak_heap_MB"] = peak;
}
BENCHMARK(BM_ReferenceTour)
    ->Args({1000, kUniform})
    ->Args({5000, kUniform})
    ->Args({10000, kUniform})
    ->Args({5000, kClustered})
    ->ArgNames({"points", "clustered"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
