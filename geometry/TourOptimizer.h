#pragma once

// The genetic tour optimiser that orders a page's cut paths.
//
// Given N tour nodes (start points in whole millimetres, built by the cut
// order, with the weighted distance between them) it returns an order of the
// nodes that starts at the start node, should end at the end node and keeps
// the summed distances small. The process-wide C run-time generator
// (CrtRand, with the run time's own constants) is reseeded with 0 on every
// call, so only the 40-second time limit depends on the machine. One progress
// line per generation goes to the tour output (standard output unless
// replaced).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

// One node of the tour, in node order.
struct tagTourNode {
    int x = 0;      // position in whole millimetres
    int y = 0;
    int key = 0;    // weighted distance from the origin
    int index = 0;  // the node's position, 0 ... N - 1
};

// The weighted distance of two nodes, truncate(sqrt(4 dy^2 + 0.15 dx^2)): a
// step along y costs 2 per millimetre, one along x about 0.387. It is worked
// out when asked rather than kept as an N x N matrix, which would take 400 MB
// at 10 000 nodes. Squares are taken in 64 bits; a distance beyond 32 bits
// saturates at INT_MAX.
int TourDistance(const tagTourNode& a, const tagTourNode& b);
// The same formula on the differences |dx| and |dy|. It grows with each of
// them, so it bounds from below the distance of any two nodes at least that
// far apart along each axis.
int TourDistanceOf(std::uint64_t absDx, std::uint64_t absDy);

// An order of nodes (normally a permutation of 0 ... N - 1) and its cost.
struct tagTour {
    std::vector<int> order;
    int cost = 0;
};

// The clock and the output of the optimiser. The clock counts milliseconds
// on a monotonic clock from process start; the output receives the progress
// lines. Empty members stand for the defaults (ProcessMilliseconds and
// std::cout). Tests replace them to check the progress text exactly.
struct TourHooks {
    std::function<std::int64_t()> clock;
    std::ostream* out = nullptr;
};

// Replaces the process-wide hooks and returns the previous ones.
TourHooks SetTourHooks(TourHooks hooks);
// Milliseconds since process start on a monotonic clock.
std::int64_t ProcessMilliseconds();

// Restores the previous hooks when it leaves its scope.
class CTourHooksScope {
public:
    explicit CTourHooksScope(TourHooks hooks) : m_previous(SetTourHooks(std::move(hooks))) {}
    ~CTourHooksScope() { SetTourHooks(std::move(m_previous)); }
    CTourHooksScope(const CTourHooksScope&) = delete;
    CTourHooksScope& operator=(const CTourHooksScope&) = delete;

private:
    TourHooks m_previous;
};

// The time limit of a run, measured from the choice of start and end nodes
// and checked on even generations only.
inline constexpr std::int64_t kTourTimeLimitMs = 40000;
// Population size.
inline constexpr int kTourPopulation = 20;
// Penalty of a tour that does not end at the end node.
inline constexpr int kTourEndPenalty = 10000;

// The entry point: an order of the nodes (empty for no nodes). The result is
// always a permutation of 0 ... N - 1.
std::vector<int> SolveTourGenetic(const std::vector<tagTourNode>& nodes);

// The direct answer for 1 to 3 nodes; false for more. Distances are not read.
bool SolveSmallTour(int n, const std::vector<tagTourNode>& nodes, std::vector<int>& order);

// True when a's key is not 0 and (b's key is 0 or a's key < b's key).
bool CompareNodeKey(const tagTourNode& a, const tagTourNode& b);

// The node minimal (start) and maximal (end) under CompareNodeKey, scanning
// in node order. -1 for no nodes.
int FindStartNode(const std::vector<tagTourNode>& nodes);
int FindEndNode(const std::vector<tagTourNode>& nodes);

// The tour's cost, also stored in tour.cost: INT_MAX when the tour does not
// start at start or is not a permutation of its positions, otherwise the
// start node's key plus the distances along the order (the last position
// back to node 0), plus 10000 when it does not end at end. The sum is taken
// in 64 bits and saturates at INT_MAX.
int TourCost(tagTour& tour, const std::vector<tagTourNode>& nodes, int start, int end);

// order := node indices sorted by ascending key (stable: equal keys by index).
void ResetToKeyOrder(tagTour& tour, const std::vector<tagTourNode>& nodes);

// out := the first-seen values of src's first N entries, then every value of
// 0 ... N - 1 that does not occur in out (its zero tail included).
std::vector<int> RepairTour(const std::vector<int>& src, int n);

// The steps of the optimiser, exposed for tests. They draw from the
// process-wide generator (CrtRand).
namespace TourSteps {

// Reverses order positions a+1 ... b when that shortens the tour; returns the
// new cost (unchanged cost when not). Does the cost arithmetic in 64 bits and
// leaves a tour rated INT_MAX unchanged.
int ReverseSegmentGain(tagTour& tour, const std::vector<tagTourNode>& nodes, int a, int b, int end);
// Applies the first shortening reversal of (a, i), i = a+1 ... N-1; returns
// the tour's cost.
int TryReverseSegments(tagTour& tour, const std::vector<tagTourNode>& nodes, int a, int end);
// 2-opt style improvement of the tour over a = 1 ... N-1.
void ImproveTourTwoOpt(tagTour& tour, const std::vector<tagTourNode>& nodes, int end);
// The segment crossover of B into A at c.
void CrossoverTours(std::vector<int>& child, const std::vector<int>& b, const std::vector<int>& a, int c, int n,
                    int start, int end);
// The segment-moving mutation.
void MutateTour(std::vector<int>& child, const std::vector<int>& b, const std::vector<int>& a,
                const std::vector<tagTourNode>& nodes);

}  // namespace TourSteps
