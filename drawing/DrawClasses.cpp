/*
 * Enters the drawing classes in the class registry and answers kind questions by looking a class
 * up by its name.
 */
#include "drawing/DrawClasses.h"

#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"
#include "platform/Object.h"

void RegisterDrawingClasses()
{
    // A local static is built on the first call only, so later calls add no second registration.
    static const CClassRegistration object(RUNTIME_CLASS(CDrawObject));
    static const CClassRegistration curve(RUNTIME_CLASS(CDrawCurve));
    static const CClassRegistration rect(RUNTIME_CLASS(CDrawRect));
    static const CClassRegistration group(RUNTIME_CLASS(CDrawGroup));
    static const CClassRegistration page(RUNTIME_CLASS(CDrawPage));
    static const CClassRegistration picture(RUNTIME_CLASS(CDrawPicture));
}

bool IsKindOfNamed(const CObject* object, std::string_view className)
{
    if (object == nullptr) return false;
    const CRuntimeClass* cls = CRuntimeClass::FromName(className);
    // A name that yields no class gives false, as a null object does.
    return cls != nullptr && object->IsKindOf(cls);
}
