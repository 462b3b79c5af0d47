// The view's edit commands on the selection: Select All, align and spacing, mirror, z-order, groups and connecting.
#pragma once

#include "platform/Types.h"

class CCmdTarget;
class CVantreliaView;

// Command ids of the edit commands the view carries out itself.
enum : UINT {
    ID_INTEGRATE_POLYLINES = 32881,
    ID_ALIGN_LEFT = 32896,
    ID_ALIGN_CENTER_X = 32897,
    ID_ALIGN_RIGHT = 32898,
    ID_ALIGN_TOP = 32899,
    ID_ALIGN_CENTER_Y = 32900,
    ID_ALIGN_BOTTOM = 32901,
    ID_SPACE_HORIZONTAL = 32902,
    ID_SPACE_VERTICAL = 32903,
    // A command without a text of its own that the selected object is given
    // when it takes it; no shape of this program does yet.
    ID_OBJECT_33109 = 33109,
};

// Message of a Connect whose picked points are not two open ends.
inline constexpr UINT IDS_CANNOT_CONNECT = 300;

// Select All: the select tool, then every shown object of the current page
// from the back-most to the front-most (a group through its frame's
// members, so never a member alone).
void OnEditSelectAll(CVantreliaView& view);
// The current page holds an object.
BOOL CanSelectAll(CVantreliaView& view);

// Integrate Polylines: the selected curves become one curve in front of the
// page, selected; one undo step.
void OnIntegratePolylines(CVantreliaView& view);
// Align 32896 to 32901: every ungrouped object or frame lines up with the
// selection's bounds; one undo step.
void OnAlign(CVantreliaView& view, UINT id);
// Horizontal (32902) and vertical (32903) spacing: the spacing dialog's gap
// between neighbours in the order of their centres; one undo step. Nothing
// changes on Cancel.
void OnSpacing(CVantreliaView& view, UINT id);
// Spacing with a known gap: what OnSpacing does after the dialog.
void SpaceSelection(CVantreliaView& view, BOOL vertical, int gap);
// Mirror: one object about its own centre, several about their common
// centre; one undo step.
void OnMirror(CVantreliaView& view);
// Move to origin: the selection, or everything when nothing is selected.
void OnMoveToOrigin(CVantreliaView& view);
// Move to Front (toBack FALSE) and Move to Back of the selected pictures;
// possible while another picture lies above (below) a selected one.
void OnReorder(CVantreliaView& view, BOOL toBack);
BOOL CanReorder(CVantreliaView& view, BOOL toBack);
// Connect: the two picked open ends of the selected curves are joined;
// message 300 for any other choice of points.
void OnConnect(CVantreliaView& view);
// Group and Ungroup, each one undo step.
void OnGroup(CVantreliaView& view);
void OnUngroup(CVantreliaView& view);

// Adds Select All, Integrate Polylines, 33109, Offset, Image Outline, the
// aligns and spacings, Mirror, Move to origin, Add Symbol, Move to Front and
// Back, Connect, Group and Ungroup with their update rules to the view's
// command target. The other curve commands (Convert to Polyline, Break,
// Close, the anchor points), the text styles and the property commands are
// added by AddNodeCommands, AddTextCommands and AddPropertyCommands.
void AddEditCommands(CCmdTarget& target, CVantreliaView& view);
