// The polygon offset engine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BoldCrossPt.h"
#include "BoldPolyline.h"
#include "BoldSide.h"

class CPolyPolyline;
class CBoldBoxTree;

// The polygon offset engine: turns a set of closed integer outlines into the
// outlines lying a given distance outside (positive) or inside (negative) of
// them. The caller sets the source and the limits, calls BuildSides once and
// MakeOutline as often as it likes.
//
// The stages are public so that each can be exercised on its own; between
// calls of MakeOutline only the source outlines are kept.
class CBoldOutline {
public:
    CBoldOutline();
    ~CBoldOutline();
    CBoldOutline(const CBoldOutline&) = delete;
    CBoldOutline& operator=(const CBoldOutline&) = delete;

    // Preparation of the source: straight runs merged into sides, closing
    // points dropped, every outline closed. 1, or 0 when memory fails.
    int BuildSides();
    // Offsets the source by `distance` (positive outwards) into `output`,
    // whose polylines are replaced. 1 on success (possibly with no polyline),
    // 0 on failure, after which the engine is empty.
    int MakeOutline(double distance, CPolyPolyline* output);

    // Orientation: every source outline is reversed when the outline holding
    // the leftmost start point runs the wrong way round.
    void OrientSource();

    // Offsetting, corners and crossings of the current working outline.
    int CopyWorkingOutlines();
    int OffsetSides();
    int JoinCorners();
    int JoinCorner(CBoldSide* a, CBoldSide* b);
    int FindSelfCrossings();
    int LinkVertexCrossing(CBoldSide* a, CBoldSide* b);
    int FindMutualCrossings();
    int LinkAllVertexCrossings();
    CBoldCrossPt* FindCrossingAt(const tagBoldPoint& p) const;

    // Pieces, their selection and the result.
    int SplitAtCrossings();
    int SplitAllAtCrossings();
    int AddPiece(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq);
    int ClosePiece();
    int MarkPiecesNearSource();
    void MarkPiecesNearAnySource();
    int IsPieceNearSource(const CBoldPolyline* piece) const;
    int IsPieceNearAnySource(const CBoldPolyline* piece) const;
    int AssembleOutlines();
    CBoldPolyline* TakeStartPiece();
    int AppendToOutline(CBoldPolyline* piece);
    CBoldPolyline* NextPieceAtCrossing(CBoldPolyline* piece);
    int TurnsPositive(const CBoldSide* side) const;
    int DropRejectedOutlines();
    int IsPerimeterTooShort(const CBoldPolyline* outline) const;
    int JoinOpenOutlines();
    int KeepOutlines();
    void ResetPass();
    int OrderOutlines();
    int WriteResult();
    int WriteSource();
    void Clear();

    // Settings of the caller.
    const CPolyPolyline* m_pSource = nullptr;  // not owned, only read
    double m_dMinSideLength = 160.0;
    double m_dMinPerimeter = 3200.0;
    int m_nOriented = 0;
    int m_nSucceeded = 0;

    // State of the running call.
    CPolyPolyline* m_pOutput = nullptr;  // not owned
    double m_dDistance = 1.0;
    int m_nOutward = 1;

    CBoldPolyList m_source;
    CBoldPolyList m_working;
    CBoldPolyList m_pieces;
    CBoldPolyList m_outlines;
    CBoldPolyList m_kept;
    CBoldXpList m_crossings;

    CBoldPolyline* m_pCurSource = nullptr;
    CBoldPolyline* m_pCurWorking = nullptr;
    CBoldPolyline* m_pCurPiece = nullptr;
    CBoldPolyline* m_pCurOutline = nullptr;
    tagBoldPoint m_lastJoint;

private:
    // +1 outwards, -1 inwards.
    double Sign() const { return m_nOutward ? 1.0 : -1.0; }
    // A piece of the common pass nearer than this to a source side is rejected.
    double CommonPassLimit() const { return 0.99 * m_dDistance; }
    // A crossing point of the common pass (its place in m_crossings) and the
    // numbers of the two sides it lies on among the pass's sides.
    struct tagFoundCrossing {
        std::uint32_t sideA, sideB;
        std::uint32_t crossing;
    };
    // Marks the crossings of the common pass that only cut rejected pieces
    // apart, so that they can be left off their sides (see the definition).
    void FindInnerCrossings(const std::vector<tagFoundCrossing>& found, const std::vector<CBoldSide*>& sides,
                            std::vector<char>& inner) const;
    // The place in m_crossings of the crossing point at p, made when missing.
    std::size_t CrossingIndexAt(const tagBoldPoint& p);
    // Splits an outline (taken over) into pieces at its crossings.
    void SplitOutline(CBoldPolyline* outline, bool kept);
    // Adds a piece side; true when the given side object itself was taken.
    bool AddPieceSide(CBoldSide* side, tagBoldPoint p, tagBoldPoint q, CBoldCrossPt* xp, CBoldCrossPt* xq,
                      bool mayReuse);
    void ClosePieceOrThrow();
    CBoldCrossPt* CrossingAt(const tagBoldPoint& p);
    void AddCrossingPair(CBoldSide* a, CBoldSide* b);
    // Makes the current working outline a copy of a source outline.
    int CopyWorkingOutline(const CBoldPolyline& source);
    void BuildSourceIndexes();
    void DropSourceIndexes();
    int Fail();
    static int WriteOutline(const CBoldPolyline& outline, CPolyPolyline& output);

    // The sides of the source outlines (parallel to m_source), indexed for
    // the rejection tests while a call runs.
    struct SourceSides;
    std::vector<std::unique_ptr<SourceSides>> m_sourceSides;
    std::vector<CBoldPolyline*> m_sourceOutlines;
    std::unique_ptr<CBoldBoxTree> m_pSourceOutlines;  // over the source outlines' boxes, when many
    mutable std::vector<int> m_scratch, m_scratchOutlines;
    int m_nCurSource = -1;  // index of m_pCurSource in m_source
    // The last outlines of m_kept that came after the last ResetPass.
    CBoldPolyList::iterator FreshKept();
    std::size_t m_nFreshKept = 0;
    // NextPieceAtCrossing from the given last side of the piece.
    CBoldPolyline* NextPieceFrom(CBoldPolyline* piece, const CBoldSide* last);
    // Takes a piece out of the waiting pieces; false when it is not there.
    bool TakeWaitingPiece(CBoldPolyline* piece);
    // Whether a waiting piece is not rejected.
    bool HasPieceNotRejected();
    struct PieceIndex;
    std::unique_ptr<PieceIndex> m_pPieceIndex;  // while AssembleOutlines runs
};
