/*
 * Sorts the given boxes into finite ones, which a recursive halving arranges into one flat array
 * of nodes, and the rest, whose indices queries report without testing a box. Nodes are stored
 * parent first, then the left subtree, then the right, and the walk in VisitAnyOrder relies on
 * that layout to step into a subtree or jump past it. Both query methods only collect what that
 * walk reports.
 */
#include "BoldBoxTree.h"

#include <algorithm>
#include <cmath>

namespace {

// Boxes a leaf holds at most.
constexpr int kLeafSize = 8;

bool IsFiniteBox(const CBoldBoxTree::Box& b)
{
    // NaN fails isfinite, and an inverted box fails the comparisons. Such boxes must stay out of
    // the tree, where they would spoil the unions and the middles.
    return std::isfinite(b.minx) && std::isfinite(b.miny) && std::isfinite(b.maxx) && std::isfinite(b.maxy) &&
           b.minx <= b.maxx && b.miny <= b.maxy;
}

CBoldBoxTree::Box Union(const CBoldBoxTree::Box& a, const CBoldBoxTree::Box& b)
{
    return {std::min(a.minx, b.minx), std::min(a.miny, b.miny), std::max(a.maxx, b.maxx), std::max(a.maxy, b.maxy)};
}

}  // namespace

void CBoldBoxTree::Build(const std::vector<Box>& boxes)
{
    m_count = boxes.size();
    m_order.clear();
    m_order.reserve(boxes.size());
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        if (IsFiniteBox(boxes[static_cast<std::size_t>(i)])) m_order.push_back(i);
        else m_everywhere.push_back(i);
    }
    // The middles of the boxes, halved first so that no sum overflows.
    std::vector<double> midx(boxes.size()), midy(boxes.size());
    for (int i : m_order) {
        const Box& b = boxes[static_cast<std::size_t>(i)];
        midx[static_cast<std::size_t>(i)] = b.minx * 0.5 + b.maxx * 0.5;
        midy[static_cast<std::size_t>(i)] = b.miny * 0.5 + b.maxy * 0.5;
    }
    m_nodes.clear();
    m_nodes.reserve(m_order.size() / (kLeafSize / 2) + 1);

    // Builds the subtree of m_order[first .. first + count) and returns the
    // index of its root.
    auto build = [&](auto& self, int first, int count) -> int {
        const int index = static_cast<int>(m_nodes.size());
        // Takes the slot before the children are built, so that the left child lands at index + 1.
        // The node is filled in later by index, because the recursion may reallocate m_nodes.
        m_nodes.push_back(Node{{}, first, 0, 0});
        const auto begin = m_order.begin() + first, end = begin + count;
        if (count <= kLeafSize) {
            Box box = boxes[static_cast<std::size_t>(*begin)];
            for (auto it = begin; it != end; ++it) box = Union(box, boxes[static_cast<std::size_t>(*it)]);
            m_nodes[static_cast<std::size_t>(index)] = Node{box, first, count, index + 1};
            return index;
        }
        // Halves by the middles along the direction they spread most in.
        double lox = midx[static_cast<std::size_t>(*begin)], hix = lox;
        double loy = midy[static_cast<std::size_t>(*begin)], hiy = loy;
        for (auto it = begin; it != end; ++it) {
            const std::size_t i = static_cast<std::size_t>(*it);
            lox = std::min(lox, midx[i]);
            hix = std::max(hix, midx[i]);
            loy = std::min(loy, midy[i]);
            hiy = std::max(hiy, midy[i]);
        }
        const std::vector<double>& key = hix - lox >= hiy - loy ? midx : midy;
        const int half = count / 2;
        // Reorders only this node's range, so the ranges of its ancestors still hold the same
        // items. Ties go by index, which makes the order strict even when many middles coincide.
        std::nth_element(begin, begin + half, end, [&](int a, int b) {
            const double ka = key[static_cast<std::size_t>(a)], kb = key[static_cast<std::size_t>(b)];
            return ka < kb || (ka == kb && a < b);
        });
        const int left = self(self, first, half);
        const int right = self(self, first + half, count - half);
        // By now both subtrees are stored, so the size is the index just past them. Nine boxes
        // give root 0 with leaves 1 (four boxes) and 2 (five), and the root's skip is 3.
        m_nodes[static_cast<std::size_t>(index)] =
            Node{Union(m_nodes[static_cast<std::size_t>(left)].box, m_nodes[static_cast<std::size_t>(right)].box), first,
                 0, static_cast<int>(m_nodes.size())};
        return index;
    };
    if (!m_order.empty()) build(build, 0, static_cast<int>(m_order.size()));

    // Copied only after the build, since the partitioning settles m_order; position k must mean
    // the same item in both arrays.
    m_boxes.clear();
    m_boxes.reserve(m_order.size());
    for (int i : m_order) m_boxes.push_back(boxes[static_cast<std::size_t>(i)]);
}

void CBoldBoxTree::Query(double minx, double miny, double maxx, double maxy, double margin,
                         std::vector<int>& out) const
{
    QueryAnyOrder(minx, miny, maxx, maxy, margin, out);
    std::sort(out.begin(), out.end());
}

void CBoldBoxTree::QueryAnyOrder(double minx, double miny, double maxx, double maxy, double margin,
                                 std::vector<int>& out) const
{
    out.clear();
    VisitAnyOrder(minx, miny, maxx, maxy, margin, [&out](int i) {
        out.push_back(i);
        // False keeps the walk going, so that every candidate is collected.
        return false;
    });
}
