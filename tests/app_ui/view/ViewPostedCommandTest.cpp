#include <string>
#include <vector>

#include <QApplication>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawPage.h"
#include "tests/import/WmfBuilder.h"

namespace {

std::vector<BYTE> BoxMetafile()
{
    CWmfBuilder wmf;
    wmf.Polyline({{0, 0}, {600, 0}, {600, 300}, {0, 300}, {0, 0}});
    const std::string bytes = wmf.Build();
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

}  // namespace

// A metafile conversion ends by posting the select tool to the view's
// window: it runs once the event loop comes round, through the session's
// route.
TEST(ViewPostedCommand, AnImportedMetafileSwitchesToTheSelectTool)
{
    ResetDrawTools();
    CAppSettings prefs;
    CViewSession session(prefs);
    ASSERT_TRUE(session.NewDocument());
    CVantreliaView* view = session.GetView();
    ASSERT_TRUE(view->OnToolCommand(ID_TOOL_RECT));
    ASSERT_EQ(GetCurrentToolKind(), kToolRect);

    ASSERT_TRUE(session.GetDocument()->ImportMetafile(BoxMetafile(), nullptr));
    EXPECT_EQ(GetCurrentToolKind(), kToolRect);  // posted, not run at once
    QApplication::processEvents();
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
    EXPECT_EQ(view->GetSelectionCount(), 1);
    EXPECT_EQ(session.GetDocument()->m_pCurPage->m_objects.GetCount(), 1);

    // With a frame, the post goes the frame's route.
    std::vector<UINT> sent;
    session.m_sendCommand = [&sent](UINT id) { sent.push_back(id); };
    ASSERT_TRUE(session.GetDocument()->ImportMetafile(BoxMetafile(), nullptr));
    QApplication::processEvents();
    EXPECT_EQ(sent, std::vector<UINT>{ID_TOOL_SELECT});
    ResetDrawTools();
}

// A widget gone before the loop comes round takes its posted command along.
TEST(ViewPostedCommand, ADestroyedWidgetDropsItsPost)
{
    std::vector<UINT> sent;
    {
        CViewWidget widget;
        widget.SetCommandSink([&sent](UINT id) { sent.push_back(id); });
        widget.PostCommand(ID_TOOL_SELECT);
        widget.PostCommand(ID_TOOL_CURVE);
    }
    QApplication::processEvents();
    EXPECT_TRUE(sent.empty());

    CViewWidget widget;
    widget.SetCommandSink([&sent](UINT id) { sent.push_back(id); });
    widget.PostCommand(ID_TOOL_SELECT);
    widget.PostCommand(ID_TOOL_CURVE);
    QApplication::processEvents();
    EXPECT_EQ(sent, (std::vector<UINT>{ID_TOOL_SELECT, ID_TOOL_CURVE}));
}
