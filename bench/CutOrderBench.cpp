// Times the genetic tour optimiser on random start points, with the nodes
// and distance matrix built by the cut order.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <streambuf>

#include "geometry/CutOrder.h"
#include "geometry/TourOptimizer.h"

namespace {

// Swallows the progress lines.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

CObjectPointPageArray RandomRecords(int n)
{
    // Start points on a 1300 mm x 600 mm sheet.
    std::mt19937 gen(static_cast<unsigned>(n));
    std::uniform_int_distribution<int> x(0, 1300000);
    std::uniform_int_distribution<int> y(0, 600000);
    CObjectPointPageArray records;
    for (int i = 0; i < n; ++i) {
        tagObjectPointPage r;
        r.xStart = x(gen);
        r.yStart = y(gen);
        records.Add(r);
    }
    return records;
}

// The summed weighted distance along the order (without the key and penalty).
std::int64_t TourLength(const std::vector<tagTourNode>& nodes, const std::vector<int>& order)
{
    std::int64_t len = 0;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        len += nodes[static_cast<std::size_t>(order[i])].distances[static_cast<std::size_t>(order[i + 1])];
    }
    return len;
}

void BM_SolveTourGenetic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const auto records = RandomRecords(n);
    const auto nodes = BuildTourNodes(records, 0, false);
    tagTour keyOrder;
    ResetToKeyOrder(keyOrder, nodes);
    NullBuffer nullBuffer;
    std::ostream nullOut(&nullBuffer);
    CTourHooksScope scope(TourHooks{{}, &nullOut});
    std::vector<int> order;
    for (auto _ : state) {
        order = SolveTourGenetic(nodes);
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["tour_length"] = static_cast<double>(TourLength(nodes, order));
    state.counters["key_order_length"] = static_cast<double>(TourLength(nodes, keyOrder.order));
    tagTour result{order, 0};
    state.counters["tour_cost"] =
        static_cast<double>(TourCost(result, nodes, FindStartNode(nodes), FindEndNode(nodes)));
}
BENCHMARK(BM_SolveTourGenetic)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BuildTourNodes(benchmark::State& state)
{
    const auto records = RandomRecords(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto nodes = BuildTourNodes(records, 0, false);
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_BuildTourNodes)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
