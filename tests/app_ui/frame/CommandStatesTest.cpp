// The states of the buttons and keys follow the selection, the document and
// the drawing tool, and idle passes with nothing changed work none of them
// out again (a path of millions of nodes would cost a walk over all of them
// at every pass).
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QToolBar>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandIds.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/DrawCurve.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

struct CommandStatesTest : GestureFixture {
    // The first button or keyed menu item of the command, after an idle pass.
    QAction* Action(UINT id)
    {
        Frame()->OnIdle();
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        for (QAction* a : actions)
            if (!a->shortcut().isEmpty() || a->parent() == Frame()->GetStandardBar() ||
                a->parent() == Frame()->GetObjectBar())
                return a;
        return nullptr;
    }
    bool Enabled(UINT id)
    {
        QAction* a = Action(id);
        EXPECT_NE(a, nullptr) << id;
        return a != nullptr && a->isEnabled();
    }
    bool ToolChecked(UINT id)
    {
        QAction* a = ToolButton(id);
        EXPECT_NE(a, nullptr) << id;
        return a != nullptr && a->isChecked();
    }
    // Idle passes with nothing changed in between work out no state.
    void ExpectIdleWorksOutNothing()
    {
        Frame()->OnIdle();
        const int updates = Frame()->GetCommandStateUpdates();
        for (int i = 0; i < 5; ++i) Frame()->OnIdle();
        EXPECT_EQ(Frame()->GetCommandStateUpdates(), updates);
    }
    // How many anchors of the curve are picked.
    static int PickedAnchors(const CDrawCurve* curve)
    {
        int picked = 0;
        for (const CBezierPoint* path : curve->m_outline)
            for (const CBezierSegment& node : *path) picked += node.state == 1 ? 1 : 0;
        return picked;
    }
};

TEST_F(CommandStatesTest, ButtonsAndKeysFollowSelectionDocumentAndTool)
{
    CDrawCurve* box = AddBox(20000, 20000, 20000, 20000);
    // Nothing selected: Cut (whose state Edit > Delete shares) and Connect
    // have nothing to act on.
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(ID_CONNECT));
    ExpectIdleWorksOutNothing();

    // The pointer passing over the sheet changes nothing.
    Hover(At(CPoint(30000, 20000)));
    Hover(At(CPoint(80000, 80000)));
    ExpectIdleWorksOutNothing();

    // A click on the box's edge selects it.
    MoveAndClick(At(CPoint(30000, 20000)));
    Settle();
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    ExpectIdleWorksOutNothing();

    // A click on the empty sheet drops it.
    MoveAndClick(At(CPoint(90000, 90000)));
    Settle();
    ASSERT_TRUE(Selected().empty());
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));

    // Select All from its key's menu item.
    QAction* selectAll = Action(ID_EDIT_SELECT_ALL);
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    Settle();
    ASSERT_EQ(Selected().size(), 1u);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));

    // Delete changes the document: the box goes, Undo can bring it back.
    const int stepsBefore = UndoSteps();
    Frame()->ExecuteCommand(ID_EDIT_CLEAR);
    Settle();
    ASSERT_TRUE(PageObjects().empty());
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_GT(UndoSteps(), stepsBefore);
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Action(ID_EDIT_UNDO)->trigger();
    Settle();
    ASSERT_EQ(PageObjects().size(), 1u);
    box = PageObjects().front()->GetCurve();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Enabled(ID_EDIT_REDO));
    ExpectIdleWorksOutNothing();

    // The anchor tool's button takes the check from the select tool's.
    EXPECT_TRUE(ToolChecked(ID_TOOL_SELECT));
    UseTool(ID_TOOL_EDIT_POINT);
    EXPECT_TRUE(ToolChecked(ID_TOOL_EDIT_POINT));
    EXPECT_FALSE(ToolChecked(ID_TOOL_SELECT));
    ExpectIdleWorksOutNothing();

    // Picking the box's anchors with a net around them lets Connect join
    // two ends; a click away from the box lets them go again.
    MoveAndClick(At(CPoint(30000, 20000)));
    Settle();
    Drag(At(CPoint(15000, 15000)), At(CPoint(45000, 45000)));
    Settle();
    ASSERT_GE(PickedAnchors(box), 2);
    EXPECT_TRUE(Enabled(ID_CONNECT));
    ExpectIdleWorksOutNothing();
    MoveAndClick(At(CPoint(90000, 90000)));
    Settle();
    EXPECT_EQ(PickedAnchors(box), 0);
    EXPECT_FALSE(Enabled(ID_CONNECT));

    // Back to the select tool with its key.
    UseTool(ID_TOOL_SELECT);
    EXPECT_TRUE(ToolChecked(ID_TOOL_SELECT));
    EXPECT_FALSE(ToolChecked(ID_TOOL_EDIT_POINT));
}

TEST_F(CommandStatesTest, StatesAreKeptUntilSomethingChanges)
{
    CDrawCurve* box = AddBox(20000, 20000, 20000, 20000);
    View()->SelectObject(box, TRUE);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    const int updates = Frame()->GetCommandStateUpdates();

    // Taken out of the selection behind the window's back, without telling
    // anyone: the idle passes keep the state they worked out.
    View()->GetSelection()->RemoveAll();
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    EXPECT_EQ(Frame()->GetCommandStateUpdates(), updates);

    // Any key or click of the user has the states worked out anew.
    KeyDown(Qt::Key_Shift, Qt::ShiftModifier);
    KeyUp(Qt::Key_Shift);
    EXPECT_FALSE(Enabled(ID_EDIT_CUT));
    EXPECT_EQ(Frame()->GetCommandStateUpdates(), updates + 1);

    // So does a command, and the clipboard's contents changing (Paste).
    Frame()->ExecuteCommand(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(Enabled(ID_EDIT_CUT));
    auto* data = new QMimeData;
    data->setText(QStringLiteral("not a drawing"));
    QApplication::clipboard()->setMimeData(data);
    Frame()->OnIdle();
    EXPECT_EQ(Frame()->GetCommandStateUpdates(), updates + 3);
    QApplication::clipboard()->clear();
}

}  // namespace
