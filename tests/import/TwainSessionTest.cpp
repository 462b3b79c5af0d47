// The scanner session's calls, values and order against a scripted source manager.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "import/TwainSession.h"
#include "tests/import/ScriptedTwain.h"

namespace {

using Log = std::vector<std::string>;

// The session is given plain pointers to the manager and the pump. It is declared after them and
// so destroyed before them; keep that order.
struct TwainSessionTest : ::testing::Test {
    CScriptedSourceManager manager;
    CScriptedMessagePump pump;
    // Only its address matters, standing for the parent window.
    int window = 0;
    std::unique_ptr<CTwainSession> session = std::make_unique<CTwainSession>(&manager, &pump);

    void Acquire()
    {
        session->InitIdentity(&window);
        // The loop is entered only after a successful Acquire, since otherwise no enabled source
        // is there to end it.
        if (session->Acquire()) session->MessageLoop();
    }
};

}  // namespace

TEST_F(TwainSessionTest, TheProgramIdentifiesItself)
{
    session->InitIdentity(&window);
    ASSERT_TRUE(session->OpenSourceManager());
    ASSERT_EQ(manager.origins.size(), 1u);
    // Packed fields are read by value.
    const TW_IDENTITY& id = manager.origins.front();
    // The unary plus yields a temporary, because EXPECT_EQ takes its arguments by reference and a
    // packed field may be misaligned.
    EXPECT_EQ(+id.Id, 0u);
    EXPECT_EQ(+id.Version.MajorNum, 1);
    EXPECT_EQ(+id.Version.MinorNum, 5);
    EXPECT_EQ(+id.Version.Language, 13);
    EXPECT_EQ(+id.Version.Country, 1);
    EXPECT_STREQ(id.Version.Info, "Vantrelia");
    EXPECT_EQ(+id.ProtocolMajor, 1);
    EXPECT_EQ(+id.ProtocolMinor, 5);
    EXPECT_EQ(+id.SupportedGroups, 3u);
    EXPECT_STREQ(id.Manufacturer, "Corvane Corporation");
    EXPECT_STREQ(id.ProductFamily, "Corvane");
    EXPECT_STREQ(id.ProductName, "Vantrelia");
    // Calls to the manager itself have no destination.
    EXPECT_EQ(manager.destinations, std::vector<bool>{false});
}

TEST_F(TwainSessionTest, SelectSource)
{
    session->InitIdentity(&window);
    ASSERT_TRUE(session->OpenSourceManager());
    session->SelectSource();
    EXPECT_STREQ(session->m_sourceId.ProductName, "Chosen scanner");
    EXPECT_TRUE(session->CloseSourceManager());
    // The default is fetched before the list is shown, and the library is unloaded only after the
    // manager has been closed.
    EXPECT_EQ(manager.log, (Log{"load", "OPENDSM", "GETDEFAULT", "USERSELECT", "CLOSEDSM", "unload"}));
    // Closed, the manager forgets the source.
    EXPECT_EQ(+session->m_sourceId.Id, 0u);

    // Cancelled in the manager's list: the source stays as it was.
    CScriptedSourceManager other;
    other.answers["USERSELECT"] = {TWRC_CANCEL};
    CTwainSession second(&other, &pump);
    second.InitIdentity(nullptr);
    ASSERT_TRUE(second.OpenSourceManager());
    second.SelectSource();
    // The scripted GETDEFAULT succeeds without filling in a name, so any name here would have come
    // from the cancelled selection.
    EXPECT_STREQ(second.m_sourceId.ProductName, "");
}

TEST_F(TwainSessionTest, AcquireCancelledByTheSource)
{
    // Two ordinary messages, then the source's request to close: three PROCESSEVENT calls, of
    // which the first two messages are dispatched.
    manager.events = {MSG_NULL, MSG_NULL, MSG_CLOSEDSREQ};
    Acquire();
    EXPECT_EQ(manager.log, (Log{"load", "OPENDSM", "OPENDS", "SET", "ENABLEDS", "PROCESSEVENT", "PROCESSEVENT",
                                "PROCESSEVENT", "DISABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}));
    // The default source: no name asked for.
    EXPECT_EQ(manager.openedName, "");
    // In order: capability, container type, item type and the item itself.
    EXPECT_EQ(manager.capability, (CScriptedSourceManager::Capability{0x103, 5, 4, 0}));
    ASSERT_EQ(manager.ui.size(), 1u);
    EXPECT_EQ(manager.ui.front().ShowUI, 8);
    EXPECT_EQ(manager.ui.front().hParent, &window);
    // Messages that were not the source's went on as usual.
    EXPECT_EQ(pump.dispatched, 2);
    EXPECT_EQ(session->GetImage(), nullptr);
    EXPECT_FALSE(session->m_bSourceOpen);
    EXPECT_FALSE(session->m_bSourceManagerOpen);
}

TEST_F(TwainSessionTest, TransfersKeepTheLastImage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<TW_UINT16, bool>> transfers;  // return code, with an image
        // What each ENDXFER reports as still pending. A 1 leads straight to another GET, with no
        // new event from the source; a 0 ends the transfers.
        std::vector<TW_UINT16> counts;
        int kept;  // index of the image kept, -1 for none
        Log tail;
    };
    // The cancelled row hands over a block together with TWRC_CANCEL, so the session must let go
    // of an image it was given but may not keep. In the null block row the source stays enabled
    // after ENDXFER and the loop goes on to the next message.
    const Case cases[] = {
        {"one image", {{TWRC_XFERDONE, true}}, {0}, 0, {"GET", "ENDXFER", "DISABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}},
        {"two images: the last one",
         {{TWRC_XFERDONE, true}, {TWRC_XFERDONE, true}},
         {1, 0},
         1,
         {"GET", "ENDXFER", "GET", "ENDXFER", "DISABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}},
        {"a null block is no image", {{TWRC_XFERDONE, false}}, {0}, -1, {"GET", "ENDXFER", "PROCESSEVENT"}},
        {"cancelled", {{TWRC_CANCEL, true}}, {0}, -1, {"GET", "ENDXFER", "DISABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}},
        {"failed", {{TWRC_FAILURE, false}}, {0}, -1, {"GET", "ENDXFER", "DISABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the manager and pump keep their addresses while the session using
        // them is replaced.
        manager = CScriptedSourceManager();
        pump = CScriptedMessagePump();
        // Ends the null block row, whose source never asks to be closed.
        pump.limit = 3;
        session = std::make_unique<CTwainSession>(&manager, &pump);
        std::vector<HGLOBAL> blocks;
        for (const auto& [rc, withImage] : c.transfers) {
            blocks.push_back(withImage ? GreyPackedDib(4, 2, 0x80) : HGLOBAL());
            manager.images.emplace_back(rc, blocks.back());
        }
        manager.counts.assign(c.counts.begin(), c.counts.end());
        // One event is enough for both images of the second row.
        manager.events = {MSG_XFERREADY};
        Acquire();
        // The first six calls are the same in each row: load, OPENDSM, OPENDS, SET, ENABLEDS and
        // PROCESSEVENT. Only as many calls as the expected tail has are compared, so later ones,
        // such as further PROCESSEVENT calls after a null block, do not matter.
        const Log tail(manager.log.begin() + 6, manager.log.begin() + 6 + static_cast<long>(
                                                                               std::min(c.tail.size(), manager.log.size() - 6)));
        EXPECT_EQ(tail, c.tail);
        if (c.kept < 0) {
            EXPECT_EQ(session->GetImage(), nullptr);
        } else {
            EXPECT_EQ(session->GetImage(), blocks[static_cast<std::size_t>(c.kept)]);
        }
        // The session holds no image but the one kept.
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (blocks[i] != nullptr && static_cast<int>(i) != c.kept) {
                // The one owner left is the blocks vector, as the script gave up its reference
                // when it handed the image out.
                EXPECT_EQ(blocks[i].use_count(), 1);
            }
        }
        EXPECT_EQ(session->m_nTransferState, 0);
        session->Close();
        // Close drops the kept image too, so a caller must fetch it before closing.
        EXPECT_EQ(session->GetImage(), nullptr);
        EXPECT_FALSE(session->m_bSourceManagerOpen);
    }
}

TEST_F(TwainSessionTest, FailuresEndTheCommandWithNothingOpen)
{
    struct Case {
        const char* name;
        bool loads;
        const char* failing;
        Log log;
    };
    // Only the steps that succeeded are undone, in reverse order. A failed ENABLEDS is followed by
    // CLOSEDS without DISABLEDS, and a failed OPENDSM by unload without CLOSEDSM.
    const Case cases[] = {
        {"no manager", false, "", {"load"}},
        {"a manager that will not open", true, "OPENDSM", {"load", "OPENDSM", "unload"}},
        {"no source", true, "OPENDS", {"load", "OPENDSM", "OPENDS", "CLOSEDSM", "unload"}},
        {"no native transfer", true, "SET",
         {"load", "OPENDSM", "OPENDS", "SET", "CLOSEDS", "CLOSEDSM", "unload"}},
        {"a source that cannot be enabled", true, "ENABLEDS",
         {"load", "OPENDSM", "OPENDS", "SET", "ENABLEDS", "CLOSEDS", "CLOSEDSM", "unload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager = CScriptedSourceManager();
        manager.loads = c.loads;
        if (c.failing[0] != '\0') manager.answers[c.failing] = {TWRC_FAILURE};
        session = std::make_unique<CTwainSession>(&manager, &pump);
        session->InitIdentity(nullptr);
        EXPECT_FALSE(session->Acquire());
        // Closing after a failed Acquire must not repeat a step already undone: each closing call
        // stands at most once in the expected logs.
        session->Close();
        EXPECT_EQ(manager.log, c.log);
        EXPECT_FALSE(session->m_bSourceOpen);
        EXPECT_FALSE(session->m_bSourceManagerOpen);
    }
}

TEST_F(TwainSessionTest, DisablingFallsBackToEnableAndDisableAgain)
{
    session->InitIdentity(nullptr);
    ASSERT_TRUE(session->Acquire());
    // Drops the calls made by Acquire, leaving those of DisableSource alone.
    manager.log.clear();
    // The first attempt fails and later ones succeed, so the fallback is taken exactly once.
    manager.answers["DISABLEDS"] = {TWRC_FAILURE, TWRC_SUCCESS};
    manager.answers["ENABLEDS"] = {TWRC_SUCCESS};
    EXPECT_TRUE(session->DisableSource());
    EXPECT_EQ(manager.log, (Log{"DISABLEDS", "ENABLEDS", "DISABLEDS"}));
    EXPECT_FALSE(session->m_bSourceEnabled);
    // Not enabled: nothing to disable.
    EXPECT_FALSE(session->DisableSource());
}

TEST_F(TwainSessionTest, AProgramQuittingEndsTheLoop)
{
    // No source events are queued, so the loop can end only when the third GetMessage returns
    // FALSE.
    pump.limit = 2;
    Acquire();
    EXPECT_EQ(pump.got, 3);
    session->Close();
    EXPECT_FALSE(session->m_bSourceOpen);
    EXPECT_EQ(manager.log.back(), "unload");
}
