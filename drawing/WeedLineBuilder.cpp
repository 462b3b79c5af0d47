/*
 * Marches a rubber band round selected curves of a list and collects the band outlines and the
 * bridges. Build works on clones of the list, counts how many curves hold each one, and walks
 * those whose count fits the parity. Both results belong to the builder until it is destroyed;
 * GetResults, called after Build, merges them into the caller's curves.
 */
#include "drawing/WeedLineBuilder.h"

#include <memory>

#include "drawing/DrawCurve.h"
#include "drawing/DrawObjectList.h"
#include "drawing/RubberBandWalker.h"
#include "drawing/WorkList.h"
#include "geometry/Polyline.h"

CWeedLineBuilder::~CWeedLineBuilder()
{
    delete m_pWalker;
    delete m_pBridges;
    delete m_pBand;
}

void CWeedLineBuilder::Build(CDrawObjectList* source, int parity)
{
    m_pSource = source;
    CWorkList working;
    if (source != nullptr) working.list.AppendClones(source);
    std::vector<CDrawObject*> clones;
    for (POSITION pos = working.list.GetHeadPosition(); pos != nullptr;) clones.push_back(working.list.GetNextObject(pos));
    std::vector<const CDrawObject*> sources;
    if (source != nullptr) {
        for (POSITION pos = source->GetHeadPosition(); pos != nullptr;) sources.push_back(source->GetNextObject(pos));
    }
    // One counter per clone; counts are made on the source objects and read by clone index, so
    // both lists must run in the same order.
    m_nesting.assign(clones.size(), 0);

    // How many curves hold each curve (its own clone among them, which
    // holds it only when its outline reaches round it).
    for (const CDrawObject* outer : clones) {
        if (!IsDrawCurve(outer)) continue;
        for (std::size_t b = 0; b < sources.size() && b < m_nesting.size(); ++b) {
            if (IsDrawCurve(sources[b]) && IsCurveInside(*sources[b], *outer)) ++m_nesting[b];
        }
    }

    CRubberBandWalker walker(source);
    delete m_pBridges;
    m_pBridges = nullptr;
    delete m_pBand;
    m_pBand = nullptr;
    // Held locally until the loop is done, so an exception frees them and leaves both members
    // null.
    auto bridges = std::make_unique<CDrawCurve>();
    auto bands = std::make_unique<CDrawCurve>();

    for (std::size_t i = 0; i < clones.size(); ++i) {
        // The inverted low bit is 1 for an even count and 0 for an odd one: a curve held by 0 or 2
        // curves is walked with parity 1, one held by 1 or 3 with parity 0.
        if (!IsDrawCurve(clones[i]) || ((~m_nesting[i]) & 1) != parity) continue;
        CPolyline band;
        CPolyPolyline pieces;
        // A curve round which the march never closes gets neither.
        if (!walker.WalkCurve(*static_cast<CDrawCurve*>(clones[i]), band, pieces)) continue;
        if (pieces.GetSize() > 0) {
            // Pieces whose open ends meet become one path before splitting.
            const CDrawCurve loose(pieces);
            CDrawCurve joined;
            joined.MergeCurve(&loose, TRUE);
            CPolyPolyline split;
            if (joined.m_pPolylines != nullptr) SplitWeedPaths(*joined.m_pPolylines, split);
            const CDrawCurve cut(split);
            bridges->MergeCurve(&cut, FALSE);
        }
        CPolyPolyline outline;
        outline.Add(new CPolyline(band));
        const CDrawCurve wrapped(outline);
        bands->MergeCurve(&wrapped, FALSE);
    }
    m_pBridges = bridges.release();
    m_pBand = bands.release();
}

void CWeedLineBuilder::GetResults(CDrawCurve* bridges, CDrawCurve* band)
{
    if (bridges != nullptr) bridges->MergeCurve(m_pBridges, TRUE);
    if (band != nullptr) band->MergeCurve(m_pBand, TRUE);
}
