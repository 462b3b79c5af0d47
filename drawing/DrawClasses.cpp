#include "drawing/DrawClasses.h"

#include "drawing/DrawCurve.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawRect.h"
#include "platform/Object.h"

void RegisterDrawingClasses()
{
    static const CClassRegistration object(RUNTIME_CLASS(CDrawObject));
    static const CClassRegistration curve(RUNTIME_CLASS(CDrawCurve));
    static const CClassRegistration rect(RUNTIME_CLASS(CDrawRect));
}
