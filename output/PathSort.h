// The greedy cut order of the renderer: nearest start point next.
#pragma once

#include "geometry/CutOrder.h"

// Orders the records from (x0, y0): each step takes, among the records not
// yet placed, the one whose start point costs least, |dy| + 8 |dx| from the
// end point of the record placed before (horizontal travel weighs eight
// times vertical); on equal cost the earliest record. Records are never
// reversed. The cost is summed in 64 bits.
void SortPathsNearestNext(CObjectPointPageArray& records, int x0, int y0);
