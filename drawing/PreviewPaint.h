// The small previews of the shape dialogs: one object fitted into a frame.
#pragma once

#include "platform/Rect.h"

class CDrawObject;
class DeviceContext;

// Fills the frame white and draws the object's polylines in black, 1 pixel
// wide, scaled to fit the area 4 pixels in from the frame's left and top and
// 6 from its right and bottom and centred there. Without an object only the
// white frame is drawn.
void PaintObjectPreview(DeviceContext* dc, const CRect& frame, const CDrawObject* object);
