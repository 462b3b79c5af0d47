// The drawing tools' own cursors, drawn by the program.
#pragma once

#include <QCursor>

// The cursor of a resource id the view asks for: the drawing tools' own
// pictures (144 to 149) are drawn here; false for any other id.
bool MakeToolCursor(int cursorId, QCursor& cursor);
