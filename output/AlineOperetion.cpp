/*
 * Works out where copies of a box go on the media, as a grid of columns and rows. The caller fills
 * the three rectangles of the shared instance first, then calls Compute, which counts the fitting
 * columns and rows and replaces the old origins. The current printer is asked on each call, since
 * its origin side decides whether real positions or zeros are stored.
 */
#include "output/AlineOperetion.h"

#include <algorithm>
#include <cstdint>

#include "output/Printer.h"
#include "output/PrintCutInfo.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"

namespace {

// How many steps of the box fit in the room; a step of 0 or less fits once.
std::int64_t Count(std::int64_t room, std::int64_t step, std::int64_t size, std::int64_t margins)
{
    if (step <= 0) return 1;
    std::int64_t n = (room - margins) / step;
    if (n <= 1) n = 1;
    if (size < room) {
        // One more copy fits where only its gap would not.
        const std::int64_t rest = room - n * step - margins;
        if (rest >= size) ++n;
    }
    return n;
}

bool CutterOriginIsLow()
{
    CVantreliaPrinter printer;
    // A printer that cannot be read counts as not low, so Compute then stores (0, 0) for each
    // copy.
    if (!printer.InitFromAppPrinter()) return false;
    const CPrintCutInfo fresh;
    return (printer.GetCapabilities(&fresh) & DEVCAP_ORIGIN_LOWER) != 0;
}

}  // namespace

void CAlineOperetion::Reset()
{
    m_origins.clear();
    m_rcMedia = CRect();
    m_rcRoom = CRect();
    m_rcMargins = CRect();
}

BOOL CAlineOperetion::Compute(int left, int top, int right, int bottom, int order, int count, int gap)
{
    m_origins.clear();
    const std::int64_t w = std::int64_t{right} - left;
    const std::int64_t h = std::int64_t{bottom} - top;
    const std::int64_t stepX = w + gap;
    const std::int64_t stepY = h + gap;
    const std::int64_t columns = Count(std::int64_t{m_rcRoom.right} - m_rcRoom.left, stepX, w,
                                       std::int64_t{m_rcMargins.left} + m_rcMargins.right);
    const std::int64_t rows = Count(std::int64_t{m_rcRoom.bottom} - m_rcRoom.top, stepY, h,
                                    std::int64_t{m_rcMargins.top} + m_rcMargins.bottom);
    // Both factors are at least 1, so one copy counts as fitting even when the box is larger than
    // the room. A count of 0 or less stores no origins and still returns TRUE.
    const std::int64_t fitting = columns * rows;
    m_nFitting = ClampToInt32(fitting);
    const std::int64_t n = std::min<std::int64_t>(count, fitting);

    const bool originLow = CutterOriginIsLow();
    auto place = [&](std::int64_t x, std::int64_t y) {
        if (originLow) {
            m_origins.emplace_back(ClampToInt32(m_rcMargins.left + x), ClampToInt32(y - m_rcMargins.bottom));
        } else {
            m_origins.emplace_back(0, 0);
        }
    };
    const std::int64_t x0 = m_rcMedia.left;
    const std::int64_t y0 = m_rcMedia.bottom;
    if (n > 0) {
        // With 2 columns, 3 rows and 4 copies, order 1 fills the first column and starts the
        // second; another order fills two rows of two. The list's size serves as the counter,
        // which is why it is cleared first. Later rows get smaller y values.
        if (order == 1) {
            for (std::int64_t c = 0; c < columns && static_cast<std::int64_t>(m_origins.size()) < n; ++c)
                for (std::int64_t r = 0; r < rows && static_cast<std::int64_t>(m_origins.size()) < n; ++r)
                    place(x0 + c * stepX, y0 - r * stepY);
        } else {
            for (std::int64_t r = 0; r < rows && static_cast<std::int64_t>(m_origins.size()) < n; ++r)
                for (std::int64_t c = 0; c < columns && static_cast<std::int64_t>(m_origins.size()) < n; ++c)
                    place(x0 + c * stepX, y0 - r * stepY);
        }
    }
    return count <= fitting ? TRUE : FALSE;
}

CAlineOperetion& GetAlineOperetion()
{
    static CAlineOperetion layout;
    return layout;
}
