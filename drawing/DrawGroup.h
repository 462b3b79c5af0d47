#pragma once

#include "drawing/DrawObject.h"
#include "platform/DeviceContext.h"
#include "platform/Types.h"

class CArchive;
class CDrawDocument;
class CDrawObjectList;
class CDrawView;

// The frame around the members of one group. Grouping itself is carried by
// the members (group id, position, member angle); the frame has their common
// bounding box as its outline, shows the group's handles, takes handle hits
// and drags for every member and carries a resize or rotation over to each
// of them. Its member list is a snapshot rebuilt from the group ids after
// loading, pasting and inserting.
class CDrawGroup : public CDrawObject {
    DECLARE_SERIAL(CDrawGroup)
public:
    // For the archive: no member list.
    CDrawGroup();
    // An owning frame takes the list (not copied) and fits itself to it; a
    // frame with listNotOwned is a temporary frame over a selection whose
    // list belongs to the caller and is only measured.
    CDrawGroup(CDrawObjectList* members, CDrawDocument* document, BOOL listNotOwned = FALSE);
    ~CDrawGroup() override;

    void Serialize(CArchive& ar) override;
    BOOL IsEmpty() const override { return FALSE; }
    void DrawHandles(DeviceContext* dc, CDrawView* view) override;
    int HitTestHandle(int x, int y, CDrawView* view) override;
    BOOL DragHandle(int handle, int x, int y, int flags) override;
    void SetSelectionMode(int mode, int editMode) override;
    int GetHandleCount() const override;

    // Carries the frame's last change to every member.
    virtual void ApplyToMembers(int flags, int handle, int x, int y);
    // The property pane's size and rotation, applied to the view's selection.
    virtual void SetFrameSize(int width, int height);
    virtual void SetFrameRotation(int degrees);

    // Outline, bounds, scales and handles from the members' bounding box.
    void FitToMembers();
    // The frame's mode and every member's mode field.
    void SetMembersSelectionMode(int mode);
    // Moves every member.
    void MoveMembers(int dx, int dy);
    // Takes as members the objects of list with this frame's group id that
    // are not frames and not yet in taken, gives them a fresh group id (the
    // next free one plus idOffset) and returns it.
    int GatherMembers(CDrawObjectList* list, int idOffset, CDrawObjectList* taken);
    // Replaces the member list with one this frame owns (may be null).
    void SetMembers(CDrawObjectList* members);

    // Some member has a member angle or a slant.
    BOOL HasRotatedMember() const;
    BOOL ContainsPicture() const;

    CDrawObjectList* m_pMembers = nullptr;
    // The factors by which the last drag step changed the frame's scales.
    double m_dFrameScaleX = 1.0;
    double m_dFrameScaleY = 1.0;
    // 1 when the member list belongs to somebody else (a temporary frame).
    BOOL m_bListNotOwned = FALSE;

private:
    void DeleteOwnedMembers();
    // Scales of the resize step of a drag.
    void DragResizeFrame(int handle, int x, int y, int flags);
    // The pane's changes go ahead only for a frame rectangle that makes a
    // valid rectangle shape.
    bool FrameRectIsUsable() const;
    // After a pane change: texts lay out again, frames refit their members.
    static void RelayoutMember(CDrawObject* object);

    // Whether this frame deletes its list. Kept apart from the stored flag:
    // a list the frame built itself is always its own, whatever a file says.
    bool m_bOwnsMembers = false;
};
