// The view's workers on the selection: groups, multiple copies, connecting
// and integrating curves.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/Types.h"

class CDrawCurve;
class CDrawDocument;
class CDrawGroup;
class CDrawObject;
class CDrawObjectList;
class CVantreliaView;

// The group ids of the selected group frames, in selection order; the
// frames leave the page (kept for undo).
std::vector<int> GetSelectedGroupIds(CVantreliaView& view);
// A new frame over the first selected object's group, in front of the page
// and added to the selection.
void GroupSelection(CVantreliaView& view);
// A frame over the list for the document; it and its members show the
// resize handles of several objects (mode 3) when a member is a text with a
// base curve, else mode 1.
CDrawGroup* CreateDrawGroup(CDrawDocument* document, CDrawObjectList* members);
// More than one object selected and, among the shapes (frames left out),
// one is ungrouped or two belong to different groups.
BOOL CanGroup(CVantreliaView& view);
// Takes the selected frames away and clears the group fields of every page
// object of their groups, selected or not.
void UngroupSelection(CVantreliaView& view);
// Some selected object is grouped.
BOOL CanUngroup(CVantreliaView& view);

// Copies of the selection on a grid of columns x rows (the original is cell
// (0, 0)), spaced by the selection's size plus the gaps; rows run upwards
// with the origin at the lower side. Copied groups become new groups, one
// per cell. One undo step; nothing with a single cell.
void MultipleCopy(CVantreliaView& view, int columns, int rows, int gapX, int gapY);
// The copies of one group in one cell become a new group in front of the
// page, selected with their frame. FALSE with no copies.
BOOL RegroupCopies(CVantreliaView& view, CDrawObjectList& copies);
// The object's group id when it is grouped and not yet a key of the map
// (which then gets it with an empty list), else -1.
int GetNewGroupId(std::map<int, std::unique_ptr<CDrawObjectList>>& copies, const CDrawObject* object);

// Connect: joins the picked ends. `direct` when both picked points fall on
// one pixel (joined at (x, y) at once), otherwise through the Connect
// dialog. `curves` holds the objects of the picked ends, first and last.
void ConnectCurves(CVantreliaView& view, BOOL direct, int x, int y, const std::vector<CDrawObject*>& curves);
// At least two selected nodes among the ungrouped selected curves, and no
// text among them.
BOOL CanConnectCurves(CVantreliaView& view);
// A new curve holding the subpaths of every selected curve (other kinds
// stay as they are); the merged curves leave the page. Null with nothing
// selected or when a merge fails (nothing removed then). The caller puts
// the curve on the page and records the step.
CDrawCurve* IntegrateSelectedCurves(CDrawDocument* document, CVantreliaView& view);
