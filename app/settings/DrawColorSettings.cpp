/*
 * Copies nine preference colours into the global variables used for drawing. These are plain
 * copies, so a later change to the preferences needs another call to take effect.
 */
#include "app/settings/DrawColorSettings.h"

#include "app/settings/AppSettings.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"

void ApplyDrawColors(const CAppSettings& settings)
{
    g_crObjectColor = settings.m_crObject;
    g_crSelectObjectColor = settings.m_crSelectObject;
    g_crPerforationColor = settings.m_crPerforation;
    g_crSheetColor = settings.m_crSheet;
    g_crTrackerColor = settings.m_crTracker;
    g_crSelectPointColor = settings.m_crSelectPoint;
    g_crHandleColor = settings.m_crHandle;
    g_crSupportColor = settings.m_crSupport;
    g_crInsertColor = settings.m_crInsert;
}
