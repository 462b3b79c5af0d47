/*
 * Drives the rectangle, ellipse, star and polygon tools with simulated mouse and key gestures and
 * checks the shape, selection, active tool and undo count that result. Each test picks a tool,
 * drags between document points that At turns into view pixels, then fetches the result with
 * NewShape or from the front of the page. NewShape needs the number of objects counted before the
 * gesture. Handles 1 and 3 are read as the two dragged corners and handle 0 as the centre.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/tools/RectTool.h"
#include "drawing/DrawRect.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

using Objects = std::vector<CDrawObject*>;

// The rectangle-family tools drag out shapes; a pixel is 100 micrometres.
class RectToolTest : public GestureFixture {
protected:
    // The shape a gesture left at the front of the page, or null.
    CDrawRect* NewShape(std::size_t before)
    {
        const Objects page = PageObjects();
        // Exactly one object must have been added; the front entry is then the new one, and the
        // cast gives null if it is of some other class. Callers assert on null before they read
        // the shape.
        if (page.size() != before + 1) return nullptr;
        return dynamic_cast<CDrawRect*>(page.front());
    }
};

}  // namespace

TEST_F(RectToolTest, EachKindDragsOutItsShapeAsOneUndoStep)
{
    struct Case {
        UINT command;
        int shapeCode;
        // The polygon row shares the ellipse's shape code and differs from it only by its count of
        // 5; the other kinds carry -1.
        int count;
    };
    const Case cases[] = {
        {ID_TOOL_RECT, kRectPlain, -1},
        {ID_TOOL_ELLIPSE, kRectEllipse, -1},
        {ID_TOOL_STAR, kRectStar, -1},
        {ID_TOOL_POLYGON, kRectEllipse, 5},
    };
    // Set so that the test can see a new shape take its attribute from the document.
    Doc()->m_nCurrentAttribute = 7;
    for (const Case& c : cases) {
        UseTool(c.command);
        // Shapes from earlier rounds stay on the page, so both counts are taken afresh each round.
        const std::size_t before = PageObjects().size();
        const int steps = UndoSteps();
        Drag(At(CPoint(10000, 10000)), At(CPoint(30000, 25000)));
        CDrawRect* shape = NewShape(before);
        ASSERT_NE(shape, nullptr) << c.command;
        EXPECT_EQ(shape->m_nKind, c.shapeCode);
        EXPECT_EQ(shape->m_nCount, c.count);
        EXPECT_EQ(shape->GetAttribute(), 7);
        EXPECT_EQ(shape->m_nOffsetMode, 0);
        EXPECT_EQ(shape->m_nOffsetParam1, 10);
        EXPECT_EQ(shape->m_nOffsetParam2, 10);
        EXPECT_EQ(shape->m_ptHandles[1], CPoint(10000, 10000));
        EXPECT_EQ(shape->m_ptHandles[3], CPoint(30000, 25000));
        EXPECT_EQ(Selected(), Objects{shape});
        EXPECT_EQ(shape->m_nSelectionMode, 1);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(GetCurrentToolKind(), static_cast<int>(c.command == ID_TOOL_RECT      ? kToolRect
                                                         : c.command == ID_TOOL_ELLIPSE ? kToolEllipse
                                                         : c.command == ID_TOOL_STAR    ? kToolStar
                                                                                        : kToolPolygon));
        Undo();
        EXPECT_EQ(PageObjects().size(), before);
        Redo();
        ASSERT_EQ(PageObjects().size(), before + 1);
        // Redo must bring back the same object, not a copy, so the old pointer still holds.
        EXPECT_EQ(PageObjects().front(), shape);
        EXPECT_EQ(shape->m_ptHandles[3], CPoint(30000, 25000));
    }
}

// A drag needs more than three pixels in both directions: (10, 3) and (3, 10) each fall short on
// one axis. Such a drag acts as a click with the select tool, taking the box or clearing the
// selection, and leaves no undo step.
TEST_F(RectToolTest, ASmallDragMakesNothingAndClicksWithTheSelectTool)
{
    CDrawCurve* box = AddBox(10000, 10000, 20000, 20000);
    const int steps = UndoSteps();
    struct Case {
        QPoint from;
        QPoint offset;
        Objects selected;
    };
    const QPoint inBox = At(CPoint(20000, 20000));
    const QPoint outside = At(CPoint(60000, 30000));
    const Case cases[] = {
        {inBox, QPoint(10, 3), Objects{box}},
        {inBox, QPoint(3, 10), Objects{box}},
        {outside, QPoint(10, -3), Objects{}},
    };
    for (const Case& c : cases) {
        // The short drag of the round before has switched to the select tool, so the tool is
        // chosen again.
        UseTool(ID_TOOL_RECT);
        Drag(c.from, c.from + c.offset);
        EXPECT_EQ(PageObjects(), Objects{box});
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
        EXPECT_EQ(UndoSteps(), steps);
    }

    // Four pixels each way are enough.
    UseTool(ID_TOOL_RECT);
    Drag(outside, outside + QPoint(4, 4));
    CDrawRect* shape = NewShape(1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_ptHandles[3] - shape->m_ptHandles[1], CSize(400, 400));
    EXPECT_EQ(UndoSteps(), steps + 1);
}

TEST_F(RectToolTest, CornersLandOnTheGridWhenSnapping)
{
    Snap(true);
    UseTool(ID_TOOL_RECT);
    // On the grid of 5000, 10200 and 9800 both go to 10000, 29700 goes to 30000 and 25300 to
    // 25000.
    Drag(At(CPoint(10200, 9800)), At(CPoint(29700, 25300)));
    CDrawRect* shape = NewShape(0);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_ptHandles[1], CPoint(10000, 10000));
    EXPECT_EQ(shape->m_ptHandles[3], CPoint(30000, 25000));
}

TEST_F(RectToolTest, ShiftAndCtrlDuringTheDragRedoItAtOnce)
{
    UseTool(ID_TOOL_ELLIPSE);
    const QPoint down = At(CPoint(20000, 20000));
    Press(down);
    Move(down + QPoint(1, 0));
    Move(down + QPoint(100, 50));
    CDrawObject* shape = PageObjects().front();
    EXPECT_EQ(shape->m_ptHandles[3], CPoint(30000, 25000));

    // Shift keeps the proportions of the start: a circle.
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    Settle();
    CSize size = shape->m_ptHandles[3] - shape->m_ptHandles[1];
    EXPECT_EQ(size.cx, size.cy);
    KeyUp(Qt::Key_Shift);
    Settle();
    EXPECT_EQ(shape->m_ptHandles[3], CPoint(30000, 25000));

    // Ctrl sizes about the centre: the press stays in the middle.
    KeyDown(Qt::Key_Control, Qt::ControlModifier);
    Settle();
    const CPoint centre = shape->m_ptHandles[0];
    EXPECT_NEAR(centre.x, 20000, 2);
    EXPECT_NEAR(centre.y, 20000, 2);
    // Twice the way from the centre of the 2 micrometre start box.
    EXPECT_EQ(shape->m_ptHandles[3] - shape->m_ptHandles[1], CSize(2 * (30100 - 20001), 2 * (25100 - 20001)));
    Release(down + QPoint(101, 51), Qt::ControlModifier);
    KeyUp(Qt::Key_Control);
    EXPECT_EQ(Selected(), Objects{shape});
}
