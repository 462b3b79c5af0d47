// COutlineDIB: contour tracing of a picture into Bezier outlines, with its chain records and the curve fitting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/BezierPoint.h"
#include "import/DibBitmap.h"
#include "import/Progress.h"
#include "platform/Point.h"
#include "platform/Types.h"

// One point of a chain, in pixels of the doubled picture from its top-left
// corner, y downwards. A chain's points carry its id (0, 1, ...); a marker
// record {0, 0, kChainClosed or kChainOpen} ends each chain and
// {0, 0, kChainEnd} the whole buffer. The fields are 32 bits wide so that
// neither coordinates of large pictures nor the ids of noisy scans can wrap
// into a marker.
struct tagChainPoint {
    int x = 0;
    int y = 0;
    int id = 0;
    friend bool operator==(const tagChainPoint&, const tagChainPoint&) = default;
};
enum : int { kChainClosed = -1, kChainOpen = -2, kChainEnd = -3 };

// The segments of stage 13: all segment points (a point shared by two
// segments stored in both), one kind per segment (1 smooth, 0 angular), one
// point count per segment and one segment count per chain, both count lists
// ended by a 0.
struct tagTraceSegments {
    std::vector<CPoint> points;
    std::vector<int> kinds;
    std::vector<int> counts;
    std::vector<int> segmentsPerChain;
};

// Length of (dx, dy).
double VectorLength(double dx, double dy);
// Direction of (dx, dy) in degrees 0..360, rounded half away from zero with
// the factor the outlines have always been traced with; callers truncate it.
double VectorAngle(double dx, double dy);

// Appends one open subpath per segment to `result`, coordinates times 500;
// smooth runs get the handles of the quadratic through each three points.
// FALSE when memory runs out.
BOOL FitBezierSegments(const tagTraceSegments& segments, CBezierPointArray* result);

class COutlineDIB {
public:
    COutlineDIB() = default;
    ~COutlineDIB() = default;
    COutlineDIB(const COutlineDIB&) = delete;
    COutlineDIB& operator=(const COutlineDIB&) = delete;

    // The picture as 1 bit, dark below the density (0..255): copied, made
    // grey, thresholded and reduced to black and white.
    BOOL SetImage(const void* packed, std::size_t size, int density);
    // The window that shows the progress and offers Cancel (none: silent).
    void SetProgress(IProgress* progress) { m_pProgress = progress; }
    // Runs the fifteen stages and appends one subpath per contour to
    // `result`, in 1/1000 of a picture pixel from its top-left corner, y
    // downwards. FALSE without a 1-bit picture, when a stage fails or when
    // the user cancels (what was appended stays).
    BOOL TraceOutline(CBezierPointArray* result);

    // The stages, in the order TraceOutline runs them.
    BOOL AddBorder();
    BOOL DoubleResolution();
    BOOL ExtractBoundary();
    BOOL ThinBoundary();
    BOOL FindInnerCorners();
    BOOL TraceChains();
    BOOL ReduceToRunEnds();
    BOOL DropStepCorners();
    BOOL DecimateChains();
    BOOL StraightenChains();
    BOOL CollapseShortSegments();
    BOOL FitCurves(CBezierPointArray* result);
    static BOOL MergeAdjacentContours(CBezierPointArray* result);
    static BOOL OrderContours(CBezierPointArray* result);

    // The work state, for looking at stages one by one.
    const CDibBitmap* GetPictureImage() const { return m_pPicture.get(); }
    const CDibBitmap* GetDoubledImage() const { return m_pDoubled.get(); }
    const CDibBitmap* GetBoundaryImage() const { return m_pBoundary.get(); }
    const std::vector<CPoint>& GetCornerPoints() const { return m_cornerPoints; }
    const std::vector<tagChainPoint>& GetRecords() const { return m_records; }
    // Puts chain records in place, with the corner points stage 8 consults
    // (distinct places) and the bordered size stage 9 reads, to run the
    // chain stages alone.
    void SetRecords(std::vector<tagChainPoint> records, std::vector<CPoint> corners, int borderedWidth,
                    int borderedHeight);
    int GetBorderedWidth() const { return m_nBorderedWidth; }
    int GetBorderedHeight() const { return m_nBorderedHeight; }
    int GetChainCount() const { return m_nChainCount; }

private:
    // Runs one stage, turning a failed allocation into a failed stage.
    template <class Stage>
    BOOL Guarded(Stage&& stage);
    BOOL RunStages(IProgress& progress, CBezierPointArray* result);
    BOOL StraightenPass(int pass);
    void UpdateCounts();

    std::vector<tagChainPoint> m_records;
    int m_nBorderedWidth = 0;
    int m_nBorderedHeight = 0;
    int m_nLongestChain = 0;
    int m_nChainCount = 0;
    int m_nRecordCount = 0;
    std::unique_ptr<CDibBitmap> m_pPicture;
    std::unique_ptr<CDibBitmap> m_pDoubled;
    std::unique_ptr<CDibBitmap> m_pBoundary;
    std::vector<CPoint> m_cornerPoints;
    IProgress* m_pProgress = nullptr;
};
