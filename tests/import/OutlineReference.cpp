/*
 * Rebuilds contours from a 1-bit picture the slow way, giving an independent result to compare
 * with. The pixel stages frame and double the picture, reduce it to thin lines, note inner corners
 * and walk the lines into chain records. A fresh COutlineDIB then takes those records through its
 * own chain steps and curve fitting, and the contours are reordered last. Two pixel buffers carry
 * the work: one keeps the doubled shape unchanged, while the other is thinned and then used up by
 * the walk, so corners must be collected before chains.
 */
#include "tests/import/OutlineReference.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// One value per pixel, stored rows bottom first: true is white.
struct Pixels {
    int w = 0;
    int h = 0;
    std::vector<char> white;
    Pixels(int width, int height, bool fill) : w(width), h(height), white(static_cast<std::size_t>(width) * height, fill) {}
    // There is no range check. The loops stay off the edge, and the white frame keeps black pixels
    // four away from it after doubling.
    bool White(int x, int r) const { return white[static_cast<std::size_t>(r) * w + x] != 0; }
    bool Black(int x, int r) const { return !White(x, r); }
    void Set(int x, int r, bool value) { white[static_cast<std::size_t>(r) * w + x] = value ? 1 : 0; }
};

}  // namespace

BOOL ReferencePixelStages(const COutlineDIB& prepared, ReferenceChains& out)
{
    const CDibBitmap* picture = prepared.GetPictureImage();
    if (picture == nullptr || picture->GetHeader()->biBitCount != 1) return FALSE;
    const int w0 = picture->GetWidth();
    const int h0 = picture->GetHeight();
    // Stage 1: a frame of two white pixels.
    Pixels framed(w0 + 4, h0 + 4, true);
    for (int r = 0; r < h0; ++r) {
        const BYTE* row = picture->GetBits() + static_cast<std::size_t>(r) * picture->GetStride();
        // A set bit is white: x = 10 reads byte 1 with mask 0x20.
        for (int x = 0; x < w0; ++x) framed.Set(x + 2, r + 2, (row[x / 8] & (0x80 >> (x % 8))) != 0);
    }
    // Stage 2: every pixel a 2 x 2 block.
    out.borderedWidth = framed.w;
    // These are the sizes before doubling: a picture 10 high reports 14, while the doubled rows
    // number 28.
    out.borderedHeight = framed.h;
    Pixels doubled(2 * framed.w, 2 * framed.h, true);
    for (int r = 0; r < doubled.h; ++r) {
        for (int x = 0; x < doubled.w; ++x) doubled.Set(x, r, framed.White(x / 2, r / 2));
    }
    const int w = doubled.w;
    const int h = doubled.h;
    // Stage 3: black pixels with eight black neighbours turn white.
    Pixels boundary = doubled;
    for (int r = 1; r <= h - 2; ++r) {
        for (int x = 1; x <= w - 2; ++x) {
            // Reads the untouched copy, so a pixel already cleared does not save its neighbours. A
            // 3 x 3 square, doubled to 6 x 6, keeps a ring of 20.
            if (doubled.White(x, r)) continue;
            bool all = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx != 0 || dy != 0) && doubled.White(x + dx, r + dy)) all = false;
                }
            }
            if (all) boundary.Set(x, r, true);
        }
    }
    // Stage 4: thinning in place, in scan order.
    for (int r = 1; r <= h - 2; ++r) {
        for (int x = 1; x <= w - 2; ++x) {
            if (!boundary.Black(x, r) || !boundary.Black(x + 1, r) || !boundary.Black(x, r - 1) || !boundary.Black(x + 1, r - 1)) {
                continue;
            }
            // Row r - 1 lies below r. Of three black columns two rows high the middle one is
            // cleared, otherwise of three rows two columns wide the middle one; later tests see
            // the result.
            if (boundary.Black(x - 1, r) && boundary.Black(x - 1, r - 1)) {
                boundary.Set(x, r, true);
                boundary.Set(x, r - 1, true);
            } else if (boundary.Black(x, r + 1) && boundary.Black(x + 1, r + 1)) {
                boundary.Set(x, r, true);
                boundary.Set(x + 1, r, true);
            }
        }
    }
    // Stage 5: inner corners.
    out.corners.clear();
    for (int r = 4; r <= h - 5; ++r) {
        for (int x = 4; x <= w - 5; ++x) {
            if (!boundary.Black(x, r)) continue;
            // The diagonal is tested in the doubled picture, because in the thinned one it may be
            // white merely for having been interior.
            const bool up = boundary.Black(x, r + 1)
                            && ((boundary.Black(x + 1, r) && doubled.White(x + 1, r + 1))
                                || (boundary.Black(x - 1, r) && doubled.White(x - 1, r + 1)));
            const bool down = boundary.Black(x, r - 1)
                              && ((boundary.Black(x - 1, r) && doubled.White(x - 1, r - 1))
                                  || (boundary.Black(x + 1, r) && doubled.White(x + 1, r - 1)));
            // Takes off the doubled frame and flips the rows: r = h - 5 becomes y = 0.
            if (up || down) out.corners.emplace_back(x - 4, h - 5 - r);
        }
    }
    // Stage 6: chains.
    int black = 0;
    for (char c : boundary.white) black += c == 0 ? 1 : 0;
    if (black == 0) return FALSE;
    out.records.clear();
    int id = 0;
    for (int r = 4; r <= h - 5; ++r) {
        for (int x = 4; x <= w - 5; ++x) {
            if (!boundary.Black(x, r)) continue;
            const bool above = boundary.Black(x, r + 1);
            const bool below = boundary.Black(x, r - 1);
            const bool left = boundary.Black(x - 1, r);
            const bool right = boundary.Black(x + 1, r);
            // A chain starts at a pixel with at most one black side neighbour, or where the only
            // two are right and below, as at a ring's top left.
            if (int(above) + int(below) + int(left) + int(right) > 1 && (above || left)) continue;
            const std::size_t start = out.records.size();
            int cx = x;
            int cr = r;
            for (;;) {
                out.records.push_back({cx - 4, h - 5 - cr, id});
                // Clearing each pixel as it is recorded makes the walk end and keeps a pixel out
                // of later chains.
                boundary.Set(cx, cr, true);
                if (boundary.Black(cx - 1, cr)) {
                    --cx;
                } else if (boundary.Black(cx, cr - 1)) {
                    --cr;
                } else if (boundary.Black(cx + 1, cr)) {
                    ++cx;
                } else if (boundary.Black(cx, cr + 1)) {
                    ++cr;
                } else {
                    break;
                }
            }
            const tagChainPoint first = out.records[start];
            const tagChainPoint last = out.records.back();
            const std::size_t points = out.records.size() - start;
            bool keep;
            // Ends that touch, even diagonally, make a closed chain, and its first point is
            // repeated. A 4 x 4 square gives 28 + 1 points and is dropped; 5 x 5 gives 36 + 1 and
            // stays.
            if (std::abs(last.x - first.x) <= 1 && std::abs(last.y - first.y) <= 1) {
                out.records.push_back(first);
                out.records.push_back({0, 0, kChainClosed});
                keep = points + 1 >= 32;
            } else {
                out.records.push_back({0, 0, kChainOpen});
                keep = points >= 16;
            }
            if (keep) {
                ++id;
            } else {
                // Removes the points and their marker; the id is reused, so kept chains are
                // numbered without gaps.
                out.records.resize(start);
            }
        }
    }
    out.records.push_back({0, 0, kChainEnd});
    return id > 0 ? TRUE : FALSE;
}

// Greedy ordering: the first contour stays, and each later place goes to the remaining contour
// starting nearest the end of the one before.
void ReferenceOrderContours(CBezierPointArray* result)
{
    const int count = result->GetSize();
    if (count <= 2) return;
    for (int i = 1; i < count; ++i) {
        const CBezierPoint* before = result->GetAt(i - 1);
        if (before->GetSize() == 0) continue;
        const CBezierSegment e = before->GetAt(before->GetSize() - 1);
        long long best = 2147483647;
        for (int j = i; j < count; ++j) {
            const CBezierPoint* candidate = result->GetAt(j);
            if (candidate->GetSize() == 0) continue;
            const CBezierSegment s = candidate->GetAt(0);
            const long long d = static_cast<long long>(VectorLength(static_cast<double>(s.x) - e.x, static_cast<double>(s.y) - e.y));
            // Distances are compared as whole numbers, and a tie keeps the earlier candidate.
            if (d < best) {
                best = d;
                if (j != i) {
                    // Swapping at every improvement affects the order of the rest: A, B, C at
                    // distances 9, 5, 2 end as C, A, B, where one swap after the search would give
                    // C, B, A.
                    CBezierPoint* t = result->GetAt(i);
                    result->SetAt(i, result->GetAt(j));
                    result->SetAt(j, t);
                }
            }
        }
    }
}

BOOL ReferenceTrace(const COutlineDIB& prepared, CBezierPointArray* result)
{
    ReferenceChains chains;
    if (!ReferencePixelStages(prepared, chains)) return FALSE;
    COutlineDIB tracer;
    tracer.SetRecords(std::move(chains.records), std::move(chains.corners), chains.borderedWidth, chains.borderedHeight);
    // Steps run left to right and stop at the first failure; straightening is repeated after short
    // segments collapse.
    if (!tracer.ReduceToRunEnds() || !tracer.DropStepCorners() || !tracer.DecimateChains() || !tracer.StraightenChains()
        || !tracer.CollapseShortSegments() || !tracer.StraightenChains() || !tracer.FitCurves(result)
        || !COutlineDIB::MergeAdjacentContours(result)) {
        return FALSE;
    }
    ReferenceOrderContours(result);
    return TRUE;
}
