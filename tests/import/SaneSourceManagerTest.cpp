// The SANE adapter: frames into packed bitmaps, and scans through SANE's test backend.
#include <cstring>
#include <string>
#include <vector>

#include <sane/sane.h>

#include <gtest/gtest.h>

#include "import/Dib.h"
#include "import/SaneSourceManager.h"
#include "import/TwainSession.h"
#include "platform/DibFormat.h"
#include "tests/import/ScriptedTwain.h"
#include "tests/support/SaneFixture.h"

namespace {

// Builds a frame whose line length follows from its format. One-bit lines round up to whole bytes
// (3 pixels take 1 byte), and 16-bit RGB takes 6 bytes a pixel. The single-band formats count one
// sample a pixel, as grey does. The data's size is not checked against the line count, which lets
// tests build frames that are too short.
tagSaneFrame Frame(int format, int depth, int width, int lines, std::vector<BYTE> data)
{
    tagSaneFrame f;
    f.format = format;
    f.depth = depth;
    f.pixelsPerLine = width;
    f.lines = lines;
    const int samples = format == SANE_FRAME_RGB ? 3 : 1;
    f.bytesPerLine = depth == 1 ? (width + 7) / 8 : width * samples * depth / 8;
    f.data = std::move(data);
    return f;
}

// The picture's colour at (x, y), y from the top; 1-bit pictures through
// an 8-bit copy, which keeps their colours.
COLORREF PixelAt(const CDib& dib, int x, int y)
{
    if (dib.GetBitCount() != 1) return dib.GetPixelColor(x, y);
    CDib copy;
    // The failure value has bits above the 24 that RGB() fills, so it equals no expected colour
    // and a failed conversion fails the comparison. It also differs from the -1 used below for
    // "not one colour".
    if (!copy.Copy(dib) || !copy.ConvertDepth(8)) return static_cast<COLORREF>(-2);
    return copy.GetPixelColor(x, y);
}

// Scripted windows: the selection answers an index; the source's window
// is recorded and answered by the test.
struct ScriptedUi : ISaneSourceUi {
    int SelectDevice(const std::vector<tagSaneDevice>& list, int current) override
    {
        devices = list;
        shownCurrent = current;
        return choose;
    }
    // Only records what it was given and returns; no scan starts here. ButtonPump later uses the
    // recorded manager to press a button from within the message loop.
    void ShowSource(CSaneSourceManager& m, const std::string& device, const tagSaneScanChoice& c) override
    {
        manager = &m;
        shownDevice = device;
        choice = c;
        ++shown;
    }
    void HideSource() override { ++hidden; }

    int choose = -1;
    std::vector<tagSaneDevice> devices;
    // Starts at a value that is no list index, so a 0 found later proves that SelectDevice was
    // called.
    int shownCurrent = -2;
    CSaneSourceManager* manager = nullptr;
    std::string shownDevice;
    tagSaneScanChoice choice;
    int shown = 0;
    int hidden = 0;
};

// The program's events: the first one presses a button of the source's window.
struct ButtonPump : IMessagePump {
    BOOL GetMessage(TW_MSG&) override
    {
        // Ends the loop at the 21st call, so a session that fails to close makes the test fail
        // instead of hang.
        if (++count > 20) return FALSE;
        if (count == 1 && ui.manager != nullptr) {
            if (scan) {
                // Works on a copy, leaving the recorded choice as it was offered. An empty mode or
                // a resolution of 0 keeps the offered value.
                tagSaneScanChoice c = ui.choice;
                if (!mode.empty()) c.mode = mode;
                if (resolution != 0) c.resolution = resolution;
                ui.manager->OnScan(c);
            } else {
                ui.manager->OnCloseRequest();
            }
        }
        return TRUE;
    }
    explicit ButtonPump(ScriptedUi& u) : ui(u) {}
    ScriptedUi& ui;
    bool scan = true;
    std::string mode;
    int resolution = 0;
    int count = 0;
};

}  // namespace

TEST(SaneFrames, FramesBecomePackedBitmaps)
{
    struct Case {
        const char* name;
        std::vector<tagSaneFrame> frames;
        int bits;
        std::vector<COLORREF> topRow;
    };
    // In the 1-bit case 0xA0 is 1010 0000, so its three pixels are black, white, black. The 16-bit
    // samples are given low byte first: 0x34, 0x12 becomes 0x12. 0xFF, 0xAB must give 0xAB, so the
    // low byte is dropped and not rounded up. For three passes each pixel takes one sample from
    // every frame: 1, 3 and 5 make the first.
    const Case cases[] = {
        {"grey 8 bits", {Frame(SANE_FRAME_GRAY, 8, 3, 2, {0, 128, 255, 1, 2, 3})}, 8,
         {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)}},
        {"grey 1 bit: SANE's 1 is black", {Frame(SANE_FRAME_GRAY, 1, 3, 1, {0xA0})}, 1,
         {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}},
        {"grey 16 bits reduced to 8", {Frame(SANE_FRAME_GRAY, 16, 2, 1, {0x34, 0x12, 0xFF, 0xAB})}, 8,
         {RGB(0x12, 0x12, 0x12), RGB(0xAB, 0xAB, 0xAB)}},
        {"RGB 8 bits", {Frame(SANE_FRAME_RGB, 8, 2, 1, {10, 20, 30, 40, 50, 60})}, 24, {RGB(10, 20, 30), RGB(40, 50, 60)}},
        {"RGB 16 bits", {Frame(SANE_FRAME_RGB, 16, 1, 1, {0, 10, 0, 20, 0, 30})}, 24, {RGB(10, 20, 30)}},
        {"three passes", {Frame(SANE_FRAME_RED, 8, 2, 1, {1, 2}), Frame(SANE_FRAME_GREEN, 8, 2, 1, {3, 4}),
                          Frame(SANE_FRAME_BLUE, 8, 2, 1, {5, 6})}, 24, {RGB(1, 3, 5), RGB(2, 4, 6)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HGLOBAL block = BuildPackedDibFromFrames(c.frames);
        // Stops the test before the block is dereferenced below.
        ASSERT_NE(block, nullptr);
        CDib dib;
        ASSERT_TRUE(dib.CreateFromPackedDib(block->data(), block->size()));
        EXPECT_EQ(dib.GetBitCount(), c.bits);
        EXPECT_EQ(dib.GetWidth(), c.frames.front().pixelsPerLine);
        EXPECT_EQ(dib.GetHeight(), c.frames.front().lines);
        for (std::size_t x = 0; x < c.topRow.size(); ++x) EXPECT_EQ(PixelAt(dib, static_cast<int>(x), 0), c.topRow[x]) << x;
    }
    // The first line is the top row (bitmaps keep the bottom row first).
    const HGLOBAL block = BuildPackedDibFromFrames({Frame(SANE_FRAME_GRAY, 8, 1, 2, {7, 9})});
    CDib dib;
    ASSERT_TRUE(dib.CreateFromPackedDib(block->data(), block->size()));
    // The second line given, 9, must be found at y = 1, below the 7.
    EXPECT_EQ(PixelAt(dib, 0, 1), RGB(9, 9, 9));
}

TEST(SaneFrames, FramesThatDoNotAddUpGiveNoImage)
{
    struct Case {
        const char* name;
        std::vector<tagSaneFrame> frames;
    };
    tagSaneFrame wideLine = Frame(SANE_FRAME_GRAY, 8, 4, 1, {1, 2, 3, 4});
    // The four data bytes still cover one line of 2, so only the check of pixels against line
    // length can refuse this frame.
    wideLine.bytesPerLine = 2;
    // Each case breaks one rule. The short frame has 4 of its 12 bytes. The huge one needs 3 *
    // 2^40 bytes, a product that would wrap to 0 in 32 bits and then seem to match its empty data.
    const Case cases[] = {
        {"none", {}},
        {"fewer bytes than the lines", {Frame(SANE_FRAME_GRAY, 8, 4, 3, {1, 2, 3, 4})}},
        {"pixels beyond the line", {wideLine}},
        {"an unknown depth", {Frame(SANE_FRAME_GRAY, 4, 2, 1, {1})}},
        {"a band missing", {Frame(SANE_FRAME_RED, 8, 1, 1, {1}), Frame(SANE_FRAME_GREEN, 8, 1, 1, {1})}},
        {"bands of two sizes", {Frame(SANE_FRAME_RED, 8, 1, 1, {1}), Frame(SANE_FRAME_GREEN, 8, 2, 1, {1, 2}),
                                Frame(SANE_FRAME_BLUE, 8, 1, 1, {1})}},
        {"a huge picture", {Frame(SANE_FRAME_RGB, 8, 1 << 20, 1 << 20, {})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildPackedDibFromFrames(c.frames), nullptr);
    }
}

TEST(SaneTestBackend, SelectSourceRemembersTheChosenDevice)
{
    CSaneTestConfig config;
    ScriptedUi ui;
    ui.choose = 1;
    // The manager outlives both sessions below, so the device chosen in the first is still known
    // to it in the second.
    CSaneSourceManager manager(&ui, config.Path("default-device"));
    CScriptedMessagePump pump;
    {
        CTwainSession session(&manager, &pump);
        session.InitIdentity(nullptr);
        ASSERT_TRUE(session.OpenSourceManager());
        session.SelectSource();
        EXPECT_TRUE(session.CloseSourceManager());
    }
    // Must hold before the list is indexed.
    ASSERT_EQ(ui.devices.size(), 2u);
    EXPECT_EQ(ui.devices[0].name, "test:0");
    EXPECT_EQ(ui.shownCurrent, 0);
    EXPECT_EQ(manager.GetDefaultDevice(), "test:1");

    // Acquire opens the remembered device.
    ButtonPump buttons(ui);
    // Makes the first message press the window's close button instead of its scan button.
    buttons.scan = false;
    CTwainSession session(&manager, &buttons);
    session.InitIdentity(nullptr);
    ASSERT_TRUE(session.Acquire());
    EXPECT_EQ(ui.shownDevice, "test:1");
    session.MessageLoop();
    // Cancel in the source's window closes everything.
    EXPECT_FALSE(session.m_bSourceOpen);
    EXPECT_FALSE(session.m_bSourceManagerOpen);
    // Closing without a scan leaves the session with no picture.
    EXPECT_EQ(session.GetImage(), nullptr);
    EXPECT_EQ(ui.hidden, 1);
}

TEST(SaneTestBackend, ScansBecomePictures)
{
    struct Case {
        const char* name;
        std::string conf;
        std::string mode;
        int bits;
        COLORREF corner;  // -1: not one colour
    };
    // The conf text sets up the backend and the mode is what the button asks for; an empty mode
    // accepts the offered one. The 16-bit case expects 8 bits, as the frames are reduced on the
    // way into the bitmap.
    const Case cases[] = {
        {"solid black grey", "", "", 8, RGB(0, 0, 0)},
        {"colour pattern", "test-picture \"Color pattern\"\n", "Color", 24, static_cast<COLORREF>(-1)},
        {"three-pass colour", "test-picture \"Color pattern\"\nthree-pass true\n", "Color", 24, static_cast<COLORREF>(-1)},
        {"line art", "depth 1\n", "Gray", 1, RGB(0, 0, 0)},
        {"16-bit grey", "depth 16\ntest-picture \"Solid white\"\n", "Gray", 8, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaneTestConfig config(c.conf);
        ScriptedUi ui;
        CSaneSourceManager manager(&ui, config.Path("default-device"));
        ButtonPump buttons(ui);
        buttons.mode = c.mode;
        CTwainSession session(&manager, &buttons);
        session.InitIdentity(nullptr);
        ASSERT_TRUE(session.Acquire());
        EXPECT_EQ(ui.shownDevice, "test:0");
        EXPECT_EQ(ui.choice.resolution, 50);
        // This is the mode offered when the window opened, so it is "Gray" in the colour cases
        // too; the button's own choice is applied later, in MessageLoop.
        EXPECT_EQ(ui.choice.mode, "Gray");
        EXPECT_FALSE(ui.choice.modes.empty());
        session.MessageLoop();
        EXPECT_FALSE(session.m_bSourceManagerOpen);
        // Read after the source manager has closed, so the session has to keep the picture beyond
        // that.
        const HGLOBAL& image = session.GetImage();
        ASSERT_NE(image, nullptr);
        CDib dib;
        ASSERT_TRUE(dib.CreateFromPackedDib(image->data(), image->size()));
        EXPECT_EQ(dib.GetBitCount(), c.bits);
        // 80 x 100 mm at 50 dots per inch.
        EXPECT_NEAR(dib.GetWidth(), 157, 1);
        EXPECT_NEAR(dib.GetHeight(), 196, 1);
        if (c.corner != static_cast<COLORREF>(-1)) {
            EXPECT_EQ(PixelAt(dib, 0, 0), c.corner);
            // The opposite corner shows that the last line and the last pixel were filled as well.
            EXPECT_EQ(PixelAt(dib, dib.GetWidth() - 1, dib.GetHeight() - 1), c.corner);
        } else {
            // A pattern of colours, not one grey.
            bool coloured = false;
            // Walks the middle row until a pixel's three values differ. Three passes that all
            // landed as the same band would give equal values everywhere and fail here.
            for (int x = 0; x < dib.GetWidth() && !coloured; ++x) {
                const COLORREF p = PixelAt(dib, x, dib.GetHeight() / 2);
                coloured = GetRValue(p) != GetGValue(p) || GetGValue(p) != GetBValue(p);
            }
            EXPECT_TRUE(coloured);
        }
    }
}
