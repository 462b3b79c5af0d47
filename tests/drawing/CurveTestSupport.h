// Helpers for the node-level curve tests: curves from subpaths, outlines as
// text, the current tool.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawToolQuery.h"

// A curve at scale 1 (local units are document units) with the subpaths.
inline std::unique_ptr<CDrawCurve> CurveOf(std::initializer_list<CBezierPoint> paths)
{
    CBezierPointArray outline;
    for (const CBezierPoint& p : paths) outline.Add(new CBezierPoint(p));
    return std::make_unique<CDrawCurve>(outline, nullptr);
}

inline CBezierSegment Smooth(CBezierSegment node)
{
    node.kind = 1;
    return node;
}

inline CBezierSegment WithState(CBezierSegment node, int state)
{
    node.state = state;
    return node;
}

// An outline as text: "O[...]" or "C[...]" per subpath, each node "x,y"
// followed by "<dx,dy" (incoming handle), ">dx,dy" (outgoing handle), "*"
// (smooth) and "!s" (state) where they are not zero.
inline std::string Describe(const CBezierPointArray& outline)
{
    std::string out;
    for (const CBezierPoint* path : outline) {
        if (!out.empty()) out += ' ';
        if (path == nullptr) {
            out += "null";
            continue;
        }
        out += path->IsClosedPath() ? "C[" : "O[";
        bool first = true;
        for (const CBezierSegment& n : *path) {
            if (!first) out += ' ';
            first = false;
            out += std::to_string(n.x) + ',' + std::to_string(n.y);
            if (n.HasInHandle()) out += '<' + std::to_string(n.inDx) + ',' + std::to_string(n.inDy);
            if (n.HasOutHandle()) out += '>' + std::to_string(n.outDx) + ',' + std::to_string(n.outDy);
            if (n.kind != 0) out += '*';
            if (n.state != 0) out += '!' + std::to_string(n.state);
        }
        out += ']';
    }
    return out;
}

inline std::string Describe(const CDrawObject& object) { return Describe(object.m_outline); }

// Makes the tool with this command id the current one for the life of the
// object (no tool before and after).
class ScopedToolCommand {
public:
    explicit ScopedToolCommand(UINT command)
    {
        s_command = command;
        SetCurrentToolCommandQuery([] { return s_command; });
    }
    ~ScopedToolCommand() { SetCurrentToolCommandQuery(nullptr); }
    ScopedToolCommand(const ScopedToolCommand&) = delete;
    ScopedToolCommand& operator=(const ScopedToolCommand&) = delete;

private:
    static inline UINT s_command = 0;
};
