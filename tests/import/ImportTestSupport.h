// Fixtures of the import tests: a private folder for files, node helpers.
#pragma once

#include <ostream>
#include <vector>

#include "../drawing/DrawTestSupport.h"
#include "geometry/BezierPoint.h"
#include "tests/TempFolder.h"

// Readable node values in failure messages.
inline void PrintTo(const CBezierSegment& s, std::ostream* os)
{
    *os << "{(" << s.x << ", " << s.y << ") in (" << s.inDx << ", " << s.inDy << ") out (" << s.outDx << ", " << s.outDy
        << ") kind " << s.kind << "}";
}

// A node with the kind given (1 smooth, 0 corner).
inline CBezierSegment KindNode(int kind, int x, int y, int inDx = 0, int inDy = 0, int outDx = 0, int outDy = 0)
{
    CBezierSegment s = Node(x, y, inDx, inDy, outDx, outDy);
    s.kind = kind;
    return s;
}

// The nodes of a subpath, for comparing with an expected list.
inline std::vector<CBezierSegment> NodesOf(const CBezierPoint& path) { return path.Vector(); }
