// The work the shape commands do on a list, and Clipper as an independent
// judge of straight-edged results.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <clipper.hpp>

#include "ShapeTestSupport.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/WorkList.h"
#include "geometry/Polyline.h"

// The outcome of a shape operation run as the shape commands run it.
struct CombineRun {
    BOOL split = FALSE;
    BOOL merged = FALSE;
    CArray<tagOverlapPair> pairs;
    CArray<CPoint> crossings;
    CWorkList result;
};

enum class ShapeOp { Weld, Overlap, Subtract };

// Closes the curves, splits the crossing pairs, selects the pieces and
// merges them into one curve, keeping inner subpaths. For Subtract the
// list's tail is the shape cut from. The list takes the shapes over.
inline std::unique_ptr<CombineRun> Combine(ShapeOp op, const std::vector<CDrawObject*>& shapes,
                                           CDrawDocument* document)
{
    auto run = std::make_unique<CombineRun>();
    CDrawObjectList& list = run->result.list;
    for (CDrawObject* s : shapes) list.AddTail(s);
    list.CloseAllCurves();
    CWorkList unsplit;
    unsplit.list.AppendClones(&list);
    CWorkShapes geo;
    list.BuildGeoShapes(geo.shapes);
    CDrawObjectList unpaired;
    const int mode = op == ShapeOp::Weld ? kSplitWeld : op == ShapeOp::Overlap ? kSplitOverlap : kSplitSubtract;
    run->split = list.SplitOverlappingPairs(run->pairs, mode, &unpaired);
    if (!run->split) return run;
    for (const tagOverlapPair& record : run->pairs.Vector()) run->crossings.Append(record.crossings);
    if (op == ShapeOp::Subtract)
        list.DropPiecesForSubtract(geo.shapes, &unsplit.list, run->crossings);
    else
        list.DropPiecesByContainment(geo.shapes, op == ShapeOp::Weld ? kDropWeld : kDropOverlap, &unsplit.list,
                                     run->crossings);
    run->merged = list.MergeCurves(document, TRUE, nullptr, run->crossings);
    return run;
}

// ---------------------------------------------------------------- Clipper

inline ClipperLib::Paths ToPaths(const CPolyPolyline& set)
{
    ClipperLib::Paths paths;
    for (const CPolyline* line : set) {
        ClipperLib::Path path;
        for (const CPoint& p : *line) path.emplace_back(p.x, p.y);
        // Clipper closes its paths itself.
        if (path.size() > 1 && path.front() == path.back()) path.pop_back();
        paths.push_back(path);
    }
    return paths;
}

inline ClipperLib::Paths ToPaths(const CDrawObject& object)
{
    return object.m_pPolylines != nullptr ? ToPaths(*object.m_pPolylines) : ClipperLib::Paths();
}

// Clipper's answer for subject op clip under the nonzero rule.
inline ClipperLib::Paths ClipperResult(ClipperLib::ClipType type, const ClipperLib::Paths& subject,
                                       const ClipperLib::Paths& clip)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return out;
}

// The area a set of outlines encloses under the even-odd rule, whatever the
// direction each outline runs in.
inline double EnclosedArea(const ClipperLib::Paths& paths)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    double area = 0.0;
    for (const auto& p : out) area += ClipperLib::Area(p);
    return std::fabs(area);
}

inline std::set<std::pair<long long, long long>> VertexSet(const ClipperLib::Paths& paths)
{
    std::set<std::pair<long long, long long>> vertices;
    for (const auto& path : paths)
        for (const auto& p : path) vertices.emplace(p.X, p.Y);
    return vertices;
}
