#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include "tests/app_ui/ViewFrameFixture.h"
#include "tests/drawing/CurveTestSupport.h"
#include "app/document/VantreliaDoc.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"

namespace {

// What a context menu showed: each command's text with its state.
struct ShownItem {
    std::string text;
    bool enabled;
    bool checked;
};

class CurveNodeMenuTest : public ViewFrameFixture {
protected:
    CurveNodeMenuTest()
    {
        // The menu is shown offscreen; the test reads it and picks an item.
        session.m_execPopup = [this](QMenu* menu, const QPoint&) -> QAction* {
            shown.clear();
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                const UINT id = ActionCommandId(action);
                if (id == 0) continue;
                shown[id] = {action->text().toStdString(), action->isEnabled(), action->isChecked()};
                if (id == choose) chosen = action;
            }
            return chosen;
        };
    }

    // A curve on the page, added as a step and selected alone.
    CDrawCurve* AddSelectedCurve(std::initializer_list<CBezierPoint> paths)
    {
        CVantreliaDoc* doc = session.GetDocument();
        CDrawCurve* curve = CurveOf(paths).release();
        CDrawObjectList list;
        list.AddTail(curve);
        doc->AttachObjects(&list);
        doc->EndModify(curve);
        session.GetView()->SelectObject(curve, TRUE);
        return curve;
    }

    // A right click on the view at the document point; the chosen command
    // is posted, so the events are run afterwards.
    void RightClickAt(const CPoint& docPoint)
    {
        CVantreliaView* view = session.GetView();
        CPoint client = view->DocToClient(docPoint);
        const CPoint scroll = view->GetScrollPosition();
        const QPoint at(client.x - scroll.x, client.y - scroll.y);
        QWidget* viewport = session.GetWidget()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        QApplication::processEvents();
    }

    std::map<UINT, ShownItem> shown;
    UINT choose = 0;
};

TEST_F(CurveNodeMenuTest, NodeEditingMenuSmoothsTheSelectedNodeInOneStep)
{
    CDrawCurve* curve = AddSelectedCurve({::Path({Node(20000, 20000), Node(60000, 20000), Node(60000, 60000)}, false)});
    curve->SetSelectionMode(0, kCurveEditNodes);
    curve->SetNodeSelection({0, 1, 1});
    choose = 32883;
    RightClickAt(CPoint(60000, 20000));

    // Menu 132, "EditAnchor": the node commands as the curve allows them;
    // Connect waits for its own work; Properties shows the panes.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[32883].text, "Make &Curve Polyline");
    const std::map<UINT, bool> enabled = {{32883, true}, {32890, true}, {32884, true}, {32886, true}, {32887, true},
                                          {32888, false}, {32892, false}, {32889, true}, {32914, true}};
    for (const auto& [id, on] : enabled) EXPECT_EQ(shown[id].enabled, on) << id;
    EXPECT_FALSE(shown[32883].checked);

    EXPECT_EQ(Describe(*curve), "O[20000,20000 60000,20000<-6666,-6666>6666,6666*!1 60000,60000]");
    Frame()->ExecuteCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Describe(*curve), "O[20000,20000 60000,20000 60000,60000]");
}

TEST_F(CurveNodeMenuTest, ASegmentPointGivesTheLineMenuAndInsertsThere)
{
    CDrawCurve* curve = AddSelectedCurve({::Path({Node(20000, 20000), Node(60000, 20000)}, false)});
    curve->SetSelectionMode(0, kCurveEditNodes);
    curve->m_nodeHit = tagNodeHit{0, 0, 4, 30000, 20000};
    choose = 32885;
    RightClickAt(CPoint(30000, 20000));
    ASSERT_EQ(shown.size(), 5u);  // "EditLine"
    EXPECT_TRUE(shown[32885].enabled);
    EXPECT_TRUE(shown[32887].enabled);
    EXPECT_FALSE(shown[32883].enabled);  // no node selected
    EXPECT_EQ(Describe(*curve), "O[20000,20000 30000,20000 60000,20000]");
}

TEST_F(CurveNodeMenuTest, CurveMenuClosesTheCurve)
{
    CDrawCurve* curve = AddSelectedCurve({::Path({Node(20000, 20000), Node(60000, 20000), Node(60000, 60000)}, false)});
    choose = 33097;
    RightClickAt(CPoint(60000, 20000));
    // "Curve": one subpath cannot be broken; the clipboard commands and
    // Multiple Copy take the curve; Add Symbol waits for a symbol pane;
    // Properties shows the panes.
    ASSERT_EQ(shown.size(), 8u);
    const std::map<UINT, bool> enabled = {{57635, true}, {57634, true}, {57632, true}, {32800, true},
                                          {32882, false}, {33097, true},  {33102, false}, {32914, true}};
    for (const auto& [id, on] : enabled) EXPECT_EQ(shown[id].enabled, on) << id;
    EXPECT_EQ(Describe(*curve), "C[20000,20000 60000,20000 60000,60000]");
}

TEST_F(CurveNodeMenuTest, TheAnchorToolShowsTheNodesOnTheScreen)
{
    CDrawCurve* curve = AddSelectedCurve({::Path({Node(20000, 20000), Node(60000, 20000), Node(60000, 60000)}, false)});
    curve->SetSelectionMode(0, 0);
    // The tool starts with no node picked; the anchor is picked in it.
    Frame()->ExecuteCommand(ID_TOOL_EDIT_POINT);
    curve->SetNodeSelection({0, 1, 1});
    session.GetView()->InvalidateObject(curve);
    QApplication::processEvents();

    CVantreliaView* view = session.GetView();
    const CPoint client = view->DocToClient(CPoint(60000, 20000));
    const CPoint scroll = view->GetScrollPosition();
    const QImage image = session.GetWidget()->viewport()->grab().toImage();
    // The frame of the selected anchor: 5 pixels left of the node.
    const QRgb frame = qRgb(GetRValue(g_crSelectPointColor), GetGValue(g_crSelectPointColor),
                            GetBValue(g_crSelectPointColor));
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
            found = image.pixel(client.x - scroll.x - 5 + dx, client.y - scroll.y + dy) == frame;
    EXPECT_TRUE(found);
}

}  // namespace
