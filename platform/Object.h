#pragma once

#include <string_view>

#include "Types.h"

class CArchive;
class CObject;

// Marks a schema as versionable: a reader accepts any stored schema of the
// class and lets the object ask for it with CArchive::GetObjectSchema.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// Schema of classes that cannot be created from an archive.
inline constexpr UINT NO_SCHEMA = 0xFFFFu;

// The run-time class record of a class: its name, schema, base and factory.
struct CRuntimeClass {
    const char* m_lpszClassName;
    UINT m_wSchema;  // schema, possibly with VERSIONABLE_SCHEMA
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    UINT GetSchema() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }
    bool IsSerializable() const { return m_pfnCreateObject != nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

    // Looks a serializable class up by name; null when none is registered.
    static const CRuntimeClass* FromName(std::string_view name);
};

// Adds a class to the registry of creatable classes (done by IMPLEMENT_SERIAL).
class CClassRegistration {
public:
    explicit CClassRegistration(const CRuntimeClass* cls);
};

// Root of every serializable and run-time-typed class.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive&) {}
    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
    bool IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)                                  \
public:                                                       \
    static const CRuntimeClass class##cls;                    \
    static const CRuntimeClass* GetThisClass() { return &class##cls; } \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(cls) DECLARE_DYNCREATE(cls)

#define IMPLEMENT_RUNTIMECLASS_(cls, base, schema, create)                                      \
    const CRuntimeClass cls::class##cls = {#cls, schema, create, RUNTIME_CLASS(base)};          \
    const CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) IMPLEMENT_RUNTIMECLASS_(cls, base, NO_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                        \
    CObject* cls::CreateObject() { return new cls; }          \
    IMPLEMENT_RUNTIMECLASS_(cls, base, NO_SCHEMA, cls::CreateObject)

#define IMPLEMENT_SERIAL(cls, base, schema)                   \
    CObject* cls::CreateObject() { return new cls; }          \
    IMPLEMENT_RUNTIMECLASS_(cls, base, schema, cls::CreateObject) \
    static const CClassRegistration s_registration##cls(RUNTIME_CLASS(cls));
