/*
 * Checks how a command id travels along a route of targets, both when it is carried out and when
 * its state is asked for. Each test registers lambdas on bare targets, hands their addresses to a
 * router in order of priority, and reads the effects from captured locals. Null entries are passed
 * over. The first target with a command for the id runs it, but an update handler met on the route
 * can forbid it beforehand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/CmdTarget.h"

namespace {

TEST(CmdTargetTest, CommandsGoToTheFirstTargetOfTheRoute)
{
    std::vector<std::string> log;
    CCmdTarget view, doc, frame, app;
    view.OnCommand(10, [&](UINT) { log.push_back("view 10"); });
    doc.OnCommand(10, [&](UINT) { log.push_back("doc 10"); });
    doc.OnCommand(11, [&](UINT) { log.push_back("doc 11"); });
    // One handler covers the ids 20 to 29 and receives the id actually sent, so 25 logs "app 25",
    // while 30 finds no taker and Execute returns false.
    app.OnCommand(20, 29, [&](UINT id) { log.push_back("app " + std::to_string(id)); });
    CCommandRouter router;
    router.SetRoute({&view, &doc, &frame, &app});
    EXPECT_TRUE(router.Execute(10));
    EXPECT_TRUE(router.Execute(11));
    EXPECT_TRUE(router.Execute(25));
    EXPECT_FALSE(router.Execute(30));
    EXPECT_EQ(log, (std::vector<std::string>{"view 10", "doc 11", "app 25"}));

    // Without a view the document comes first.
    router.SetRoute({nullptr, &doc, &frame, &app});
    EXPECT_TRUE(router.Execute(10));
    EXPECT_EQ(log.back(), "doc 10");
}

TEST(CmdTargetTest, UpdateRules)
{
    CCmdTarget view, app;
    bool zoomMode = true;
    view.OnCommand(1, [](UINT) {}, [&](CCmdUI* ui) { ui->SetCheck(zoomMode ? 1 : 0); });
    view.OnUpdate(2, 2, [](CCmdUI* ui) { ui->Enable(FALSE); });
    app.OnCommand(2, [](UINT) {});
    app.OnCommand(3, [](UINT) {});
    CCommandRouter router;
    router.SetRoute({&view, nullptr, &app});

    CCmdUI a(1);
    router.Update(&a);
    EXPECT_TRUE(a.m_bEnabled);
    EXPECT_EQ(a.m_nCheck, 1);

    CCmdUI b(2);  // the view's update handler wins over the application's handler
    router.Update(&b);
    EXPECT_FALSE(b.m_bEnabled);

    CCmdUI c(3);  // a handler without update: enabled
    router.Update(&c);
    EXPECT_TRUE(c.m_bEnabled);

    CCmdUI d(4);  // nobody carries it out: disabled
    router.Update(&d);
    EXPECT_FALSE(d.m_bEnabled);

    CCmdUI e(1);
    e.m_bEnabled = FALSE;
    // The update handler reads zoomMode through its reference at each call, so id 1, which gave
    // check 1 above, now gives 0.
    zoomMode = false;
    router.Update(&e);
    EXPECT_EQ(e.m_nCheck, 0);
}

TEST(CmdTargetTest, UpdateOnlyEntryDoesNotExecute)
{
    CCmdTarget view, app;
    int ran = 0;
    // An entry made by OnUpdate holds no command, so the router must go on past the view to the
    // application, or ran would stay 0.
    view.OnUpdate(5, 5, [](CCmdUI*) {});
    app.OnCommand(5, [&](UINT) { ++ran; });
    CCommandRouter router;
    router.SetRoute({&view, &app});
    EXPECT_TRUE(router.Execute(5));
    EXPECT_EQ(ran, 1);
}

TEST(CmdTargetTest, ACommandItsUpdateDisablesDoesNotRun)
{
    CCmdTarget view, app;
    bool enabled = false;
    int ran = 0;
    view.OnCommand(7, [&](UINT) { ++ran; }, [&](CCmdUI* ui) { ui->Enable(enabled ? TRUE : FALSE); });
    // An update handler earlier in the route decides for a later target's command.
    app.OnCommand(8, [&](UINT) { ++ran; });
    view.OnUpdate(8, 8, [&](CCmdUI* ui) { ui->Enable(enabled ? TRUE : FALSE); });
    CCommandRouter router;
    router.SetRoute({&view, nullptr, &app});
    EXPECT_FALSE(router.Execute(7));
    EXPECT_FALSE(router.Execute(8));
    EXPECT_EQ(ran, 0);
    enabled = true;
    EXPECT_TRUE(router.Execute(7));
    EXPECT_TRUE(router.Execute(8));
    EXPECT_EQ(ran, 2);
}

}  // namespace
