// The sixteen process-wide pens the document's drawing code selects.
#pragma once

#include "platform/DeviceContext.h"

// The sixteen pens of the program's drawing code. They live for the whole
// run; the document creates them from the table below when it is built and
// deletes them when it goes, and page output swaps entries 8 to 15 for a
// while.
inline constexpr int kDocumentPenCount = 16;
extern LogPen g_pens[kDocumentPenCount];

// The pen table as the document starts it.
LogPen GetDefaultDocumentPen(int index);
void CreateDocumentPens();
// Leaves every entry as a null pen.
void DeleteDocumentPens();
