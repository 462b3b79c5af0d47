#pragma once

#include <vector>

#include "platform/Array.h"
#include "platform/ObList.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawDocument;
class CDrawGroup;
class CDrawObject;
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

    // Perforated cut lines.
    // 0 clears and 1 sets every member's flag; other values change nothing.
    void SetPerforated(int state);
    // Over the rectangles, curves and texts: 1 all perforated, 0 none,
    // -1 mixed, -2 no such member.
    int GetPerforatedState() const;
};

// The largest group id on the document's current page plus 1; 1 without groups.
int GetNextGroupId(CDrawDocument* document);
// A new list of the objects of list, in list order, that are not group
// frames and have this group id; null when id is 0 or none qualifies.
CDrawObjectList* CollectGroupMembers(const CDrawObjectList& objects, int groupId);
