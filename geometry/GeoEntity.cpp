/*
 * Implements the common part of a geometry entity: its scalar fields, bounding box, and the
 * optional matrix and child it owns. Archiving, copying, box calculation and attribute propagation
 * each handle the entity's own state and then pass down to the child, so a chain of entities is
 * processed recursively. When a child must be created from a type number, loading and copying go
 * through CreateGeoEntity and treat null as failure. Failures come back as FALSE, without
 * restoring fields already overwritten.
 */
#include "GeoEntity.h"

#include <string>

#include "GeoPolyPolyline.h"
#include "GeoPolyline.h"
#include "platform/Archive.h"

namespace {
constexpr int kMaxChildDepth = 64;
}  // namespace

CGeoEntity::CGeoEntity() { CGeoEntity::Init(); }

CGeoEntity::~CGeoEntity()
{
    delete m_pChild;
    delete m_pMatrix;
}

void CGeoEntity::Init()
{
    // Both pointers must be null or owned on entry, since Init also serves to clear an entity that
    // is already in use.
    delete m_pChild;
    m_pChild = nullptr;
    delete m_pMatrix;
    m_pMatrix = nullptr;
    m_nVersion = 100;
    m_nType = typeNone;
    m_nFlag = 0;
    m_box = CGeoBox{};
    m_dParameter = 10.0;
    m_nValue = 0;
    m_nAttribute = 0;
}

BOOL CGeoEntity::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(m_nVersion) << static_cast<std::int32_t>(m_nType)
           << static_cast<std::int32_t>(m_nFlag);
        m_box.Serialize(ar);
        ar << static_cast<std::int32_t>(m_pMatrix ? 1 : 0);
        if (m_pMatrix) SerializeMatrix(*m_pMatrix, ar);
        ar << m_dParameter << static_cast<std::int32_t>(m_nValue) << static_cast<std::int32_t>(m_nAttribute);
        // An entity that is its own child is written as childless; following the pointer would
        // recurse without end.
        const bool hasChild = m_pChild && m_pChild != this;
        ar << static_cast<std::int32_t>(hasChild ? 1 : 0);
        if (hasChild) {
            // The type precedes the child's data because the loader needs it to create the right
            // object before reading on.
            ar << static_cast<std::int32_t>(m_pChild->GetType());
            return m_pChild->Serialize(ar);
        }
        return TRUE;
    }
    std::int32_t version = 0, type = 0, flag = 0, hasMatrix = 0, value = 0, attribute = 0, hasChild = 0;
    ar >> version >> type >> flag;
    m_nVersion = version;
    m_nType = type;
    m_nFlag = flag;
    m_box.Serialize(ar);
    ar >> hasMatrix;
    delete m_pMatrix;
    m_pMatrix = nullptr;
    if (hasMatrix == 1) {
        m_pMatrix = new CGeoMatrix;
        SerializeMatrix(*m_pMatrix, ar);
    }
    ar >> m_dParameter >> value >> attribute >> hasChild;
    m_nValue = value;
    m_nAttribute = attribute;
    delete m_pChild;
    m_pChild = nullptr;
    if (hasChild == 0) return TRUE;
    std::int32_t childType = 0;
    ar >> childType;
    // Children are one or two levels deep; a file that nests them without
    // end is refused instead of reading until the stack runs out.
    static int depth = 0;
    // The counter is shared by all nested calls and holds the number of child reads in progress.
    // Levels 1 to 64 are accepted and the 65th is refused, with the child pointer still null.
    if (depth >= kMaxChildDepth) return FALSE;
    m_pChild = CreateGeoEntity(childType);
    if (!m_pChild) return FALSE;
    struct Nesting {
        Nesting() { ++depth; }
        // Runs on every way out, including an archive exception, so a failed load does not use up
        // depth for the next one.
        ~Nesting() { --depth; }
    } nesting;
    return m_pChild->Serialize(ar);
}

BOOL CGeoEntity::Copy(const CGeoEntity& other)
{
    if (&other == this) return TRUE;
    m_nType = other.GetType();
    m_nFlag = other.m_nFlag;
    m_box = other.m_box;
    m_box.valid = 1;
    m_dParameter = other.m_dParameter;
    m_nValue = other.m_nValue;
    m_nAttribute = other.m_nAttribute;
    const BOOL matrixCopied = ReportingMemoryFailure([&] {
        if (other.m_pMatrix) {
            if (!m_pMatrix) m_pMatrix = new CGeoMatrix;
            *m_pMatrix = *other.m_pMatrix;
        } else {
            delete m_pMatrix;
            m_pMatrix = nullptr;
        }
    });
    if (!matrixCopied) return FALSE;

    const CGeoEntity* source = other.GetChild();
    if (!source) {
        delete m_pChild;
        m_pChild = nullptr;
        return TRUE;
    }
    // A child of the same type is emptied and reused; any other is replaced by a new one of the
    // source's type.
    if (m_pChild && m_pChild->GetType() == source->GetType()) {
        m_pChild->Clear();
    } else {
        delete m_pChild;
        m_pChild = CreateGeoEntity(source->GetType());
        if (!m_pChild) return FALSE;
    }
    if (m_pChild->CopyFrom(*source)) return TRUE;
    // A child whose copy failed is dropped, so that no partly filled one stays attached.
    delete m_pChild;
    m_pChild = nullptr;
    return FALSE;
}

void CGeoEntity::CalcBoundBox()
{
    m_box.Reset();
    if (m_pChild) {
        // The child's box must be brought up to date before it is united. A child without extent
        // adds nothing, and this box then stays invalid.
        m_pChild->CalcBoundBox();
        m_box.Union(m_pChild->m_box);
    }
}

void CGeoEntity::PropagateAttribute()
{
    if (!m_pChild) return;
    m_pChild->m_nAttribute = m_nAttribute;
    m_pChild->PropagateAttribute();
}

BOOL CGeoEntity::Rebuild(CGeoEntity* surface, int mode)
{
    CalcBoundBox();
    PropagateAttribute();
    return TRUE;
}

BOOL CGeoEntity::EnsureChildPolyline()
{
    // The cast gives null both for a missing child and for one of another type, and either case
    // leads to a new polyline.
    if (auto* pl = dynamic_cast<CGeoPolyline*>(m_pChild)) {
        pl->Clear();
        return TRUE;
    }
    delete m_pChild;
    // Cleared before the allocation, so a memory failure leaves no pointer to the deleted child.
    m_pChild = nullptr;
    return ReportingMemoryFailure([&] { m_pChild = new CGeoPolyline; });
}

// Returns null for an unknown type as well as after a memory failure, so callers must test the
// result. The caller owns the entity.
CGeoEntity* CreateGeoEntity(int type)
{
    CGeoEntity* entity = nullptr;
    ReportingMemoryFailure([&] {
        if (type == CGeoEntity::typePolyline) entity = new CGeoPolyline;
        else if (type == CGeoEntity::typePolyPolyline) entity = new CGeoPolyPolyline;
    });
    return entity;
}

// A negative indent counts as 0; converted to an unsigned size it would ask for an enormous
// string.
std::string DumpIndent(int indent) { return std::string(indent > 0 ? static_cast<std::size_t>(indent) : 0u, '\t'); }
