// What the drawing tools share: the document behind the view, snapping, the window's requests.
#pragma once

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawObject;
class CDrawTool;
class CVantreliaDoc;
class CVantreliaView;

// The document the view shows, or null.
CVantreliaDoc* ToolDocument(const CVantreliaView* view);
// The document point under a device point (client plus scroll).
CPoint ToolDocPoint(const CVantreliaView* view, const CPoint& device);
// The view snaps to the grid.
bool ToolSnaps(const CVantreliaView* view);
// The point on the grid when the view snaps, else the point itself.
CPoint ToolSnapped(const CVantreliaView* view, const CPoint& doc);
// Whether a key is held right now.
bool ToolKeyDown(const CVantreliaView* view, int virtualKey);
// The window sends the last mouse move again, moved by (dx, dy) pixels and
// with the modifier keys held now.
void ToolRepeatMouseMove(CVantreliaView* view, int dx, int dy);
// The window takes the keyboard focus.
void ToolSetFocus(CVantreliaView* view);
// Draws the view's rubber band to a device point, or erases it (null) and
// returns the band it showed.
CRect ToolTrackNetRect(CVantreliaView* view, const CPoint* device);
// A new object becomes the tool's current object, owned by the view's
// document, at the front of the current page. FALSE when there is no page
// to take it: the object is then deleted and the tool has none.
bool ToolPlaceNewObject(CDrawTool* tool, CVantreliaView* view, CDrawObject* object);
// Removes a new object that never became an undo step: the document
// forgets it, it loses its owner and is deleted.
void ToolDiscardObject(CVantreliaView* view, CDrawObject* object);

// Whether the object is a text (group frames, pictures and texts on a curve:
// CVantreliaView::IsGroupFrame, IsPicture, IsTextOnCurve).
bool ToolIsText(const CDrawObject* object);
