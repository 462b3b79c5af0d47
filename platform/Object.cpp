/*
 * Keeps the run-time class records by which objects are type-checked and classes are found by
 * name. Registration objects fill the registry, and FromName searches it.
 */
#include "Object.h"

#include <map>
#include <string>

const CRuntimeClass CObject::classCObject = {"CObject", NO_SCHEMA, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == base) return true;
    }
    return false;
}

namespace {
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry()
{
    // A function-local static is built on first use, so a registration running during static
    // initialization finds it ready, whatever the order of the source files.
    static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
    return registry;
}
}  // namespace

CClassRegistration::CClassRegistration(const CRuntimeClass* cls)
{
    Registry()[cls->m_lpszClassName] = cls;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name)
{
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}
