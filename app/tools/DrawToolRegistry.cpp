// The process-wide drawing tools, created during static initialisation in
// the order of the tool list: no tool, select, rectangle, ellipse, polygon,
// star, polyline, curve, anchor-point editing, text. They live in this one
// file so that their order of construction is the order of definition.
#include "app/tools/CurveTool.h"
#include "app/tools/DrawTool.h"
#include "app/tools/EditCurveTool.h"
#include "app/tools/RectTool.h"
#include "app/tools/SelectTool.h"
#include "app/tools/TextTool.h"
#include "drawing/DrawToolQuery.h"

// Defined here, beside the tools, so that every program that looks a tool
// up links the tools too.
CDrawToolList& GetDrawTools()
{
    // Built on first use, so it exists before the first tool registers and
    // is destroyed after the last one.
    static CDrawToolList s_tools;
    return s_tools;
}

namespace {

CDrawTool s_noTool(kToolNone);
CSelectTool s_selectTool;
CRectTool s_rectTool(kToolRect);
CRectTool s_ellipseTool(kToolEllipse);
CRectTool s_polygonTool(kToolPolygon);
CRectTool s_starTool(kToolStar);
CCurveTool s_polylineTool(kToolPolyline);
CCurveTool s_curveTool(kToolCurve);
CEditCurveTool s_editCurveTool;
CTextTool s_textTool;

// Curves ask which tool is current (their node marks and menus follow the
// select and anchor-point tools); the answer comes from this registry.
UINT CurrentToolCommand()
{
    const CDrawTool* tool = GetCurrentTool();
    return tool != nullptr ? tool->GetCommandId() : 0;
}
const bool s_toolQueryInstalled = (SetCurrentToolCommandQuery(&CurrentToolCommand), true);
}  // namespace
