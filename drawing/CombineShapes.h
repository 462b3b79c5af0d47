// Weld, Minus and Overlap of a list of shapes into new objects.
#pragma once

#include "platform/Types.h"

class CDrawDocument;
class CDrawObjectList;

// Modes of CombineShapes.
inline constexpr int kCombineWeld = 0;
inline constexpr int kCombineMinus = 1;
inline constexpr int kCombineOverlap = 2;

// Results of CombineShapes.
inline constexpr int kCombineDone = 0;
inline constexpr int kCombineStraightLine = 1;
inline constexpr int kCombineNoOverlap = 2;
inline constexpr int kCombineCancelled = 3;

// Combines clones of the source's shapes (group frames are left out: their
// members stand for them) and puts the new objects into `result`, which the
// caller then owns. Minus asks through the Subtract Shape dialog. Returns
// kCombineDone with the results, or one of the refusals with `result`
// empty; the source objects and the document are never changed.
int CombineShapes(int mode, const CDrawObjectList* source, CDrawObjectList* result, CDrawDocument* document);
