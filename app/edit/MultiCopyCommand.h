// The view's Multiple Copy command: the selection copied into a grid.
#pragma once

class CAppSettings;
class CCmdTarget;
class CVantreliaView;

// Asks for the grid with the Multiple Copy dialog, filled from the
// preferences' "MultiCopySize" and "MultiCopySpace"; on OK the answers go
// back to the preferences and the copies are made as one undo step. Does
// nothing with an empty selection.
void OnMultiCopy(CVantreliaView& view, CAppSettings& settings);

// Adds Multiple Copy 32800, enabled while something is selected.
void AddMultiCopyCommand(CCmdTarget& target, CVantreliaView& view, CAppSettings& settings);
