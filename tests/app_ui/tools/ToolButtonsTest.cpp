#include <QAction>

#include <gtest/gtest.h>

#include "tests/app_ui/GestureFixture.h"

namespace {

using ToolButtonsTest = GestureFixture;

// Every tool has its button on the object toolbar; the button of the tool in
// use carries the mark, and the pointer over the sheet is the tool's.
TEST_F(ToolButtonsTest, EveryToolIsPickedWithItsButton)
{
    struct Case {
        UINT command;
        int kind;
        int cursor;
    };
    const Case cases[] = {
        {ID_TOOL_RECT, kToolRect, IDC_CROSS},
        {ID_TOOL_ELLIPSE, kToolEllipse, IDC_CROSS},
        {ID_TOOL_POLYGON, kToolPolygon, IDC_CROSS},
        {ID_TOOL_STAR, kToolStar, IDC_CROSS},
        {ID_TOOL_POLYLINE, kToolPolyline, IDC_CURVE_CORNER},
        {ID_TOOL_CURVE, kToolCurve, IDC_CURVE_SMOOTH},
        {ID_TOOL_EDIT_POINT, kToolEditCurve, IDC_ARROW},
        {ID_TOOL_TEXT, kToolText, IDC_IBEAM},
        {ID_TOOL_SELECT, kToolSelect, IDC_ARROW},
    };
    for (const Case& c : cases) {
        UseTool(c.command);
        EXPECT_EQ(GetCurrentToolKind(), c.kind) << c.command;
        for (const tagToolCommand& tool : kToolCommands) {
            QAction* button = ToolButton(tool.command);
            ASSERT_NE(button, nullptr) << tool.command;
            EXPECT_EQ(button->isChecked(), tool.command == c.command) << c.command << " " << tool.command;
        }
        Hover(At(CPoint(150000, 150000)));
        EXPECT_EQ(Widget()->GetCursorId(), c.cursor) << c.command;
    }
}

}  // namespace
