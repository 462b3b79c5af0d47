#include "drawing/DrawView.h"

#include "drawing/DrawGroup.h"
#include "drawing/DrawObjectList.h"

CDrawObject* CDrawView::FindGroupFrame(int groupId)
{
    CDrawObjectList* selection = GetSelection();
    return selection != nullptr ? selection->FindGroup(groupId) : nullptr;
}

CArray<CPoint> CDrawView::GetConnectPoints() const
{
    CArray<CPoint> points;
    points.Add(CPoint(-1, -1));
    points.Add(CPoint(-1, -1));
    return points;
}
