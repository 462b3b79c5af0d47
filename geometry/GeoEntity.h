#pragma once

#include <string>

#include "GeoArray.h"
#include "GeoBox.h"
#include "GeoVector.h"
#include "platform/Types.h"

class CArchive;

// Base of the double-precision geometry entities: a bounding box, an optional
// transform matrix and an optional derived child entity, all owned.
class CGeoEntity {
public:
    enum : int { typeNone = 0, typeLine = 1, typePolyline = 2, typePolyPolyline = 3 };

    CGeoEntity();
    CGeoEntity(const CGeoEntity&) = delete;
    CGeoEntity& operator=(const CGeoEntity&) = delete;

    virtual CGeoEntity* GetChild() const { return m_pChild; }
    virtual int GetType() const { return m_nType; }
    virtual ~CGeoEntity();
    virtual void Init();
    // The entity's record; FALSE when a child of an unknown type is met.
    virtual BOOL Serialize(CArchive& ar);
    // Copies the common fields, the matrix and a deep copy of the child.
    virtual BOOL Copy(const CGeoEntity& other);
    virtual BOOL CopyFrom(const CGeoEntity& other) { return Copy(other); }
    virtual BOOL Transform(const CGeoMatrix& matrix) { return TRUE; }
    virtual void Clear() {}
    virtual void CalcBoundBox();
    virtual void PropagateAttribute();
    virtual BOOL Translate(const CVector& v) { return TRUE; }
    virtual BOOL Scale(const CVector& v) { return TRUE; }
    virtual BOOL RotateX(double angle) { return TRUE; }
    virtual BOOL RotateY(double angle) { return TRUE; }
    virtual BOOL RotateZ(double angle) { return TRUE; }
    virtual CVector PointAtUV(const CDPoint& uv) const { return PointAt(uv.u, uv.v); }
    virtual CVector PointAt(double u, double v) const { return {}; }
    virtual CVector PointAt(double t) const { return {}; }
    virtual BOOL Rebuild(CGeoEntity* surface, int mode);
    // Writes the entity to the debugger output, indented by `indent` tabs.
    virtual void Dump(int indent) const {}

    // Makes the child an empty polyline (reusing a polyline child).
    BOOL EnsureChildPolyline();

    int m_nVersion = 100;
    int m_nType = typeNone;
    int m_nFlag = 0;
    CGeoBox m_box;
    CGeoMatrix* m_pMatrix = nullptr;
    CGeoEntity* m_pChild = nullptr;
    double m_dParameter = 10.0;  // kept and copied; nothing reads it
    int m_nValue = 0;            // kept and copied; nothing reads it
    int m_nAttribute = 0;

protected:
    // The point with the matrix applied, when there is one.
    CVector ApplyMatrix(const CVector& p) const { return m_pMatrix ? m_pMatrix->TransformPoint(p) : p; }
};

// A new entity of the type (2 polyline, 3 set of polylines), else null. A
// memory failure is reported and gives null.
CGeoEntity* CreateGeoEntity(int type);

// The tab indent of the debug dump.
std::string DumpIndent(int indent);
