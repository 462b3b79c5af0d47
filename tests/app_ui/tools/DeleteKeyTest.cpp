// The Del key of the real window: the anchor-point tool's nodes, else Edit > Delete.
#include <vector>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/ui/properties/PropertyPane.h"
#include "app/view/ViewNodeCommands.h"
#include "tests/app_ui/GestureFixture.h"

namespace {

using Objects = std::vector<CDrawObject*>;

// A 20 x 20 mm box; a pixel is 100 micrometres. Keys go to the window as
// the keyboard sends them: its shortcuts first, then the focused widget.
class DeleteKeyTest : public GestureFixture {
protected:
    DeleteKeyTest()
    {
        box = AddBox(10000, 10000, 20000, 20000);
        Frame()->activateWindow();
        QApplication::setActiveWindow(Frame());
        Widget()->setFocus();
        Settle();
    }
    void PressDel(QWidget* target = nullptr)
    {
        QTest::keyClick(target != nullptr ? target : Widget(), Qt::Key_Delete);
        Settle();
    }
    // The box picked and handed to the anchor-point tool, its nodes shown
    // and none of them selected.
    void EditNodes()
    {
        Click(At(CPoint(20000, 20000)));
        UseTool(ID_TOOL_EDIT_POINT);
        ASSERT_EQ(GetCurrentToolKind(), kToolEditCurve);
        ASSERT_EQ(Selected(), Objects{box});
    }
    int Nodes() { return box->m_outline.GetAt(0)->GetSize(); }
    // What the menu item shows as its key.
    QString ShownKey(UINT id)
    {
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        if (actions.empty()) return {};
        const QAction* a = actions.front();
        const qsizetype tab = a->text().indexOf(QLatin1Char('\t'));
        return tab >= 0 ? a->text().mid(tab + 1) : a->shortcut().toString(QKeySequence::NativeText);
    }
    // The window's actions that Del would set off now.
    int ActionsOnDel()
    {
        Frame()->OnIdle();
        int n = 0;
        for (QAction* a : Frame()->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(QKeySequence(Qt::Key_Delete))) ++n;
        return n;
    }

    CDrawCurve* box = nullptr;
};

}  // namespace

TEST_F(DeleteKeyTest, WithSelectedNodesDelDeletesTheNodesAsOneStep)
{
    EditNodes();
    // A press on the top-left anchor selects it alone.
    Click(At(CPoint(10000, 10000)));
    ASSERT_TRUE(box->HasNodeSelection(TRUE));
    const int steps = UndoSteps();
    // Both menu items show Del, and one action of the window carries it.
    EXPECT_EQ(ShownKey(ID_EDIT_CLEAR), "Del");
    EXPECT_EQ(ShownKey(ID_NODE_DELETE), "Del");
    EXPECT_EQ(ActionsOnDel(), 1);

    PressDel();
    EXPECT_EQ(PageObjects(), Objects{box});
    EXPECT_EQ(Nodes(), 3);
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(Nodes(), 4);
    Redo();
    EXPECT_EQ(Nodes(), 3);
}

TEST_F(DeleteKeyTest, TheMenuItemsKeepTheirOwnCommands)
{
    EditNodes();
    Click(At(CPoint(10000, 10000)));
    ASSERT_TRUE(box->HasNodeSelection(TRUE));
    Trigger(ID_NODE_DELETE);
    EXPECT_EQ(Nodes(), 3);
    Click(At(CPoint(30000, 10000)));
    ASSERT_TRUE(box->HasNodeSelection(TRUE));
    // Edit > Delete erases the selection, nodes selected or not.
    Trigger(ID_EDIT_CLEAR);
    EXPECT_TRUE(PageObjects().empty());
}

TEST_F(DeleteKeyTest, WithoutSelectedNodesDelErasesTheSelection)
{
    struct Case {
        const char* name;
        bool anchorTool;
    };
    for (const Case& c : {Case{"select tool", false}, Case{"anchor-point tool, a segment marked", true}}) {
        SCOPED_TRACE(c.name);
        if (c.anchorTool) {
            EditNodes();
            // A press on a segment marks it and leaves no node selected.
            Click(At(CPoint(20000, 10000)));
            ASSERT_FALSE(box->HasNodeSelection(FALSE));
        } else {
            UseTool(ID_TOOL_SELECT);
            Click(At(CPoint(20000, 20000)));
        }
        ASSERT_EQ(Selected(), Objects{box});
        const int steps = UndoSteps();
        PressDel();
        EXPECT_TRUE(PageObjects().empty());
        EXPECT_TRUE(Selected().empty());
        EXPECT_EQ(UndoSteps(), steps + 1);
        Undo();
        ASSERT_EQ(PageObjects(), Objects{box});
    }
}

TEST_F(DeleteKeyTest, DelInATextOrAFieldStaysThere)
{
    // A text being typed: Del takes the character after the caret, then a
    // run of selected characters.
    UseTool(ID_TOOL_TEXT);
    Click(At(CPoint(10000, 50000)));
    QTest::keyClicks(Widget(), "ABCD");
    CDrawText* text = dynamic_cast<CDrawText*>(Selected().empty() ? nullptr : Selected().front());
    ASSERT_NE(text, nullptr);
    QTest::keyClick(Widget(), Qt::Key_Home);
    PressDel();
    EXPECT_EQ(text->GetText(), "BCD");
    QTest::keyClick(Widget(), Qt::Key_Right, Qt::ShiftModifier);
    PressDel();
    EXPECT_EQ(text->GetText(), "CD");
    EXPECT_EQ(PageObjects(), (Objects{text, box}));

    // A field of a pane keeps its own Del.
    UseTool(ID_TOOL_SELECT);
    Click(At(CPoint(20000, 20000)));
    ASSERT_EQ(Selected(), Objects{box});
    auto* width = Frame()->GetPropertyPanes().front()->findChild<QLineEdit*>(QString::number(1060));
    ASSERT_NE(width, nullptr);
    width->setFocus();
    width->setText(QStringLiteral("20"));
    width->setCursorPosition(0);
    PressDel(width);
    EXPECT_EQ(width->text(), "0");
    EXPECT_EQ(Selected(), Objects{box});
    EXPECT_EQ(PageObjects().size(), 2u);
    // Not applied: the field shows the box's width again.
    width->setText(QStringLiteral("20"));
}
