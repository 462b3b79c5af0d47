/*
 * Owns the objects of one page in a list that runs from front to back, and stores, hit-tests,
 * paints and outputs them. Hit tests walk from the head and find the topmost object; painting and
 * output walk from the tail, so that nearer objects come later. For printing and plotter text the
 * objects are gathered into records, the cut order is computed as a list of record indices, and
 * the objects then write themselves in that order. A plain screen paint needs no records and draws
 * during the walk. Selection, colour filter and device settings are read from the view passed in.
 */
#include "drawing/DrawPage.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawView.h"
#include "platform/Archive.h"
#include "geometry/CutOrder.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

IMPLEMENT_SERIAL(CDrawPage, CObject, VERSIONABLE_SCHEMA | 0)

CDrawPage::CDrawPage(int width, int height) : m_size(width, height) {}

// The page deletes its objects, so one that is to survive must first be taken off with
// RemoveObject. GetNext steps on before the object is deleted, and the set compares addresses
// only, so no deleted object is read.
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
        // The archive holds width and height as 32-bit integers and then the object list; the
        // reading branch has to follow the same order.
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
        // The program never stores an empty slot or one object twice on a
        // page; such a page would be drawn, cut and deleted wrongly.
        std::unordered_set<const CObject*> seen;
        for (POSITION pos = m_objects.GetHeadPosition(); pos != nullptr;) {
            const CObject* o = m_objects.GetNext(pos);
            if (o == nullptr || !seen.insert(o).second) ThrowArchiveException(CArchiveException::badIndex);
        }
    } catch (const CArchiveException&) {
        // Objects read before the failure stay in the list until the destructor, which copes with
        // the duplicates and empty slots rejected here. The flag records the failure, and the
        // exception still reaches the caller.
        m_bLoadError = 1;
        throw;
    }
}

POSITION CDrawPage::AddObject(CDrawObject* object, BOOL back)
{
    // An object already on the page keeps its place, whatever back asks for, so adding it twice
    // cannot make a duplicate.
    if (POSITION pos = m_objects.FindObject(object)) return pos;
    return back ? m_objects.AddTail(object) : m_objects.AddHead(object);
}

// The object is unlinked but not deleted; whoever removes it has to keep or delete it.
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

namespace {

constexpr COLORREF kRedPen = RGB(255, 0, 0);
constexpr int kDebugSubpathLabels = 2;

CDrawObject* RecordObject(const tagObjectPointPage& r) { return static_cast<CDrawObject*>(r.pObject); }

// The record of an object; its end points only when the cut order needs them.
tagObjectPointPage MakeRecord(CDrawObject* o, bool withPoints)
{
    tagObjectPointPage r;
    r.pObject = o;
    CPoint start, end;
    if (withPoints && o->GetEndPoints(start, end)) {
        r.xStart = start.x;
        r.yStart = start.y;
        r.xEnd = end.x;
        r.yEnd = end.y;
    }
    return r;
}

// The record indices in their collected order.
CArray<int> CollectedOrder(int n)
{
    CArray<int> order;
    for (int i = 0; i < n; ++i) order.Add(i);
    return order;
}

// The pivot mark of the last selected object and the handles of the
// selected objects (a group's last member shows those of the whole group),
// back-most first.
void DrawSelectionMarks(DeviceContext* dc, CDrawView* view, const std::vector<CDrawObject*>& selected)
{
    CDrawObjectList* selection = view->GetSelection();
    if (selection != nullptr && !selection->IsEmpty()) {
        if (CDrawObject* last = selection->GetTailObject()) last->DrawPivotMark(dc, view);
    }
    for (CDrawObject* o : selected) {
        // Handles painted with PATINVERT would vanish again if drawn twice, so the group's frame
        // draws them once: the member at position 3 triggers it and the other members are passed
        // over.
        if (o->GetGroupId() == 0) {
            o->DrawHandles(dc, view);
        } else if (o->m_nGroupPosition == 3 && selection != nullptr) {
            if (CDrawGroup* frame = selection->FindGroup(o->GetGroupId())) frame->DrawHandles(dc, view);
        }
    }
}

}  // namespace

void CDrawPage::Draw(DeviceContext* dc, CDrawView* view, BOOL selectedOnly)
{
    if (dc == nullptr || view == nullptr) return;
    const bool printing = dc->IsPrinting();

    // Back-most first; pictures are painted by the view in a pass of their own.
    const bool sorting = !g_bDisableOutputSort && (printing || (g_bShowDebug & kDebugSubpathLabels) != 0);
    if (!printing && !sorting && g_bShowDebug == 0) {
        // The plain screen paint needs no records: one walk draws the objects
        // that are not selected and notes the others (drawing selects nothing).
        std::vector<CDrawObject*> selected;
        const LogPen oldPen = dc->SelectPen(LogPen{PS_SOLID, 0, g_crObjectColor});
        for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
            CDrawObject* o = m_objects.GetPrevObject(pos);
            if (o == nullptr || o->IsPicture()) continue;
            // Selected objects wait for a second pass, so that they lie over the unselected ones.
            if (!o->IsSelected()) o->Draw(dc, view, 0, 0);
            else selected.push_back(o);
        }
        dc->SelectPen(LogPen{PS_SOLID, 0, g_crSelectObjectColor});
        for (CDrawObject* o : selected)
            if (!o->IsKindOf(RUNTIME_CLASS(CDrawGroup))) o->Draw(dc, view, 0, 0);
        DrawSelectionMarks(dc, view, selected);
        dc->SelectPen(oldPen);
        return;
    }
    CObjectPointPageArray records;
    for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* o = m_objects.GetPrevObject(pos);
        if (o == nullptr || o->IsPicture()) continue;
        if (printing && !PassesOutputFilter(view, o)) continue;
        records.Add(MakeRecord(o, sorting));
    }
    const int n = records.GetSize();

    // The screen draws in collected order; only output follows the cut order.
    CArray<int> order;
    if (printing) order = CollectedOrder(n);
    if (sorting) {
        CArray<int> computed;
        if (view->IsColorOrder() && !view->IsAllColors()) {
            OptimizeCutOrderByColor(dc, computed, *view, records);
        } else {
            OptimizeCutOrder(dc, computed, records, CutOrderSwap(*view), CutOrderYOffset(*view));
        }
        // The screen computes the order only to show it in the debug overlay.
        if (printing) order = computed;
    }

    if (printing) {
        int sx = 0, sy = 0;
        if (view->GetOutputShift() && n > 0) {
            CDrawObjectList collected;
            // The bounds cover unselected objects too, so a selection printed alone lands where it
            // would in the full output.
            for (int i = 0; i < n; ++i) collected.AddTail(RecordObject(records[i]));
            CRect bounds;
            collected.GetBoundRect(bounds);
            // The corner at the device's origin moves to 0: with left 500, top 200 and bottom 900
            // the shift is (-500, -200), or (-500, -900) when the device has its origin at the
            // lower edge.
            sx = bounds.left;
            sy = (view->GetCutDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0 ? bounds.bottom : bounds.top;
        }
        // Negated in 64 bits, as -2147483648 has no positive counterpart in 32 bits.
        const int dx = ClampToInt32(-std::int64_t{sx});
        const int dy = ClampToInt32(-std::int64_t{sy});
        // The driver's capabilities do not change while a page is drawn.
        const bool redPerforation = (view->GetCutterCapabilities() & DEVCAP_RED_PERFORATION) != 0;
        for (int i = 0; i < order.GetSize(); ++i) {
            const int index = order[i];
            if (index < 0 || index >= n) continue;
            CDrawObject* o = RecordObject(records[index]);
            // The selection is tested after sorting, so selected objects keep the order they have
            // among all the records.
            if (selectedOnly && !o->IsSelected()) continue;
            const COLORREF colour = redPerforation && o->m_bPerforated ? kRedPen : 0;
            // CDrawObject::Draw keeps this pen when printing, so its colour reaches the device:
            // red for a perforated object if the driver has that capability, otherwise black.
            const LogPen old = dc->SelectPen(LogPen{PS_SOLID, 1, colour});
            o->Draw(dc, view, dx, dy);
            dc->SelectPen(old);
        }
        return;
    }

    const LogPen oldPen = dc->SelectPen(LogPen{PS_SOLID, 0, g_crObjectColor});
    std::vector<CDrawObject*> selected;
    for (int i = 0; i < n; ++i) {
        CDrawObject* o = RecordObject(records[i]);
        if (!o->IsSelected()) o->Draw(dc, view, 0, 0);
        else selected.push_back(o);
    }
    dc->SelectPen(LogPen{PS_SOLID, 0, g_crSelectObjectColor});
    // The count includes unselected objects but not group frames, so an object keeps its label
    // whatever is selected: with an unselected A behind a selected B, B is labelled 1.
    int number = 0;
    for (int i = 0; i < n; ++i) {
        CDrawObject* o = RecordObject(records[i]);
        if (o->IsKindOf(RUNTIME_CLASS(CDrawGroup))) continue;
        if (o->IsSelected()) {
            o->Draw(dc, view, 0, 0);
            if (g_bShowDebug != 0) o->DrawDebugInfo(dc, view, number);
        }
        ++number;
    }
    DrawSelectionMarks(dc, view, selected);
    dc->SelectPen(oldPen);
}

void CDrawPage::WriteHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset, BOOL selectedOnly)
{
    if (dc == nullptr || view == nullptr) return;
    CObjectPointPageArray records;
    for (POSITION pos = m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* o = m_objects.GetPrevObject(pos);
        if (o == nullptr || o->IsPicture()) continue;
        // Here the selection is applied before sorting, unlike in Draw, so the order is computed
        // for the selected objects alone.
        if (selectedOnly && !o->IsSelected()) continue;
        records.Add(MakeRecord(o, true));
    }
    const int n = records.GetSize();
    CArray<int> order = CollectedOrder(n);
    // With sorting off the objects are written in collected order, back-most first.
    if (!g_bDisableOutputSort) {
        order.RemoveAll();
        OptimizeCutOrder(dc, order, records, CutOrderSwap(*view), CutOrderYOffset(*view));
    }
    for (int i = 0; i < order.GetSize(); ++i) {
        const int index = order[i];
        if (index >= 0 && index < n) RecordObject(records[index])->WriteHPGL(dc, view, offset);
    }
}

BOOL PassesOutputFilter(const CDrawView* view, const CDrawObject* object)
{
    if (view == nullptr || object == nullptr) return FALSE;
    const bool perforated = object->m_bPerforated != 0;
    if (!view->IsAllColors()) {
        const COLORREF key = perforated ? g_crPerforationColor : object->m_crColor;
        bool listed = false;
        // Colour and perforation have to match in the same entry. A perforated object is looked up
        // by the perforation colour, not its own, and an entry with that colour but marked as not
        // perforated does not let it through.
        for (int i = 0, n = view->GetCutColorCount(); i < n && !listed; ++i) {
            listed = view->GetCutColor(i) == key && view->GetCutColorPerforated(i) == perforated;
        }
        if (!listed) return FALSE;
    }
    // A listed colour is not enough, as this second test can still reject the object: 1 lets
    // through unperforated objects, 2 perforated ones, and other values both.
    switch (view->GetOutputObjectFilter()) {
    case 1:
        return perforated ? FALSE : TRUE;
    case 2:
        return perforated ? TRUE : FALSE;
    default:
        return TRUE;
    }
}
