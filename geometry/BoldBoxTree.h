// A tree of bounding boxes over the offset engine's sides or outlines.
#pragma once

#include <cstddef>
#include <vector>

// A tree over the bounding boxes of a set of sides (or of outlines: anything
// with minx, miny, maxx, maxy), so that the engine's pair searches only look
// at items that can lie near each other instead of at every pair. It gives
// candidates, never a verdict: callers still run their own exact tests, in
// their own order, on what it returns.
//
// The boxes are split in halves by their middles along the wider side, down
// to a few boxes a leaf, so a query costs about the logarithm of the count
// plus what it finds however the boxes lie: a glyph far off at the edge of
// the coordinate range or a slanted line of text does not lump the others
// together as cells of one size would.
class CBoldBoxTree {
public:
    struct Box {
        double minx, miny, maxx, maxy;
    };

    template <class T>
    explicit CBoldBoxTree(const std::vector<T*>& items)
    {
        std::vector<Box> boxes;
        boxes.reserve(items.size());
        for (const T* item : items) boxes.push_back(Box{item->minx, item->miny, item->maxx, item->maxy});
        Build(boxes);
    }
    explicit CBoldBoxTree(const std::vector<Box>& boxes) { Build(boxes); }

    // Indices (into the items given at construction) of every item whose box
    // comes within `margin` of the box (minx, miny)-(maxx, maxy), and of
    // every item whose box is not a finite box, in ascending order, each
    // once; every item when the query is not a box. A box comes within the
    // margin unless a gap between the boxes, worked out as the callers work
    // it out (the far side's minimum less the near side's maximum), is above
    // it.
    void Query(double minx, double miny, double maxx, double maxy, double margin, std::vector<int>& out) const;
    // The same candidates in no particular order, for callers to whom the
    // order does not matter.
    void QueryAnyOrder(double minx, double miny, double maxx, double maxy, double margin,
                       std::vector<int>& out) const;

    // Calls visit(index) for the same candidates as QueryAnyOrder until it
    // returns true; true when it did.
    template <class F>
    bool VisitAnyOrder(double minx, double miny, double maxx, double maxy, double margin, F visit) const;

    // Whether building a tree pays for this many items.
    static bool IsWorthIt(std::size_t count) { return count >= 64; }

private:
    // A node covers the items m_order[first .. first + count) when it is a
    // leaf (count > 0); an inner node's children follow it. `skip` is the
    // node after its whole subtree, so that a query walks the array without
    // a stack.
    struct Node {
        Box box;
        int first, count, skip;
    };
    void Build(const std::vector<Box>& boxes);

    std::vector<Node> m_nodes;
    std::vector<int> m_order;   // item indices in leaf order
    std::vector<Box> m_boxes;   // their boxes, in the same order
    std::vector<int> m_everywhere;  // items whose box is not a finite box
    std::size_t m_count = 0;
};

template <class F>
bool CBoldBoxTree::VisitAnyOrder(double minx, double miny, double maxx, double maxy, double margin, F visit) const
{
    if (!(minx - margin <= maxx + margin) || !(miny - margin <= maxy + margin)) {
        // A box that is not a box: every item is a candidate, in order.
        for (int i = 0; i < static_cast<int>(m_count); ++i)
            if (visit(i)) return true;
        return false;
    }
    // The gaps are the ones the callers' own tests work out, with the same
    // operands, so that nothing a caller would keep is left out; a node's box
    // holds its items' boxes, so its gaps are never larger than theirs.
    auto apart = [&](const Box& b) {
        return b.minx - maxx > margin || minx - b.maxx > margin || b.miny - maxy > margin || miny - b.maxy > margin;
    };
    const std::size_t n = m_nodes.size();
    for (std::size_t i = 0; i < n;) {
        const Node& node = m_nodes[i];
        if (apart(node.box)) {
            i = static_cast<std::size_t>(node.skip);
            continue;
        }
        if (node.count == 0) {
            ++i;
            continue;
        }
        const std::size_t first = static_cast<std::size_t>(node.first);
        const std::size_t last = first + static_cast<std::size_t>(node.count);
        for (std::size_t k = first; k < last; ++k)
            if (!apart(m_boxes[k]) && visit(m_order[k])) return true;
        i = static_cast<std::size_t>(node.skip);
    }
    for (int i : m_everywhere)
        if (visit(i)) return true;
    return false;
}
