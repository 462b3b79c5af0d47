#include "drawing/DivCut.h"

#include <algorithm>
#include <cstdint>

#include "platform/Archive.h"

CDivCut::CDivCut() : m_ptTiles(1, 1), m_ptOverlap(5000, 5000) {}

void CDivCut::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::int32_t v[4] = {m_ptTiles.x, m_ptTiles.y, m_ptOverlap.x, m_ptOverlap.y};
        ar.Write(v, sizeof v);
        return;
    }
    // Values are taken one by one, so a record cut short keeps what was read
    // before the end of the file.
    std::int32_t v;
    ar >> v;
    m_ptTiles.x = std::clamp<std::int32_t>(v, 1, kMaxTiles);
    ar >> v;
    m_ptTiles.y = std::clamp<std::int32_t>(v, 1, kMaxTiles);
    ar >> v;
    m_ptOverlap.x = v;
    ar >> v;
    m_ptOverlap.y = v;
}
