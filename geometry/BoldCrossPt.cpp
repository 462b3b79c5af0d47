#include "BoldCrossPt.h"

#include <cmath>
#include <memory>

IMPLEMENT_DYNAMIC(CBoldCrossPt, CObject)

double CBoldCrossPt::SignedAngle(int i, int k) const
{
    const tagBoldPoint& pi = props[i].farPoint;
    const tagBoldPoint& pk = props[k].farPoint;
    const double angle = AngleBetween(Minus(pi, pt.x, pt.y), Minus(pk, pt.x, pt.y));
    const double side = (pt.y - pk.y) * (pi.x - pk.x) - (pi.y - pk.y) * (pt.x - pk.x);
    return side < 0.0 ? -angle : angle;
}

void CBoldCrossPt::MarkUsed(const CBoldPolyline* piece)
{
    for (CBoldLeProperty& p : props) {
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
    m_cells.clear();
    m_unplaced.clear();
}

bool CBoldXpList::CellOf(const tagBoldPoint& p, Cell& cell)
{
    if (!(std::fabs(p.x) < 1e15) || !(std::fabs(p.y) < 1e15)) return false;
    cell = {static_cast<long long>(std::floor(p.x)), static_cast<long long>(std::floor(p.y))};
    return true;
}

void CBoldXpList::Add(CBoldCrossPt* crossing)
{
    std::unique_ptr<CBoldCrossPt> hold(crossing);
    const std::size_t index = m_items.size();
    Cell cell;
    if (CellOf(crossing->pt, cell)) m_cells[cell].push_back(index);
    else m_unplaced.push_back(index);
    m_items.push_back(crossing);
    hold.release();
}

CBoldCrossPt* CBoldXpList::FindAt(const tagBoldPoint& p) const
{
    Cell cell;
    if (!CellOf(p, cell)) {
        for (CBoldCrossPt* c : m_items)
            if (IsSamePoint(c->pt, p)) return c;
        return nullptr;
    }
    std::size_t best = m_items.size();
    auto consider = [&](std::size_t i) {
        if (i < best && IsSamePoint(m_items[i]->pt, p)) best = i;
    };
    for (long long dy = -1; dy <= 1; ++dy) {
        for (long long dx = -1; dx <= 1; ++dx) {
            const auto it = m_cells.find({cell.first + dx, cell.second + dy});
            if (it == m_cells.end()) continue;
            for (std::size_t i : it->second) consider(i);
        }
    }
    for (std::size_t i : m_unplaced) consider(i);
    return best < m_items.size() ? m_items[best] : nullptr;
}
