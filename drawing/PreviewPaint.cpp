/*
 * Draws one object centred in a frame, at the largest uniform scale that fits. The bounds give the
 * scale, then the polylines are moved to the origin, scaled, moved to the middle and stroked.
 */
#include "drawing/PreviewPaint.h"

#include <cmath>
#include <cstdint>

#include "drawing/DrawObject.h"
#include "geometry/Polyline.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

void PaintObjectPreview(DeviceContext* dc, const CRect& frame, const CDrawObject* object)
{
    if (dc == nullptr) return;
    dc->FillSolidRect(frame, RGB(255, 255, 255));
    if (object == nullptr) return;
    const CRect bounds = object->GetBoundRect();
    const double w = static_cast<double>(bounds.Width());
    const double h = static_cast<double>(bounds.Height());
    const CRect inner(frame.left + 4, frame.top + 4, frame.right - 6, frame.bottom - 6);
    // The 10 is the 4 and 6 of the margins together. In a 110 by 60 frame a 1000 by 1000 object
    // gets 0.1 and 0.05, and the smaller is used.
    const double sx = (static_cast<double>(frame.Width()) - 10.0) / w;
    const double sy = (static_cast<double>(frame.Height()) - 10.0) / h;
    // An object without width or height takes the other axis's scale; one
    // without either is a point and shows nothing (an infinite scale has no
    // integer coordinates).
    double scale = 0.0;
    if (w > 0.0 && h > 0.0)
        scale = std::min(sx, sy);
    else if (w > 0.0)
        scale = sx;
    else if (h > 0.0)
        scale = sy;
    else
        return;
    // A frame of 10 or less along the deciding axis gives no positive scale.
    if (!std::isfinite(scale) || scale <= 0.0) return;

    CPolyPolyline lines;
    object->AppendPolylines(lines, 0, 0);
    lines.Offset(-bounds.left, -bounds.top);
    if (!lines.Scale(scale, scale, 0, 0)) return;
    // 64-bit sums keep large coordinates from overflowing. In the example above: (4 + 104) / 2 -
    // 50 / 2 = 29.
    const std::int64_t x = (std::int64_t{inner.left} + inner.right) / 2 - std::int64_t{TruncToInt(w * scale)} / 2;
    const std::int64_t y = (std::int64_t{inner.top} + inner.bottom) / 2 - std::int64_t{TruncToInt(h * scale)} / 2;
    lines.Offset(ClampToInt32(x), ClampToInt32(y));

    const LogPen previous = dc->SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    for (const CPolyline* line : lines) {
        if (line != nullptr && line->GetSize() > 0) dc->Polyline(line->GetData(), line->GetSize());
    }
    dc->SelectPen(previous);
}
