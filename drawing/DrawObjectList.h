#pragma once

#include <vector>

#include "drawing/OverlapPair.h"
#include "platform/Array.h"
#include "platform/ObList.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawDocument;
class CDrawGroup;
class CDrawObject;
class CVantreliaGeoPolyline;
class CVantreliaGeoPolyPolyline;

// The one container of drawing-object pointers: a page's objects, the view's
// selection, a group frame's members, clipboard and undo sets and the work
// lists of the shape commands. It never owns its objects by itself; who
// deletes them is up to the user of the list. For a page the head is the
// front-most object and the tail the back-most one; other lists keep the
// order in which objects were added.
class CDrawObjectList : public CObList {
    DECLARE_DYNAMIC(CDrawObjectList)
public:
    // Only drawing objects are accepted when a list is read from a file.
    CDrawObjectList();
    ~CDrawObjectList() override = default;

    // Typed walking.
    CDrawObject* GetNextObject(POSITION& pos) const;
    CDrawObject* GetPrevObject(POSITION& pos) const;
    CDrawObject* GetObjectAt(POSITION pos) const;
    CDrawObject* GetHeadObject() const;
    CDrawObject* GetTailObject() const;
    BOOL Contains(const CDrawObject* object) const;
    POSITION FindObject(const CDrawObject* object) const;

    // Grouping.
    // Gives every member the next free group id of the document's current
    // page (plus offset when addOffset is set), its current rotation as its
    // member angle, and the position 1 (head), 3 (tail) or 2 (others).
    void MakeGroup(CDrawDocument* document, BOOL addOffset, int offset);
    // A new list of the group frames among the members, or null when none.
    CDrawObjectList* GetGroups() const;
    // The first group frame among the members whose first member has this id.
    CDrawGroup* FindGroup(int groupId) const;
    // A new list of the members in ascending group id; members of equal id
    // end up back to front (the sort is stable over the members taken from
    // the tail to the head).
    CDrawObjectList* SortedByGroupId() const;

    // Bounds and order.
    // The union of the members' polyline bounds. An empty list leaves the
    // inverted start values; a single point gives the empty rectangle.
    void GetBoundRect(CRect& rect) const;
    // Keeps only the members that lie on the document's current page, in the
    // page's order, provided at least one does.
    void SortInPageOrder(CDrawDocument* document);

    // Copies, removal and deletion.
    // Appends a clone of every source member; FALSE at the first object that
    // cannot be cloned (the clones made so far stay).
    BOOL AppendClones(const CDrawObjectList* source);
    // Clones of all members but the head (skipFront) or the tail, put at the
    // head of target in their relative order.
    void CloneAllButEnd(CDrawObjectList* target, BOOL skipFront) const;
    // Takes every object of other out of this list; nothing is deleted.
    void RemoveObjects(const CDrawObjectList* other);
    // Deletes the objects of other that are in this list and takes them out
    // of it; other is emptied.
    void DeleteObjects(CDrawObjectList* other);
    // Deletes every member once and empties the list.
    void DeleteAll();

    // Conversion (work lists of the shape commands).
    // Rectangles and texts become curves: the shapes are deleted and their
    // curves appended at the tail, back-most first.
    void ConvertShapesToCurves();
    // Some member is a curve of one straight segment.
    BOOL HasStraightLine() const;
    // One double-precision set per member, tail first (element 0 belongs to
    // the back-most member), each with its box computed; the caller owns them.
    void BuildGeoShapes(std::vector<CVantreliaGeoPolyPolyline*>& shapes) const;

    // ---- curve merging (weld and overlap)
    // Closes every open subpath of every curve member.
    void CloseAllCurves();
    // The curve members not in `excluded` become one new curve at the tail,
    // open ends within 2 units joined and the gap at the far end of the last
    // join closed; without `keepInner`, subpaths enclosed by one around a
    // crossing point are dropped. The merged members are deleted. TRUE with
    // nothing to do (empty list, no document); FALSE when nothing could be
    // merged or merging stopped early, the list then as it was.
    BOOL MergeCurves(CDrawDocument* document, BOOL keepInner, const CDrawObjectList* excluded,
                     const CArray<CPoint>& crossings);

    // ---- weld, subtract and overlap pieces (DrawObjectListPieces.cpp)
    // Records the member pairs, cuts both curves of every pair whose
    // polylines cross at the crossing points and lists the members without
    // a crossing partner in `unpaired` (at its head). Mode kSplitWeld,
    // kSplitSubtract or kSplitOverlap. FALSE with fewer than two members,
    // for subtract when two shapes do not cross but one may lie inside the
    // other, and for overlap when the crossing pairs share no one area.
    BOOL SplitOverlappingPairs(CArray<tagOverlapPair>& pairs, int mode, CDrawObjectList* unpaired);
    // AddPairRecord for every index pair (i, j), i < j, in the order (0, 1),
    // (0, 2) ... (1, 2) ...; fewer than two members still give (0, 1). With
    // `skipApart` pairs whose polylines' bounds do not meet are left out:
    // they cannot cross.
    void EnumeratePairs(int count, CArray<tagOverlapPair>& pairs, BOOL skipApart = FALSE) const;
    // Appends the record of members `first` and `second` (a missing member
    // stays null).
    void AddPairRecord(int first, int second, CArray<tagOverlapPair>& pairs) const;
    // Puts at the head of `out` every member that no record names.
    void CollectUnpaired(const CArray<tagOverlapPair>& pairs, CDrawObjectList* out) const;
    // Weld (kDropWeld) and overlap (kDropOverlap): every member is cut into
    // its subpaths, and a piece lying inside (weld) or outside (overlap)
    // another member's shape is deleted; the pieces kept go to the tail.
    // `shapes` are BuildGeoShapes of the unsplit members, `unsplit` clones
    // of them in list order; the caller keeps owning both.
    void DropPiecesByContainment(const std::vector<CVantreliaGeoPolyPolyline*>& shapes, int mode,
                                 const CDrawObjectList* unsplit, const CArray<CPoint>& crossings);
    // Subtract: the tail member is the shape cut from. Its pieces inside a
    // cutting shape go, and so do the cutting shapes' pieces outside it.
    void DropPiecesForSubtract(const std::vector<CVantreliaGeoPolyPolyline*>& shapes,
                               const CDrawObjectList* unsplit, const CArray<CPoint>& crossings);

    // Perforated cut lines.
    // 0 clears and 1 sets every member's flag; other values change nothing.
    void SetPerforated(int state);
    // Over the rectangles, curves and texts: 1 all perforated, 0 none,
    // -1 mixed, -2 no such member.
    int GetPerforatedState() const;
};

// ---- weld, subtract and overlap pieces
// Whether the shape's polyline `g` takes part in deciding a piece: with no
// crossing points always; otherwise when a crossing point that touches the
// piece lies within g's box, or when no crossing point touches the piece.
BOOL ShapeDecidesPiece(const CDrawObject* piece, const CVantreliaGeoPolyline& g, const CArray<CPoint>& crossings);
// The point at which a piece is tested against the other shapes: the second
// point of its first polyline, or the middle of its first two points for a
// straight line (integer halves, truncated).
CPoint GetPieceTestPoint(const CDrawObject& piece);

// The largest group id on the document's current page plus 1; 1 without groups.
int GetNextGroupId(CDrawDocument* document);
// A new list of the objects of list, in list order, that are not group
// frames and have this group id; null when id is 0 or none qualifies.
CDrawObjectList* CollectGroupMembers(const CDrawObjectList& objects, int groupId);
