// The view's shape commands: Weld, Minus, Overlap, Line colour, Perforated
// Cut Line and Weeding.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/Types.h"

class CCmdTarget;
class CVantreliaView;

// The colour chooser as the Line colour command uses it. The colour
// chooser implements it; without one the command stays disabled.
class CLineColorChooser {
public:
    static constexpr int kCells = 17;
    virtual ~CLineColorChooser() = default;
    // Runs the chooser modally with its cells (cell 0 the current colour),
    // placed under the toolbar button of the command. TRUE with the chosen
    // cell's colour on OK.
    virtual BOOL ChooseColor(const COLORREF (&cells)[kCells], UINT commandId, COLORREF& chosen) = 0;
};

// Installs the chooser (null removes it); returns the previous one.
CLineColorChooser* SetLineColorChooser(CLineColorChooser* chooser);

// The line colours offered: cell 0 the current colour (black), then the
// sixteen colours of the palette.
void GetLineColorCells(COLORREF (&cells)[CLineColorChooser::kCells]);

// FALSE with fewer than two selected objects; TRUE for id 0; otherwise
// whether two of the selected ungrouped objects or frames take the command.
// With `strict`, one selected object that does not take it answers FALSE.
BOOL CanApplyToSeveral(CVantreliaView& view, UINT id, BOOL strict);

// Line colour: the chooser, and on OK the colour on the selection as one
// undo step. The panes are refreshed and the view repainted in every case.
void OnLineColor(CVantreliaView& view, UINT id);
// Perforated Cut Line: all perforated unless all already are; one undo step.
void OnPerforatedLine(CVantreliaView& view);
// Weeding: a grouped selection is ungrouped, weeded and grouped again
// under one new frame, all in one undo step.
void OnWeeding(CVantreliaView& view);

// Adds Weld 33140, Minus 33141, Overlap 33142, Line colour 32779,
// Perforated Cut Line 33153 and Weeding 33173 with their update rules.
void AddShapeCommands(CCmdTarget& target, CVantreliaView& view);
