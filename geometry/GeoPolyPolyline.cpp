/*
 * Implements the two owned sets of polylines and the conversion of integer polylines into one of
 * them. Operations on a set are passed on to its members, and the set's box is then put together
 * from theirs. CGeoPolyPolyline has a record of its own, which loads by creating the members first
 * and then letting each read itself. The conversions at the end produce entities owned by the
 * caller, with comparisons that tell whether such an entity still matches its integer source.
 */
#include "GeoPolyPolyline.h"

#include <cstdio>
#include <memory>

#include "Polyline.h"
#include "platform/Archive.h"
#include "platform/DebugOutput.h"

namespace {

// Box of a set: the union of its members' boxes; a set without members
// keeps its box.
template <class Members>
void UniteMemberBoxes(CGeoBox& box, Members& members)
{
    if (members.IsEmpty()) return;
    box.Reset();
    for (auto* m : members) {
        // Member boxes are recomputed first, since Transform and direct vertex changes leave them
        // behind.
        m->CalcBoundBox();
        box.Union(m->m_box);
    }
}

// Replaces the members with copies of the other set's.
template <class Member, class Members>
BOOL CopyMembers(Members& mine, const Members& theirs)
{
    // The two arrays must be different objects, because this empties the target before the source
    // is read; both callers return early on self-copy.
    mine.RemoveAll();
    for (const Member* source : theirs) {
        auto copy = std::unique_ptr<Member>();
        if (!ReportingMemoryFailure([&] { copy = std::make_unique<Member>(); })) return FALSE;
        // The unique_ptr owns the copy until Add has accepted it, so a refusal frees it. Members
        // copied before a failure stay in the target.
        if (!copy->CopyFrom(*source) || !mine.Add(copy.get())) return FALSE;
        copy.release();
    }
    return TRUE;
}

}  // namespace

CGeoPolyPolyline::CGeoPolyPolyline()
{
    CGeoPolyPolyline::Init();
    m_nType = typePolyPolyline;
    m_nFlag = 1;
}

void CGeoPolyPolyline::Init()
{
    CGeoEntity::Init();
    m_members.RemoveAll();
}

BOOL CGeoPolyPolyline::Serialize(CArchive& ar)
{
    if (!CGeoEntity::Serialize(ar)) return FALSE;
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_members.GetSize());
        for (CGeoPolyline* m : m_members)
            if (!m->Serialize(ar)) return FALSE;
        return TRUE;
    }
    std::int32_t count = 0;
    ar >> count;
    // The count is checked before SetCount allocates, so a damaged record is turned down before it
    // can ask for a huge set.
    if (count < 0) ThrowArchiveException(CArchiveException::badIndex);
    // Every member record holds at least its base fields.
    ar.CheckCount(static_cast<std::uint64_t>(count), 4);
    // Members have to exist before they can read their own records, in the order they were stored.
    if (!SetCount(count)) return FALSE;
    for (CGeoPolyline* m : m_members)
        if (!m->Serialize(ar)) return FALSE;
    return TRUE;
}

BOOL CGeoPolyPolyline::CopyFrom(const CGeoEntity& other)
{
    const auto* set = dynamic_cast<const CGeoPolyPolyline*>(&other);
    if (!set) return FALSE;
    if (set == this) return TRUE;
    if (!CGeoEntity::Copy(other)) return FALSE;
    return CopyMembers<CGeoPolyline>(m_members, set->m_members);
}

BOOL CGeoPolyPolyline::Transform(const CGeoMatrix& matrix)
{
    // Moves the vertices without touching the boxes of the members or the set; CalcBoundBox brings
    // them up to date.
    for (CGeoPolyline* m : m_members) m->Transform(matrix);
    return TRUE;
}

void CGeoPolyPolyline::CalcBoundBox() { UniteMemberBoxes(m_box, m_members); }

void CGeoPolyPolyline::PropagateAttribute()
{
    for (CGeoPolyline* m : m_members) {
        // The member needs the value first, as its own PropagateAttribute starts from
        // m_nAttribute.
        m->m_nAttribute = m_nAttribute;
        m->PropagateAttribute();
    }
}

template <class F>
BOOL CGeoPolyPolyline::ForEachMember(F op)
{
    // Unlike CalcBoundBox, this resets the box even when the set has no members. The operation
    // must leave the member's box current, as MapVertices does; after a refusal the box covers
    // just the members done so far.
    m_box.Reset();
    for (CGeoPolyline* m : m_members) {
        if (!op(*m)) return FALSE;
        m_box.Union(m->m_box);
    }
    return TRUE;
}

BOOL CGeoPolyPolyline::Translate(const CVector& v)
{
    return ForEachMember([&](CGeoPolyline& m) { return m.Translate(v); });
}

BOOL CGeoPolyPolyline::Scale(const CVector& v)
{
    return ForEachMember([&](CGeoPolyline& m) { return m.Scale(v); });
}

BOOL CGeoPolyPolyline::RotateX(double a)
{
    return ForEachMember([&](CGeoPolyline& m) { return m.RotateX(a); });
}

BOOL CGeoPolyPolyline::RotateY(double a)
{
    return ForEachMember([&](CGeoPolyline& m) { return m.RotateY(a); });
}

BOOL CGeoPolyPolyline::RotateZ(double a)
{
    return ForEachMember([&](CGeoPolyline& m) { return m.RotateZ(a); });
}

BOOL CGeoPolyPolyline::Rebuild(CGeoEntity* surface, int mode)
{
    for (CGeoPolyline* m : m_members)
        if (!m->Rebuild(surface, mode)) return FALSE;
    CalcBoundBox();
    PropagateAttribute();
    return TRUE;
}

void CGeoPolyPolyline::Dump(int indent) const
{
    const std::string tabs = DumpIndent(indent);
    for (int i = 0; i < m_members.GetSize(); ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%sP%d:\n", tabs.c_str(), i);
        OutputDebugString(line);
        m_members[i]->Dump(indent + 1);
    }
}

BOOL CGeoPolyPolyline::SetCount(int n)
{
    m_members.RemoveAll();
    for (int i = 0; i < n; ++i) {
        CGeoPolyline* m = nullptr;
        // Members already added stay when a later allocation fails, so FALSE can leave a set
        // shorter than n.
        if (!ReportingMemoryFailure([&] { m = new CGeoPolyline; })) return FALSE;
        if (!m_members.Add(m)) {
            delete m;
            return FALSE;
        }
    }
    return TRUE;
}

CVantreliaGeoPolyPolyline::CVantreliaGeoPolyPolyline()
{
    CVantreliaGeoPolyPolyline::Init();
    m_nType = typePolyPolyline;
    m_nFlag = 1;
}

void CVantreliaGeoPolyPolyline::Init()
{
    CGeoEntity::Init();
    m_members.RemoveAll();
}

BOOL CVantreliaGeoPolyPolyline::CopyFrom(const CGeoEntity& other)
{
    // Both set classes carry the same type number, so the cast, not m_nType, decides: a
    // CGeoPolyPolyline is refused here.
    const auto* set = dynamic_cast<const CVantreliaGeoPolyPolyline*>(&other);
    if (!set) return FALSE;
    if (set == this) return TRUE;
    if (!CGeoEntity::Copy(other)) return FALSE;
    return CopyMembers<CVantreliaGeoPolyline>(m_members, set->m_members);
}

void CVantreliaGeoPolyPolyline::CalcBoundBox() { UniteMemberBoxes(m_box, m_members); }

// --- conversions of the integer polylines ----------------------------------------

CVantreliaGeoPolyline* CPolyline::ToGeoPolyline() const
{
    auto pl = std::make_unique<CVantreliaGeoPolyline>();
    pl->m_vertices.SetSize(GetSize());
    // Integer points become vertices at z = 0. The box is not computed, so CalcBoundBox has to run
    // before IsPointInside is asked.
    for (int i = 0; i < GetSize(); ++i) pl->m_vertices[i] = CVector(GetAt(i).x, GetAt(i).y, 0.0);
    return pl.release();
}

BOOL CPolyline::IsSameAs(const CVantreliaGeoPolyline& entity) const
{
    if (entity.m_vertices.GetSize() != GetSize()) return FALSE;
    for (int i = 0; i < GetSize(); ++i) {
        const CVector& v = entity.m_vertices[i];
        // Exact comparison in order, leaving z out: the same outline started at another vertex
        // counts as different.
        if (v.x != GetAt(i).x || v.y != GetAt(i).y) return FALSE;
    }
    return TRUE;
}

CVantreliaGeoPolyPolyline* CPolyPolyline::ToGeoPolyPolyline() const
{
    auto set = std::make_unique<CVantreliaGeoPolyPolyline>();
    for (const CPolyline* member : *this) {
        std::unique_ptr<CVantreliaGeoPolyline> pl(member->ToGeoPolyline());
        // pl still owns the polyline while Add runs, so an exception frees it; release follows
        // once the set holds the pointer.
        set->m_members.CTypedPtrArray<CVantreliaGeoPolyline>::Add(pl.get());
        pl.release();
    }
    return set.release();
}

BOOL CPolyPolyline::IsSameAs(const CVantreliaGeoPolyPolyline& entity) const
{
    if (entity.m_members.GetSize() != GetSize()) return FALSE;
    for (int i = 0; i < GetSize(); ++i)
        if (!GetAt(i)->IsSameAs(*entity.m_members[i])) return FALSE;
    return TRUE;
}
