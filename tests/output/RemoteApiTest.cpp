// The remote-control adapters and their registry, over scripted libraries and the real ones.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "output/RemoteApi.h"
#include "output/RemoteApiRegistry.h"
#include "output/portinfo/DeviceUriHost.h"
#include "platform/LibraryFolder.h"
#include "tests/output/scripted/ScriptedRemoteControl.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/SilentPrintServer.h"

using namespace vantrelia::RemoteControl;

namespace {

// Keeps a scripted library loaded for the whole test, so the state the test
// scripts is the state the adapter's load finds (same path, same object).
struct Scripted {
    // The folder and file name are joined as they are, so SCRIPTED_LIBRARY_DIR has to bring its
    // own trailing separator. RTLD_LOCAL keeps the equal export names of the two remote-control
    // libraries apart. A failed load leaves the handle null, which SetUp asserts on.
    explicit Scripted(const char* file) { handle = ::dlopen((std::string(SCRIPTED_LIBRARY_DIR) + file).c_str(), RTLD_NOW | RTLD_LOCAL); }
    ~Scripted()
    {
        // This gives back only the test's own reference. A library that an adapter still holds
        // stays loaded until that adapter lets go too.
        if (handle) ::dlclose(handle);
    }
    template <class T>
    T* State(const char* getter) const
    {
        // The lookup uses the plain name, which works because the getters are exported as extern
        // "C". Nothing checks T against the getter, so each caller must pair them correctly.
        auto fn = reinterpret_cast<T* (*)()>(::dlsym(handle, getter));
        return fn ? fn() : nullptr;
    }
    void* handle = nullptr;
};

// The Scripted members load before SetUp and unload after TearDown, so the adapters are detached
// while the scripted libraries and their state still exist.
class RemoteApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoteApiRegistry::ResetForTest();
        // Pauses between tries are recorded instead of waited for, so tests can count them and run
        // at full speed. The callback captures this fixture and must not be called after the
        // fixture is gone.
        RemoteApiRegistry::SetSleep([this](unsigned int ms) { pauses.push_back(ms); });
        SetProgramLibraryFolder(SCRIPTED_LIBRARY_DIR);
        // These assertions come before the lookups because a fatal failure leaves SetUp here,
        // ahead of the writes through the state pointers. TearDown still runs in that case.
        ASSERT_NE(portInfo.handle, nullptr) << ::dlerror();
        ASSERT_NE(series.handle, nullptr) << ::dlerror();
        ASSERT_NE(single.handle, nullptr) << ::dlerror();
        // The states are globals inside the libraries. The assignments below put every counter and
        // scripted answer back to its default, even if a library stayed loaded since an earlier
        // test.
        port = portInfo.State<ScriptedPortInfoState>("ScriptedPortInfoStateGet");
        vt = series.State<ScriptedRemoteState>("ScriptedRemoteControlState");
        // Both libraries export this same getter name. Asking through each handle gives each
        // library's own state, so calls to one series are not counted for the other.
        nb = single.State<ScriptedRemoteState>("ScriptedRemoteControlState");
        *port = ScriptedPortInfoState();
        *vt = ScriptedRemoteState();
        *nb = ScriptedRemoteState();
    }
    void TearDown() override
    {
        // Both adapters are detached whichever one the test used. They outlive the fixture, and a
        // module left loaded would break later tests that expect GetModule() to be null.
        GetVTPROImp()->Detach();
        GetNB18Imp()->Detach();
        RemoteApiRegistry::ResetForTest();
        SetProgramLibraryFolder("");
    }
    std::string LastOpen(const Scripted& lib) const
    {
        // Only the two remote-control libraries export this function, so lib must be one of them.
        // The text is copied into the returned string at once, because the library's pointer goes
        // stale when the next Open changes the name.
        auto fn = reinterpret_cast<const char* (*)()>(::dlsym(lib.handle, "ScriptedRemoteControlLastOpen"));
        return fn();
    }

    Scripted portInfo{"libQXDriverPortInfo.so"};
    Scripted series{"libVTPRORemoteControlAPI.so"};
    Scripted single{"libNB18RemoteControlAPI.so"};
    ScriptedPortInfoState* port = nullptr;
    ScriptedRemoteState* vt = nullptr;
    ScriptedRemoteState* nb = nullptr;
    std::vector<unsigned int> pauses;
};

TEST_F(RemoteApiTest, FindApiMatchesPrefixInEitherCase)
{
    struct Case {
        const char* model;
        // A null api means that no key matches. "Corvane VT" stops one character short of the key
        // "Corvane VT-", and "Other Cutter VT-24" has the series name but not at its start.
        AbstractRemoteApi* api;
    } cases[] = {
        {"Corvane VT-24", GetVTPROImp()},     {"CORVANE vt-60 Pro", GetVTPROImp()},
        {"corvane nb-18", GetNB18Imp()},      {"Corvane NB-18 Plus", GetNB18Imp()},
        {"Corvane VT", nullptr},              {"Corvane NB-1", nullptr},
        {"Other Cutter VT-24", nullptr},      {"", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoteApiRegistry::FindApi(c.model), c.api) << c.model;
}

TEST_F(RemoteApiTest, RegisterRefusesAKeyTwiceAndFirstKeyInByteOrderWins)
{
    // The key is already taken, so the call is refused although it names a different factory.
    EXPECT_FALSE(RemoteApiRegistry::Register("Corvane VT-", &GetNB18Imp));
    // "Corvane VT-24" starts with both keys, so this shows that key order decides and not the
    // longest match. A short new key can therefore take models away from a longer, more specific
    // one.
    EXPECT_TRUE(RemoteApiRegistry::Register("Corvane V", &GetNB18Imp));
    // "Corvane V" sorts before "Corvane VT-" and matches first.
    EXPECT_EQ(RemoteApiRegistry::FindApi("Corvane VT-24"), GetNB18Imp());
}

TEST_F(RemoteApiTest, ConnectOpensByIpWhenThePortInformationGivesOne)
{
    // The default script opens the port and answers 192.0.2.7. The address then replaces the queue
    // name in the call to the series library.
    EXPECT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(std::string(port->lastPrinter), "Cutter Queue");
    // The port-information library is closed again even though the connection stays attached.
    EXPECT_EQ(port->closes, 1);
    EXPECT_EQ(LastOpen(series), "192.0.2.7");
    EXPECT_EQ(RemoteApiRegistry::GetIP(), "192.0.2.7");
    EXPECT_TRUE(RemoteApiRegistry::IsAttached());
    // A pause follows a failed try only, so success at the first try costs no waiting.
    EXPECT_TRUE(pauses.empty());
}

TEST_F(RemoteApiTest, ConnectOpensByQueueNameWhenNoIpIsGiven)
{
    // GetIPAddress now returns 0 without touching the buffer. The port still opens, so the connect
    // goes on with the queue name and GetIP stays empty.
    port->ipResult = 0;
    EXPECT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(LastOpen(series), "Cutter Queue");
    EXPECT_EQ(RemoteApiRegistry::GetIP(), "");
}

TEST_F(RemoteApiTest, SeriesLibraryIsNotLoadedWithoutAnOpenPort)
{
    port->openResult = 0;
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    // No factory call and no module together show that the connect stopped before the series
    // library was loaded, not merely before it was opened.
    EXPECT_EQ(vt->factoryCalls, 0);
    EXPECT_EQ(GetVTPROImp()->GetModule(), nullptr);
}

TEST_F(RemoteApiTest, SeriesLibraryIsNotLoadedWithoutThePortInformationLibrary)
{
    // The fixture's own handles keep the scripted libraries in memory, yet the connect fails,
    // because the adapter looks for the file in the program's library folder.
    SetProgramLibraryFolder("/nonexistent-vantrelia-folder");
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(GetVTPROImp()->GetModule(), nullptr);
}

TEST_F(RemoteApiTest, SingleModelOpensByQueueNameWithoutPortInformation)
{
    // A closed port would stop a VT connect. Here it makes no difference, and the zero count of
    // opens shows that the port-information library was not even asked.
    port->openResult = 0;
    EXPECT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane NB-18", "NB Queue"));
    EXPECT_EQ(LastOpen(single), "NB Queue");
    EXPECT_EQ(port->opens, 0);
}

TEST_F(RemoteApiTest, AnUnterminatedIpIsCutAtTheBufferEnd)
{
    // The script fills all 256 bytes with 'A' and no terminator. The last byte has to become the
    // NUL, which leaves 255 characters. The try count of 0 also shows that one attempt is still
    // made without any retries.
    port->unterminated = true;
    EXPECT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(0, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(RemoteApiRegistry::GetIP(), std::string(255, 'A'));
}

TEST_F(RemoteApiTest, NeverAnsweringCutterCostsFourOpensAndFourPauses)
{
    // With -1 each Open fails. The first argument counts the retries after the first attempt, so 3
    // gives 1 + 3 = 4 opens. A pause follows each failure, the last one included.
    vt->openFailures = -1;
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(vt->opens, 4);
    // The parentheses matter: this is four elements of 50, while braces would make a list of the
    // two numbers 4 and 50.
    EXPECT_EQ(pauses, std::vector<unsigned int>(4, 50));
    EXPECT_FALSE(RemoteApiRegistry::IsAttached());
}

TEST_F(RemoteApiTest, RetriesOpenAndCheckUntilTheyPass)
{
    // Opens one and two fail and the third passes, which costs two pauses. Checks one to three
    // fail and the fourth passes, which costs three more, five in all. Each stage has its own
    // allowance of 1 + 3 tries; a shared one would run out here.
    vt->openFailures = 2;
    vt->checkFailures = 3;
    EXPECT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(vt->opens, 3);
    EXPECT_EQ(vt->checks, 4);
    EXPECT_EQ(pauses.size(), 5u);
    // openFailures has counted down to 0 by now, so opening adds no pause. The four pauses come
    // from the four failed checks.
    vt->checkFailures = -1;
    pauses.clear();
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_EQ(pauses.size(), 4u);
}

TEST_F(RemoteApiTest, NegativeTriesAndUnknownModelFailWithoutLoading)
{
    // Zero is the smallest useful number of tries. A negative number is refused before any library
    // is touched, just like a model without a matching key.
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(-1, "Corvane VT-24", "Cutter Queue"));
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "Other Cutter", "Cutter Queue"));
    EXPECT_FALSE(RemoteApiRegistry::ConnectRemoteMachine(3, "", "Cutter Queue"));
    EXPECT_EQ(GetVTPROImp()->GetModule(), nullptr);
    EXPECT_EQ(port->opens, 0);
    EXPECT_EQ(vt->opens, 0);
}

TEST_F(RemoteApiTest, SecondConnectLoadsNothingAgainAndReleaseDetaches)
{
    ASSERT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane NB-18", "NB Queue"));
    // The module pointer is kept to compare it after the second connect. Together with the single
    // factory call it shows that the attached library is reused.
    void* module = GetNB18Imp()->GetModule();
    ASSERT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane NB-18", "NB Queue"));
    EXPECT_EQ(GetNB18Imp()->GetModule(), module);
    EXPECT_EQ(nb->factoryCalls, 1);
    // Releasing closes the connection once, then drops both the interface and the module. The
    // model name is kept, so it can still be read afterwards.
    RemoteApiRegistry::ReleaseCurrent();
    EXPECT_EQ(nb->closes, 1);
    EXPECT_FALSE(RemoteApiRegistry::IsAttached());
    EXPECT_EQ(GetNB18Imp()->GetModule(), nullptr);
    EXPECT_EQ(GetNB18Imp()->GetInterface(), nullptr);
    EXPECT_EQ(RemoteApiRegistry::GetModel(), "Corvane NB-18");
    // A second release has nothing attached to close.
    RemoteApiRegistry::ReleaseCurrent();
    EXPECT_EQ(nb->closes, 1);
    ASSERT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane NB-18", "NB Queue"));
    // The count goes on from 1 to 2 because the fixture's handle kept the library and its counters
    // in memory through the release. The second call shows that the adapter fetched a new
    // interface.
    EXPECT_EQ(nb->factoryCalls, 2);
}

TEST_F(RemoteApiTest, EveryAdapterSlotReachesItsLibrarySlot)
{
    ASSERT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    AbstractRemoteApi* api = GetVTPROImp();
    // The scripted library answers each slot with its own number, so an adapter method wired to
    // the wrong slot shows up as a wrong value.
    EXPECT_EQ(api->GetAPIVersion(), "slot 0");
    EXPECT_EQ(api->GetDeviceID(), "slot 4");
    EXPECT_EQ(api->GetFirmwareVersion(), "slot 5");
    int bounds[4] = {};
    EXPECT_TRUE(api->GetWorkBounds(bounds));
    // The library fills the bounds with 600 + index, so the last entry is 603. Checking that one
    // shows that all four places were passed through.
    EXPECT_EQ(bounds[3], 603);
    int w = 0, h = 0;
    EXPECT_TRUE(api->GetWorkSize(&w, &h));
    EXPECT_EQ(w, 700);
    EXPECT_EQ(h, 701);
    // Each row pairs an adapter method with 1000 plus its slot number. The crop mark row, 1028,
    // comes from the default in the scripted state, so it holds only while the test leaves
    // cropmarkType alone.
    const std::pair<int (AbstractRemoteApi::*)(), int> slots[] = {
        {&AbstractRemoteApi::GetStatus, 1008},
        {&AbstractRemoteApi::GetPenForce, 1010},
        {&AbstractRemoteApi::GetMoveSpeed, 1011},
        {&AbstractRemoteApi::GetJumpSpeed, 1012},
        {&AbstractRemoteApi::GetCutterOffset, 1013},
        {&AbstractRemoteApi::GetCutQuality, 1014},
        {&AbstractRemoteApi::GetCurrentPenForce, 1015},
        {&AbstractRemoteApi::GetCurrentMoveSpeed, 1016},
        {&AbstractRemoteApi::GetCurrentJumpSpeed, 1017},
        {&AbstractRemoteApi::GetCurrentCutterOffset, 1018},
        {&AbstractRemoteApi::GetCurrentCutQuality, 1019},
        {&AbstractRemoteApi::GetCropmarkType, 1028},
        {&AbstractRemoteApi::GetEnablePerforation, 1020},
        {&AbstractRemoteApi::GetPerforationHalfLength, 1021},
        {&AbstractRemoteApi::GetPerforationHalfForce, 1022},
        {&AbstractRemoteApi::GetPerforationDeepLength, 1023},
        {&AbstractRemoteApi::GetCurrentEnablePerforation, 1024},
        {&AbstractRemoteApi::GetCurrentPerforationHalfLength, 1025},
        {&AbstractRemoteApi::GetCurrentPerforationHalfForce, 1026},
        {&AbstractRemoteApi::GetCurrentPerforationDeepLength, 1027},
    };
    // Calling through a member pointer still dispatches virtually, so each row reaches the
    // concrete adapter.
    for (const auto& [slot, value] : slots) EXPECT_EQ((api->*slot)(), value);
    EXPECT_TRUE(api->Close());
    EXPECT_EQ(vt->closes, 1);
    // The library now returns null for both texts. The adapter has to turn that into an empty
    // string itself, since building a std::string from a null pointer is undefined behaviour.
    vt->nullTexts = true;
    EXPECT_EQ(api->GetDeviceID(), "");
    EXPECT_EQ(api->GetFirmwareVersion(), "");
}

TEST_F(RemoteApiTest, DetachedAdapterAnswersFailureValues)
{
    AbstractRemoteApi* api = GetNB18Imp();
    ASSERT_EQ(api->GetInterface(), nullptr);
    // Attach needs a module from an earlier Load, so on its own it fails.
    EXPECT_FALSE(api->Attach());
    EXPECT_FALSE(api->CheckConnection());
    EXPECT_FALSE(api->Open("x"));
    EXPECT_FALSE(api->Close());
    EXPECT_EQ(api->GetAPIVersion(), "");
    EXPECT_EQ(api->GetDeviceID(), "");
    int bounds[4] = {};
    EXPECT_FALSE(api->GetWorkBounds(bounds));
    int w = 0, h = 0;
    EXPECT_FALSE(api->GetWorkSize(&w, &h));
    // Integer queries answer -1 when nothing is attached, which keeps a failure apart from 0, a
    // value a machine can report, such as for its crop mark type.
    EXPECT_EQ(api->GetStatus(), -1);
    EXPECT_EQ(api->GetCurrentPerforationDeepLength(), -1);
    EXPECT_FALSE(RemoteApiRegistry::IsMachineCropMarkToolMode());
}

TEST_F(RemoteApiTest, CropMarkToolModeFollowsTheMachine)
{
    vt->cropmarkType = 1;
    ASSERT_TRUE(RemoteApiRegistry::ConnectRemoteMachine(3, "Corvane VT-24", "Cutter Queue"));
    EXPECT_TRUE(RemoteApiRegistry::IsMachineCropMarkToolMode());
    // The type is changed without a new connect, and the next query already sees it. The answer is
    // read from the machine each time and not remembered from connecting.
    vt->cropmarkType = 0;
    EXPECT_FALSE(RemoteApiRegistry::IsMachineCropMarkToolMode());
}

// The installed libraries: our port-information library over a private CUPS
// scheduler and both remote-control libraries, side by side in one process.
class RealRemoteLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler is obtained first because the queues these tests add live there. If it has
        // not started, the assertion ends SetUp with its error text.
        CupsFixture& cups = CupsFixture::Get();
        ASSERT_TRUE(cups.Started()) << cups.Error();
        RemoteApiRegistry::ResetForTest();
        SetProgramLibraryFolder(PROGRAM_LIBRARY_DIR);
        // This handle lets the tests call the library's exports directly, apart from the
        // references the adapters take for themselves.
        library = ::dlopen((std::string(PROGRAM_LIBRARY_DIR) + kPortInfoLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
    }
    void TearDown() override
    {
        GetVTPROImp()->Detach();
        GetNB18Imp()->Detach();
        // The handle is null when SetUp stopped early or when a test has already closed the
        // library itself.
        if (library) ::dlclose(library);
        SetProgramLibraryFolder("");
        RemoteApiRegistry::ResetForTest();
    }
    // "Open" then "GetIPAddress" of the port-information library.
    bool PortAddress(const std::string& queue, int& opened, std::string& ip) const
    {
        auto open = reinterpret_cast<int (*)(const char*, int)>(::dlsym(library, "Open"));
        auto get = reinterpret_cast<int (*)(char*)>(::dlsym(library, "GetIPAddress"));
        auto close = reinterpret_cast<void (*)()>(::dlsym(library, "Close"));
        // A missing export returns false and leaves both outputs as the caller set them.
        if (!open || !get || !close) return false;
        char buffer[256] = {};
        opened = open(queue.c_str(), 0);
        // The address is asked for even when Open answered 0, and Close follows in either case.
        // The tests rely on this to see that an unopened port gives no address.
        const int got = get(buffer);
        close();
        ip = got ? buffer : "";
        return got != 0;
    }
    void* library = nullptr;
};

TEST_F(RealRemoteLibrariesTest, PortInformationGivesTheHostOfNetworkQueues)
{
    CupsFixture& cups = CupsFixture::Get();
    struct Case {
        const char* queue;
        const char* uri;
        // An open port and a known address are separate results. The file queue opens like the
        // others but has no host to give.
        const char* ip;  // null: no address
    } cases[] = {
        // The private scheduler has the backends cups-daemon installs;
        // socket, lpd and usb are covered by DeviceUriHostTest below.
        {"PortIpp", "ipp://cutter.example/ipp/print", "cutter.example"},
        {"PortIpps", "ipps://192.0.2.11/ipp/print", "192.0.2.11"},
        {"PortHttp", "http://192.0.2.13:631/printers/x", "192.0.2.13"},
        {"PortFile", "file:/dev/null", nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(cups.AddQueue(c.queue, "", "", {}, c.uri)) << c.uri << cups.Error();
        // The start value is the opposite of the expected 1, so an output that was never written
        // cannot pass.
        int opened = 0;
        std::string ip;
        EXPECT_EQ(PortAddress(c.queue, opened, ip), c.ip != nullptr) << c.uri;
        EXPECT_EQ(opened, 1) << c.uri;
        EXPECT_EQ(ip, c.ip ? c.ip : "") << c.uri;
        cups.RemoveQueue(c.queue);
    }
    // Here the start value is 1 because 0 is expected.
    int opened = 1;
    std::string ip;
    EXPECT_FALSE(PortAddress("NoSuchQueue", opened, ip));
    EXPECT_EQ(opened, 0);
}

TEST_F(RealRemoteLibrariesTest, PortInformationGivesUpOnAServerThatDoesNotAnswer)
{
    // libcups alone would wait minutes for the queue; the library gives up
    // within seconds and the adapter goes on by the port name.
    SilentPrintServer server(SilentPrintServer::kUnixSocket);
    ASSERT_TRUE(server.Listening());
    int opened = 1;
    std::string ip;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PortAddress("Cutter Queue", opened, ip));
    // The bound is generous and only tells giving up within seconds from waiting for minutes. The
    // steady clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(opened, 0);
    // At least one accepted call shows that the library really reached the silent server and did
    // not fail for some other reason.
    EXPECT_GT(server.Accepted(), 0);
}

TEST_F(RealRemoteLibrariesTest, ThePortInformationOfTheProgramsNextLookUpDoesNotAskTheSilentServerAgain)
{
    // The program loads the library for each look-up and lets it go again;
    // what the library learnt of the server outlasts that.
    ::dlclose(library);
    // Cleared so that TearDown does not close the same handle a second time.
    library = nullptr;
    SilentPrintServer server(SilentPrintServer::kUnixSocket);
    ASSERT_TRUE(server.Listening());
    std::string ip;
    // The load fails because the port cannot be opened, but the attempt contacts the server. The
    // same load below must leave the count of accepted calls unchanged.
    EXPECT_FALSE(GetVTPROImp()->Load("Cutter Queue", &ip));
    const int calls = server.Accepted();
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(GetVTPROImp()->Load("Cutter Queue", &ip));
    EXPECT_EQ(server.Accepted(), calls);
}

TEST_F(RealRemoteLibrariesTest, ARemoteLibraryGivesUpOnAServerThatDoesNotAnswer)
{
    // Opening a USB cutter by its queue asks the spooler for the queue's port.
    std::string ip;
    ASSERT_TRUE(GetNB18Imp()->Load("NB Queue", &ip));
    // Loading and attaching are finished before the silent server starts, so the calls it counts
    // below belong to Open alone.
    ASSERT_TRUE(GetNB18Imp()->Attach());
    SilentPrintServer server(SilentPrintServer::kUnixSocket);
    ASSERT_TRUE(server.Listening());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(GetNB18Imp()->Open("NB Queue"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // One call found the server silent; the other questions of the open
    // and the next open do not call it again.
    EXPECT_EQ(server.Accepted(), 1);
    EXPECT_FALSE(GetNB18Imp()->Open("NB Queue"));
    EXPECT_EQ(server.Accepted(), 1);
}

TEST_F(RealRemoteLibrariesTest, BothLibrariesLoadSideBySide)
{
    CupsFixture& cups = CupsFixture::Get();
    // The VT adapter needs a queue that the port-information library can open. The NB-18 adapter
    // loads without one, so its queue name is not added here.
    ASSERT_TRUE(cups.AddQueue("SideBySide", "", "", {}, "ipp://192.0.2.20/ipp/print")) << cups.Error();
    std::string ip;
    ASSERT_TRUE(GetVTPROImp()->Load("SideBySide", &ip));
    EXPECT_EQ(ip, "192.0.2.20");
    ASSERT_TRUE(GetNB18Imp()->Load("NB Queue", &ip));
    ASSERT_TRUE(GetVTPROImp()->Attach());
    ASSERT_TRUE(GetNB18Imp()->Attach());
    // Different modules and interfaces show that neither adapter picked up the other's library,
    // although both live in one process.
    EXPECT_NE(GetVTPROImp()->GetModule(), GetNB18Imp()->GetModule());
    EXPECT_NE(GetVTPROImp()->GetInterface(), GetNB18Imp()->GetInterface());
    EXPECT_FALSE(GetVTPROImp()->GetAPIVersion().empty());
    EXPECT_FALSE(GetNB18Imp()->GetAPIVersion().empty());
    // Nothing answers at these addresses: both report a failure, neither crashes.
    EXPECT_FALSE(GetNB18Imp()->CheckConnection());
    cups.RemoveQueue("SideBySide");
}

TEST(DeviceUriHostTest, NetworkSchemesGiveTheirHost)
{
    // The result is the bare host: the port and the user part are dropped. The usb and dnssd rows
    // also have text where a host would stand, but it names a maker or a service and not a network
    // host, so they give an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"socket://192.0.2.10:9100", "192.0.2.10"},
        {"lpd://192.0.2.12/queue", "192.0.2.12"},
        {"ipp://cutter.example/ipp/print", "cutter.example"},
        {"https://192.0.2.14/ipp", "192.0.2.14"},
        {"socket://user@192.0.2.15", "192.0.2.15"},
        {"usb://Corvane/VT-24?serial=1", ""},
        {"file:/tmp/out.plt", ""},
        {"file:///tmp/out.plt", ""},
        {"dnssd://Cutter._ipp._tcp.local./", ""},
        {"not a uri", ""},
        {"", ""},
    };
    for (const auto& [uri, host] : cases) EXPECT_EQ(DeviceUriHost(uri), host) << uri;
}

}  // namespace
