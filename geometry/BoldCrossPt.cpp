/*
 * Keeps crossing points in the order they were added and finds them again through a hash table of
 * unit cells. Each occupied slot holds the newest point of its cell, and m_sameCell chains from
 * there to older ones; points whose coordinates give no cell go to m_unplaced and are compared one
 * by one. Add keeps m_items and m_sameCell the same length, and lookups return the lowest matching
 * index whatever order the chains are walked in.
 */
#include "BoldCrossPt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

IMPLEMENT_DYNAMIC(CBoldCrossPt, CObject)

double CBoldCrossPt::SignedAngle(int i, int k) const
{
    const tagBoldPoint& pi = props[i].farPoint;
    const tagBoldPoint& pk = props[k].farPoint;
    const double angle = AngleBetween(Minus(pi, pt.x, pt.y), Minus(pk, pt.x, pt.y));
    // A cross product whose sign tells the hand. With pt (0,0), pi (1,0) and pk (0,1) it is -1, so
    // the angle is negated; when the three points are in line it is 0 and the angle keeps its
    // sign.
    const double side = (pt.y - pk.y) * (pi.x - pk.x) - (pi.y - pk.y) * (pt.x - pk.x);
    return side < 0.0 ? -angle : angle;
}

void CBoldCrossPt::MarkUsed(const CBoldPolyline* piece)
{
    for (CBoldLeProperty& p : props) {
        // A piece may have both its ends here, so one call marks one entry and a second call marks
        // the other.
        if (p.piece == piece && !p.used) {
            p.used = 1;
            return;
        }
    }
}

void CBoldCrossPt::AddProperty(CBoldPolyline* piece, const tagBoldPoint& farPoint, int kind)
{
    CBoldLeProperty p;
    p.piece = piece;
    p.farPoint = farPoint;
    p.kind = kind;
    props.Add(p);
}

void CBoldXpList::DeleteAll()
{
    for (CBoldCrossPt* c : m_items) delete c;
    m_items.clear();
    m_sameCell.clear();
    m_unplaced.clear();
    // No occupied slot means the heads are all -1 already.
    if (m_used == 0) return;
    // A table grown for one busy pass is not swept again and again by the
    // many small passes that may follow.
    if (m_heads.size() > 64 && m_used * 8 < m_heads.size()) {
        // With 1024 slots and 100 used, 800 < 1024 and the table shrinks; with 128 used it is only
        // refilled.
        m_heads.assign(64, -1);
        m_keys.assign(64, Cell{});
    } else {
        // Old keys may stay, because Slot reads a key only where the head is not negative.
        std::fill(m_heads.begin(), m_heads.end(), -1);
    }
    m_used = 0;
}

bool CBoldXpList::CellOf(const tagBoldPoint& p, Cell& cell)
{
    // Written as negated comparisons so that NaN is refused too. The bound also keeps the
    // conversion to long long in range.
    if (!(std::fabs(p.x) < 1e15) || !(std::fabs(p.y) < 1e15)) return false;
    cell = {static_cast<long long>(std::floor(p.x)), static_cast<long long>(std::floor(p.y))};
    return true;
}

std::size_t CBoldXpList::Slot(const Cell& cell) const
{
    // The mask works because the size is a power of two: 64, then doubled. Callers make sure the
    // table is not empty, and Add leaves it at most half full, so the probing always meets a free
    // slot.
    const std::size_t mask = m_heads.size() - 1;
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cell.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    std::size_t i = static_cast<std::size_t>(h ^ (h >> 31)) & mask;
    while (m_heads[i] >= 0 && !(m_keys[i] == cell)) i = (i + 1) & mask;
    return i;
}

void CBoldXpList::Grow()
{
    // Built aside and swapped in, so that a failed allocation leaves the
    // table as it was.
    const std::size_t size = m_heads.empty() ? 64 : m_heads.size() * 2;
    std::vector<Cell> keys(size, Cell{});
    std::vector<int> heads(size, -1);
    keys.swap(m_keys);
    heads.swap(m_heads);
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (heads[i] < 0) continue;
        // Slot now probes the new table. The heads are list indices, so the chains in m_sameCell
        // need no change.
        const std::size_t slot = Slot(keys[i]);
        m_keys[slot] = keys[i];
        m_heads[slot] = heads[i];
    }
}

void CBoldXpList::Add(CBoldCrossPt* crossing)
{
    // Deletes the point if an allocation below throws; ownership passes to the list only at the
    // end.
    std::unique_ptr<CBoldCrossPt> hold(crossing);
    const int index = static_cast<int>(m_items.size());
    // Room first, so that nothing fails once the point is being entered.
    if (m_items.size() == m_items.capacity()) m_items.reserve(std::max<std::size_t>(16, m_items.size() * 2));
    if (m_sameCell.size() == m_sameCell.capacity())
        m_sameCell.reserve(std::max<std::size_t>(16, m_sameCell.size() * 2));
    if (m_unplaced.size() == m_unplaced.capacity())
        m_unplaced.reserve(std::max<std::size_t>(4, m_unplaced.size() * 2));
    Cell cell;
    if (CellOf(crossing->pt, cell)) {
        // Must come before Slot, which needs a table and whose result a Grow would make stale.
        // With 64 slots, the check passes at 31 cells used (64 > 64 is false) and grows at 32 (66
        // > 64).
        if ((m_used + 1) * 2 > m_heads.size()) Grow();
        const std::size_t slot = Slot(cell);
        if (m_heads[slot] < 0) {
            m_keys[slot] = cell;
            ++m_used;
        }
        // Links to the previous head, which is -1 for a new cell, so a chain runs from newest to
        // oldest.
        m_sameCell.push_back(m_heads[slot]);
        m_heads[slot] = index;
    } else {
        m_unplaced.push_back(static_cast<std::size_t>(index));
        m_sameCell.push_back(-1);
    }
    m_items.push_back(crossing);
    hold.release();
}

CBoldCrossPt* CBoldXpList::FindAt(const tagBoldPoint& p) const
{
    const std::size_t i = FindIndexAt(p);
    return i < m_items.size() ? m_items[i] : nullptr;
}

std::size_t CBoldXpList::FindIndexAt(const tagBoldPoint& p) const
{
    Cell cell;
    if (!CellOf(p, cell)) {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (IsSamePoint(m_items[i]->pt, p)) return i;
        return m_items.size();
    }
    std::size_t best = m_items.size();
    // Slot may not be called while the table is still empty.
    if (m_used > 0) {
        // A point the same as p lies in p's cell unless p is near the
        // cell's edge; only then are the cells beyond that edge looked at.
        constexpr double kEdge = 1e-4;  // well above the tolerance of the point test
        const double fx = p.x - std::floor(p.x), fy = p.y - std::floor(p.y);
        // For p.x = 5.00003 the fraction is below kEdge, so columns 4 and 5 are searched; for 5.5
        // only column 5 is. Near a corner this makes four cells.
        const long long x0 = fx < kEdge ? -1 : 0, x1 = fx > 1.0 - kEdge ? 1 : 0;
        const long long y0 = fy < kEdge ? -1 : 0, y1 = fy > 1.0 - kEdge ? 1 : 0;
        for (long long dy = y0; dy <= y1; ++dy) {
            for (long long dx = x0; dx <= x1; ++dx) {
                const std::size_t slot = Slot(Cell{cell.x + dx, cell.y + dy});
                for (int i = m_heads[slot]; i >= 0; i = m_sameCell[static_cast<std::size_t>(i)]) {
                    const std::size_t k = static_cast<std::size_t>(i);
                    // The first match met may not be the oldest, so the smallest index is kept
                    // across chains and cells.
                    if (k < best && IsSamePoint(m_items[k]->pt, p)) best = k;
                }
            }
        }
    }
    for (std::size_t i : m_unplaced)
        if (i < best && IsSamePoint(m_items[i]->pt, p)) best = i;
    return best;
}
