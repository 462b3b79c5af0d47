#include "PrintCutInfo.h"

#include <algorithm>
#include <cstdint>

#include "platform/Archive.h"
#include "platform/DocVersion.h"

IMPLEMENT_DYNAMIC(CPrintCutInfo, CObject)

namespace {

// The layout choice entered the record with the files after version 130.
constexpr int kLayoutPointsVersion = 130;

// The shared rule of both clamps. The sum is taken in 64 bits: margins read
// from a file can be anything, and must not overflow into a nonsense size.
bool ClampSize(int& size, int limit, std::int64_t paper, bool fourMarks, int marginA, int marginB)
{
    const int old = size;
    std::int64_t v = std::min<std::int64_t>(size, limit);
    std::int64_t available = paper + (fourMarks ? 0 : 10000) - marginA - marginB - 20000;
    if (available < v)
        v = (available / 1000) * 1000;  // whole millimetres, toward zero
    v = std::max<std::int64_t>(v, CPrintCutInfo::kMinSize);
    size = static_cast<int>(v);
    return size != old;
}

}  // namespace

void CPrintCutInfo::Reset(bool keepArea)
{
    if (!keepArea) {
        m_bInitialised = 0;
        m_bPrintAndCut = 0;
        m_nWidth = 0;
        m_nLength = 0;
        m_rcMargins.SetRectEmpty();
    }
    m_nWidthCopy = m_nWidth;
    m_nLengthCopy = m_nLength;
    m_bFineAdjustment = 0;
    m_nBaseX = 5000;
    m_nBaseY = 5000;
}

void CPrintCutInfo::InitDefaults(const tagCropArea* area)
{
    if (m_bInitialised)
        return;
    if (area != nullptr) {
        m_rcMargins.SetRect(area->left, area->top, area->right, area->bottom);
        m_nWidth = area->width;
        m_nLength = area->length;
    } else {
        // 15, 56, 14 and 20 mm around a 170 x 210 mm area: fits an A4 sheet.
        m_rcMargins.SetRect(15000, 56000, 14000, 20000);
        m_nWidth = 170000;
        m_nLength = 210000;
    }
    Reset(true);
    m_bInitialised = 1;
}

void CPrintCutInfo::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t{m_bPrintAndCut};
        ar << m_rcMargins.left << m_rcMargins.top << m_rcMargins.right << m_rcMargins.bottom;
        ar << std::int32_t{m_nWidth} << std::int32_t{m_nLength};
        ar << std::int32_t{m_bFineAdjustment};
        ar << std::int32_t{m_nBaseX} << std::int32_t{m_nBaseY};
        ar << std::int32_t{m_nWidthCopy} << std::int32_t{m_nLengthCopy};
        if (g_nDocVersion > kLayoutPointsVersion)
            ar << std::int32_t{m_nLayoutPoints};
        return;
    }
    // Read into a copy so that a short record leaves this one as it was.
    std::int32_t v[12] = {};
    for (int i = 0; i < 12; ++i)
        ar >> v[i];
    std::int32_t layout = m_nLayoutPoints;
    if (g_nDocVersion > kLayoutPointsVersion)
        ar >> layout;
    m_bPrintAndCut = v[0];
    m_rcMargins.SetRect(v[1], v[2], v[3], v[4]);
    m_nWidth = v[5];
    m_nLength = v[6];
    m_bFineAdjustment = v[7];
    m_nBaseX = v[8];
    m_nBaseY = v[9];
    m_nWidthCopy = v[10];
    m_nLengthCopy = v[11];
    m_nLayoutPoints = layout;
    m_bInitialised = 1;
}

bool CPrintCutInfo::ClampWidth(int paperWidth, bool fourMarks)
{
    return ClampSize(m_nWidth, kMaxWidth, paperWidth, fourMarks, m_rcMargins.right, m_rcMargins.left);
}

bool CPrintCutInfo::ClampLength(int paperLength, bool fourMarks)
{
    return ClampSize(m_nLength, kMaxLength, paperLength, fourMarks, m_rcMargins.bottom, m_rcMargins.top);
}
