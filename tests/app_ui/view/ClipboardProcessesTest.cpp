// The desktop's clipboard between two processes of the program, on a
// private X server: what one copies, the other pastes.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "tests/support/XvfbServer.h"

namespace {

// Starts two copies of a peer program on one private X server and checks that what one puts on the
// clipboard can be read or pasted by the other. Each peer is driven over its standard streams: a
// test writes one command line and blocks until one answer line is back, so a copy has been
// answered before the other side is asked for it. Text and binary data travel as hex, which keeps
// them on a single line. The X server is shared by the whole suite, while each test gets a fresh
// pair of processes. The constant bounds a single wait, in milliseconds.
constexpr int kAnswerTimeoutMs = 20000;

// Lower-case digits matter, since the result is compared as a string with the peer's answers. The
// loop variable is unsigned so that a byte of 0x80 or more still gives an index of 0 to 15. A
// carriage return, 0x0d, becomes "0d".
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

QByteArray Unhex(const std::string& hex) { return QByteArray::fromHex(QByteArray::fromStdString(hex)); }

// One process of the program's clipboard commands on the private display.
class Peer {
public:
    explicit Peer(const std::string& display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The peer inherits the environment of the tests, so the display and platform are
        // overridden and the session's Wayland and X authority variables dropped. Otherwise it
        // could land on the desktop the tests are run from.
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("XAUTHORITY"));
        m_process.setProcessEnvironment(env);
        // Errors go straight to the test's own error stream, so they cannot mix with the answers
        // read from standard output.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(CLIPBOARD_PEER), {});
        // The first line has to be "ready", and it is read here so that the first Ask doesn't take
        // it for its answer. A constructor cannot use ASSERT, so the outcome is kept for SetUp to
        // check.
        m_started = m_process.waitForStarted(kAnswerTimeoutMs) && ReadLine() == "ready";
    }
    // A peer that doesn't obey "quit" within five seconds is killed, and the second wait lets it
    // end before the QProcess is destroyed.
    ~Peer()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Started() const { return m_started; }
    std::string Ask(const std::string& line)
    {
        m_process.write((line + "\n").c_str());
        return ReadLine();
    }

private:
    // Output may arrive in pieces, so the loop goes on until a whole line is buffered, and each
    // piece starts the wait anew. If nothing comes or the peer has ended, the word "timeout" is
    // returned and fails the caller's comparison.
    std::string ReadLine()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kAnswerTimeoutMs)) return "timeout";
        }
        std::string line = m_process.readLine().toStdString();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return line;
    }

    QProcess m_process;
    bool m_started = false;
};

// The page as the peer lists it: one entry per object.
std::vector<std::string> Entries(const std::string& page)
{
    // An answer such as "page 2 a b" gives {a, b}. The count is skipped unchecked, and an answer
    // of "timeout" gives an empty list.
    std::istringstream in(page);
    std::string word;
    std::vector<std::string> out;
    in >> word >> word;  // "page", count
    while (in >> word) out.push_back(word);
    return out;
}

class ClipboardProcessesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new CXvfbServer; }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Started()) << s_server->Error();
        first = std::make_unique<Peer>(s_server->Display());
        second = std::make_unique<Peer>(s_server->Display());
        ASSERT_TRUE(first->Started());
        ASSERT_TRUE(second->Started());
    }
    void TearDown() override
    {
        // This runs after a failed SetUp as well, when either pointer may still be null; reset
        // accepts that.
        first.reset();
        second.reset();
    }

    static CXvfbServer* s_server;
    std::unique_ptr<Peer> first;
    std::unique_ptr<Peer> second;
};

CXvfbServer* ClipboardProcessesTest::s_server = nullptr;

TEST_F(ClipboardProcessesTest, ObjectsCopiedInOneProcessPasteInTheOther)
{
    ASSERT_EQ(first->Ask("boxes"), "ok");
    ASSERT_EQ(first->Ask("copy"), "ok");
    const std::string formats = second->Ask("formats");
    EXPECT_NE(formats.find("application/x-vantrelia-object"), std::string::npos) << formats;
    EXPECT_NE(formats.find("image/x-wmf"), std::string::npos) << formats;

    EXPECT_EQ(second->Ask("paste"), "pasted 3");
    const std::vector<std::string> pasted = Entries(second->Ask("page"));
    const std::vector<std::string> original = Entries(first->Ask("page"));
    ASSERT_EQ(pasted.size(), 3u);
    ASSERT_EQ(original.size(), 3u);
    // The same objects, 5 mm further right and down.
    const std::vector<std::string> expected = {"CDrawCurve,55000,55000,65000,65000,0",
                                               "CDrawRect,35000,15000,45000,30000,0",
                                               "CDrawRect,15000,15000,25000,25000,0"};
    // Each entry is searched for rather than compared by position, so the stacking order is left
    // open. The size check above makes pasted[0] valid in the message.
    for (const std::string& e : expected)
        EXPECT_NE(std::find(pasted.begin(), pasted.end(), e), pasted.end()) << e << " in " << pasted[0];
}

TEST_F(ClipboardProcessesTest, APastedGroupWithAnEmptyMemberLeavesNoDanglingMember)
{
    ASSERT_EQ(first->Ask("group-with-empty"), "ok");
    ASSERT_EQ(first->Ask("copy"), "ok");
    EXPECT_EQ(second->Ask("paste"), "pasted 3") << "the boxes and their frame; the empty member is dropped";
    const std::string page = second->Ask("page");
    const std::vector<std::string> pasted = Entries(page);
    ASSERT_EQ(pasted.size(), 3u) << page;
    int frames = 0;
    for (const std::string& e : pasted) {
        if (e.rfind("CDrawGroup", 0) != 0) continue;
        ++frames;
        EXPECT_NE(e.find("dangling=0"), std::string::npos) << e;
    }
    // Without this count, a paste that lost the group altogether would pass, as the loop would
    // have checked nothing.
    EXPECT_EQ(frames, 1) << page;
}

TEST_F(ClipboardProcessesTest, ACopiedTextTravelsAsPlainTextWithItsLines)
{
    ASSERT_EQ(first->Ask("text " + Hex("Line one\rLine two")), "ok");
    ASSERT_EQ(first->Ask("copy"), "ok");
    // Inside a text object lines are parted by a carriage return; the plain text on the clipboard
    // has a line feed instead, and pasting turns it back.
    EXPECT_EQ(second->Ask("get text/plain"), "data " + Hex("Line one\nLine two"));

    // Pasted into a text being edited, the lines come back as lines.
    ASSERT_EQ(second->Ask("edit-text " + Hex("Start:")), "ok");
    EXPECT_EQ(second->Ask("paste"), "pasted 1");
    EXPECT_EQ(second->Ask("text-of"), "text " + Hex("Start:Line one\rLine two"));
}

TEST_F(ClipboardProcessesTest, ACopiedPictureIsOfferedAsABitmapFileAndAPng)
{
    ASSERT_EQ(first->Ask("picture 48 24"), "ok");
    ASSERT_EQ(first->Ask("copy"), "ok");
    const std::string bmp = second->Ask("get image/bmp");
    ASSERT_EQ(bmp.rfind("data 424d", 0), 0u) << bmp.substr(0, 40);  // "BM"
    QImage fromBmp;
    // The five characters cut off are "data " in front of the hex.
    ASSERT_TRUE(fromBmp.loadFromData(Unhex(bmp.substr(5)), "BMP"));
    const std::string png = second->Ask("get image/png");
    ASSERT_EQ(png.rfind("data 89504e47", 0), 0u) << png.substr(0, 40);
    QImage fromPng;
    ASSERT_TRUE(fromPng.loadFromData(Unhex(png.substr(5)), "PNG"));
    for (const QImage& image : {fromBmp, fromPng}) {
        EXPECT_EQ(image.size(), QSize(48, 24));
        // The two points lie near opposite corners and differ in colour, so a picture turned
        // upside down and left to right, or one with red and blue exchanged, fails.
        EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(40, 20), qRgb(0, 0, 255));
    }
}

TEST_F(ClipboardProcessesTest, APngOfferedByAnotherProgramPastesAsAPicture)
{
    ASSERT_EQ(second->Ask("offer-png 40 20"), "ok");
    EXPECT_EQ(first->Ask("paste"), "pasted 1");
    const std::vector<std::string> page = Entries(first->Ask("page"));
    ASSERT_EQ(page.size(), 1u);
    // Only the class and the first two coordinates are compared; the size given to the picture is
    // left open.
    EXPECT_EQ(page[0].rfind("CDrawPicture,10000,10000,", 0), 0u) << page[0];
}

}  // namespace
