#include "drawing/DrawPage.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawView.h"
#include "platform/Archive.h"
#include "platform/Exception.h"

IMPLEMENT_SERIAL(CDrawPage, CObject, VERSIONABLE_SCHEMA | 0)

CDrawPage::CDrawPage(int width, int height) : m_size(width, height) {}

CDrawPage::~CDrawPage()
{
    // A damaged file may name one object twice; it is still deleted once.
    std::unordered_set<const CObject*> deleted;
    for (POSITION pos = m_objects.GetHeadPosition(); pos != nullptr;) {
        CObject* o = m_objects.GetNext(pos);
        if (o != nullptr && deleted.insert(o).second) delete o;
    }
    m_objects.RemoveAll();
    m_bLoadError = 0;
}

void CDrawPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const std::int32_t size[2] = {m_size.cx, m_size.cy};
        ar.Write(size, sizeof size);
        m_objects.Serialize(ar);
        return;
    }
    std::int32_t size[2];
    ar.ReadExact(size, sizeof size);
    m_size = CSize(size[0], size[1]);
    try {
        m_objects.Serialize(ar);
        // One object twice on a page would be drawn, cut and deleted twice.
        std::unordered_set<const CObject*> seen;
        for (POSITION pos = m_objects.GetHeadPosition(); pos != nullptr;) {
            if (!seen.insert(m_objects.GetNext(pos)).second) ThrowArchiveException(CArchiveException::badIndex);
        }
    } catch (const CArchiveException&) {
        m_bLoadError = 1;
        throw;
    }
}

POSITION CDrawPage::AddObject(CDrawObject* object, BOOL back)
{
    if (POSITION pos = m_objects.FindObject(object)) return pos;
    return back ? m_objects.AddTail(object) : m_objects.AddHead(object);
}

void CDrawPage::RemoveObject(CDrawObject* object)
{
    if (POSITION pos = m_objects.FindObject(object)) m_objects.RemoveAt(pos);
}

CDrawObject* CDrawPage::ObjectAt(int x, int y) const
{
    for (POSITION pos = m_objects.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = m_objects.GetNextObject(pos);
        if (o != nullptr && o->PtInBounds(x, y)) return o;
    }
    return nullptr;
}

void CDrawPage::RebuildGroupFrames()
{
    for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* o = m_objects.GetPrevObject(pos);
        if (o == nullptr || !o->IsKindOf(RUNTIME_CLASS(CDrawGroup))) continue;
        auto* frame = static_cast<CDrawGroup*>(o);
        // Group ids are only unique within a page, so the members come from
        // this page, whichever page the document shows.
        frame->SetMembers(CollectGroupMembers(m_objects, frame->GetGroupId()));
    }
}

BOOL PassesOutputFilter(const CDrawView* view, const CDrawObject* object)
{
    if (view == nullptr || object == nullptr) return FALSE;
    const bool perforated = object->m_bPerforated != 0;
    if (!view->IsAllColors()) {
        const COLORREF key = perforated ? g_crPerforationColor : object->m_crColor;
        bool listed = false;
        for (int i = 0, n = view->GetCutColorCount(); i < n && !listed; ++i) {
            listed = view->GetCutColor(i) == key && view->GetCutColorPerforated(i) == perforated;
        }
        if (!listed) return FALSE;
    }
    switch (view->GetOutputObjectFilter()) {
    case 1:
        return perforated ? FALSE : TRUE;
    case 2:
        return perforated ? TRUE : FALSE;
    default:
        return TRUE;
    }
}
