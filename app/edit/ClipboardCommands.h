// The view's Copy, Cut, Paste and Delete commands over the layer's clipboard.
#pragma once

#include "platform/Types.h"

class CCmdTarget;
class CCmdUI;
class CVantreliaView;
class CDrawText;
class Clipboard;

// Message shown when the clipboard holds nothing Paste can use.
inline constexpr UINT IDS_INVALID_CLIPBOARD_FORMAT = 65218;

// The text being edited in place: the one selected text whose edit mode is
// 1; null otherwise.
CDrawText* GetEditedText(CVantreliaView& view);

// Copy: the selection's objects in the program's own format, their outlines
// as a metafile picture, a single picture's bitmap or a single text's
// characters; while a text is edited, the selected characters only.
void OnEditCopy(CVantreliaView& view, Clipboard& clipboard);
// Paste: the program's own format first, then a metafile picture, then a
// bitmap. Pasted objects land 5 mm further with every paste of one copy, or
// at the view's paste point; one undo step.
void OnEditPaste(CVantreliaView& view, Clipboard& clipboard);
// Delete: the selection leaves the page as one undo step; while a text is
// edited, the selected characters.
void OnEditClear(CVantreliaView& view);

// Adds Copy 57634, Cut 57635, Paste 57637 and Delete 57632 with their update
// rules. The clipboard lives as long as the target.
void AddClipboardCommands(CCmdTarget& target, CVantreliaView& view, Clipboard& clipboard);
