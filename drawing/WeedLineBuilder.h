// The rubber band around shapes for weeding: the band outlines and the
// bridges where the band leaves the shapes.
#pragma once

#include <vector>

#include "platform/Types.h"

class CDrawCurve;
class CDrawObjectList;
class CRubberBandWalker;

// Lays a rubber band around each curve of a list that lies inside an even
// (parity 1) or odd (parity 0) number of the list's curves. Used once:
// construct with the list, Build, GetResults, destroy.
class CWeedLineBuilder {
public:
    explicit CWeedLineBuilder(CDrawObjectList* source) : m_pSource(source) {}
    ~CWeedLineBuilder();
    CWeedLineBuilder(const CWeedLineBuilder&) = delete;
    CWeedLineBuilder& operator=(const CWeedLineBuilder&) = delete;

    // Fills the two results: the bridges, split into pieces that start at a
    // common cut and run outwards, and one band outline per walked curve.
    void Build(CDrawObjectList* source, int parity);
    // Merges the bridges into `bridges` and the band outlines into `band`
    // (each updated).
    void GetResults(CDrawCurve* bridges, CDrawCurve* band);

    // How many curves of the list hold each object; not counted for objects
    // that are not curves.
    std::vector<int> m_nesting;
    CDrawObjectList* m_pSource;
    // Never set by Build, which walks with a walker of its own.
    CRubberBandWalker* m_pWalker = nullptr;
    CDrawCurve* m_pBridges = nullptr;
    CDrawCurve* m_pBand = nullptr;
};
