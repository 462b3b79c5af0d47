/*
 * Implements the node-level work on Bezier outlines: extracting cubic segments, joining and
 * reversing subpaths, bounds, scaling and archive storage. A subpath keeps its handles relative to
 * their anchors, so absolute control points are formed only where GetCurve and GetBoundRect need
 * them. The outline array owns its subpaths through raw pointers, and the methods that replace or
 * shrink its contents delete the old ones themselves.
 */
#include "BezierPoint.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <vector>

#include "CubicBezier.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

IMPLEMENT_DYNAMIC(CBezierPoint, CObject)
IMPLEMENT_DYNAMIC(CBezierPointArray, CObject)

// ---------------------------------------------------------------------------
// CBezierPoint

int CBezierPoint::GetSegmentCount() const
{
    const int n = GetSize();
    if (n == 0) return 0;
    // A closed subpath of one node still has one segment, from the node back to itself, and
    // GetCurve accepts it.
    return closed ? n : n - 1;
}

BOOL CBezierPoint::GetCurve(int i, CCubicBezier* out) const
{
    const int n = GetSize();
    if (out == nullptr || i < 0 || i >= n) return FALSE;
    // With three nodes, segments 0 and 1 exist in either case; segment 2 exists only when closed
    // and ends at node 0.
    if (i >= n - 1 && !(closed && i == n - 1)) return FALSE;
    const CBezierSegment& s = GetAt(i);
    const CBezierSegment& e = GetAt(i + 1 < n ? i + 1 : 0);
    out->p0 = CPoint(s.x, s.y);
    // Anchor plus handle can leave the 32-bit range, so the sum is formed in 64 bits and clamped.
    out->p1 = CPoint(ClampToInt32(static_cast<std::int64_t>(s.x) + s.outDx),
                     ClampToInt32(static_cast<std::int64_t>(s.y) + s.outDy));
    out->p2 = CPoint(ClampToInt32(static_cast<std::int64_t>(e.x) + e.inDx),
                     ClampToInt32(static_cast<std::int64_t>(e.y) + e.inDy));
    out->p3 = CPoint(e.x, e.y);
    return TRUE;
}

// A node is affected by its own non-zero state or by a neighbour's: states 1 and 3 reach forward
// to the following node, states 1 and 2 back to the preceding one. At the ends of an open subpath
// -1 stands for no neighbour; a closed one wraps round.
BOOL CBezierPoint::IsNodeAffected(int i) const
{
    const int n = GetSize();
    if (i < 0 || i >= n) return FALSE;
    if (GetAt(i).state != 0) return TRUE;
    int prev = i - 1;
    if (prev < 0) prev = closed ? n - 1 : -1;
    if (prev >= 0) {
        const int st = GetAt(prev).state;
        if (st == 1 || st == 3) return TRUE;
    }
    int next = i + 1;
    if (next >= n) next = closed ? 0 : -1;
    if (next >= 0) {
        const int st = GetAt(next).state;
        if (st == 1 || st == 2) return TRUE;
    }
    return FALSE;
}

BOOL CBezierPoint::Join(const CBezierPoint& other, BOOL prepend, BOOL reverse)
{
    if (closed || other.closed) return FALSE;
    try {
        // Copy first: the other subpath may be this one.
        CBezierPoint run(other);
        if (reverse) run.Reverse();
        auto& nodes = Vector();
        // No nodes are merged, even where the ends coincide. Putting C D in front of A B with
        // reverse set gives D C A B.
        nodes.insert(prepend ? nodes.begin() : nodes.end(), run.Vector().begin(), run.Vector().end());
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

void CBezierPoint::Reverse()
{
    std::reverse(Vector().begin(), Vector().end());
    // Without the swap each handle would shape the segment on the wrong side of its node.
    for (CBezierSegment& s : *this) {
        std::swap(s.inDx, s.outDx);
        std::swap(s.inDy, s.outDy);
    }
}

void CBezierPoint::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(closed) << static_cast<std::int32_t>(GetSize());
        for (const CBezierSegment& s : *this) {
            // A node is stored as three 8-byte pairs and a 4-byte kind, 28 bytes in all, which is
            // the size the loading branch passes to CheckCount.
            const std::int32_t block[6] = {s.x, s.y, s.inDx, s.inDy, s.outDx, s.outDy};
            ar.Write(block, 8);
            ar.Write(block + 2, 8);
            ar.Write(block + 4, 8);
            ar << static_cast<std::int32_t>(s.kind);
        }
        return;
    }
    std::int32_t storedClosed, count;
    ar >> storedClosed >> count;
    closed = storedClosed;
    if (count < 0) ThrowInvalidArgException();
    ar.CheckCount(static_cast<std::uint64_t>(count), 28);
    // Emptied first so that state and flattenedCount, which are not in the record, do not carry
    // over from earlier nodes.
    SetSize(0);
    SetSize(count);
    for (CBezierSegment& s : *this) {
        std::int32_t block[2];
        int* targets[3][2] = {{&s.x, &s.y}, {&s.inDx, &s.inDy}, {&s.outDx, &s.outDy}};
        for (auto& target : targets) {
            if (ar.Read(block, 8) < 8) ThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            *target[0] = block[0];
            *target[1] = block[1];
        }
        std::int32_t kind;
        ar >> kind;
        s.kind = kind;
    }
}

// ---------------------------------------------------------------------------
// CBezierPointArray

CBezierPointArray::~CBezierPointArray() { DeleteAll(); }

void CBezierPointArray::DeleteAll()
{
    for (CBezierPoint* p : *this) delete p;
    RemoveAll();
}

void CBezierPointArray::CopyFrom(const CBezierPointArray& source)
{
    if (&source == this) return;
    // All copies are made before the old contents go, so a failure while copying leaves this
    // outline as it was.
    std::vector<CBezierPoint*> copies;
    try {
        for (const CBezierPoint* p : source) copies.push_back(new CBezierPoint(*p));
    } catch (...) {
        for (CBezierPoint* p : copies) delete p;
        throw;
    }
    DeleteAll();
    Vector().assign(copies.begin(), copies.end());
    m_color = source.m_color;
}

CRect CBezierPointArray::GetBoundRect() const
{
    // The inverted start lets the first point set all four sides; with no points it is returned
    // unchanged.
    CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    auto widen = [&r](std::int64_t x, std::int64_t y) {
        const int cx = ClampToInt32(x), cy = ClampToInt32(y);
        r.left = std::min(r.left, cx);
        r.top = std::min(r.top, cy);
        r.right = std::max(r.right, cx);
        r.bottom = std::max(r.bottom, cy);
    };
    for (const CBezierPoint* p : *this) {
        for (const CBezierSegment& s : *p) {
            // A cubic lies within the hull of its control points, so the rectangle encloses the
            // curve but may be larger than it.
            widen(s.x, s.y);
            if (s.HasInHandle()) widen(static_cast<std::int64_t>(s.x) + s.inDx, static_cast<std::int64_t>(s.y) + s.inDy);
            if (s.HasOutHandle())
                widen(static_cast<std::int64_t>(s.x) + s.outDx, static_cast<std::int64_t>(s.y) + s.outDy);
        }
    }
    return r;
}

BOOL CBezierPointArray::Scale(int numerator, int denominator)
{
    // All or nothing: every value is checked before anything is stored.
    for (int pass = 0; pass < 2; ++pass) {
        // The first pass only computes and the second repeats the same sums and stores them, so a
        // failure at the last node cannot leave earlier ones scaled.
        for (CBezierPoint* p : *this) {
            for (CBezierSegment& s : *p) {
                CBezierSegment t = s;
                if (!MulDivChecked(s.x, numerator, denominator, t.x) ||
                    !MulDivChecked(s.y, numerator, denominator, t.y))
                    return FALSE;
                if (s.HasInHandle() && (!MulDivChecked(s.inDx, numerator, denominator, t.inDx) ||
                                        !MulDivChecked(s.inDy, numerator, denominator, t.inDy)))
                    return FALSE;
                if (s.HasOutHandle() && (!MulDivChecked(s.outDx, numerator, denominator, t.outDx) ||
                                         !MulDivChecked(s.outDy, numerator, denominator, t.outDy)))
                    return FALSE;
                if (pass == 1) s = t;
            }
        }
    }
    return TRUE;
}

void CBezierPointArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetSize());
        for (CBezierPoint* p : *this) p->Serialize(ar);
        return;
    }
    std::int32_t count;
    ar >> count;
    // A negative count abandons the read without a message of its own.
    if (count < 0) ThrowUserException();
    // 8 bytes is the smallest subpath record: the closed flag and a node count of 0.
    ar.CheckCount(static_cast<std::uint64_t>(count), 8);
    // Subpaths beyond the new count are deleted before SetSize drops their pointers; those that
    // remain are reused and overwritten.
    for (int i = GetSize() - 1; i >= count; --i) delete ElementAt(i);
    SetSize(count);
    // Every slot gets an object before any is read, so an exception part way through leaves no
    // null entry for the other methods to dereference.
    for (int i = 0; i < count; ++i)
        if (ElementAt(i) == nullptr) ElementAt(i) = new CBezierPoint;
    for (int i = 0; i < count; ++i) ElementAt(i)->Serialize(ar);
}
