#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/ClipboardFormat.h"

namespace {

TEST(ClipboardTest, PriorityAnswersTheFirstHeldFormatZeroWhenEmptyAndMinusOneForOthers)
{
    const UINT own = RegisterClipboardFormat("Clipboard Test Own");
    const UINT list[] = {own, CF_METAFILEPICT, CF_DIB};
    struct Case {
        std::vector<UINT> held;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{CF_TEXT}, -1},
        {{CF_DIB}, CF_DIB},
        {{CF_DIB, CF_METAFILEPICT}, CF_METAFILEPICT},
        {{CF_TEXT, CF_DIB, own, CF_METAFILEPICT}, static_cast<int>(own)},
    };
    for (const Case& c : cases) {
        MemoryClipboard clipboard;
        for (UINT f : c.held) clipboard.formats[f] = {1};
        EXPECT_EQ(clipboard.GetPriorityFormat(list, 3), c.expected) << c.held.size();
    }
}

TEST(ClipboardTest, RegisteredFormatsKeepTheirNames)
{
    const UINT a = RegisterClipboardFormat("Clipboard Test Name");
    EXPECT_EQ(RegisterClipboardFormat("Clipboard Test Name"), a);
    EXPECT_EQ(GetClipboardFormatName(a), "Clipboard Test Name");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
}

TEST(ClipboardTest, MemoryClipboardOpensOnceAndWritesOnlyWhileOpen)
{
    MemoryClipboard clipboard;
    EXPECT_FALSE(clipboard.SetData(CF_TEXT, {'a', 0}));
    ASSERT_TRUE(clipboard.Open());
    EXPECT_FALSE(clipboard.Open());
    EXPECT_TRUE(clipboard.SetData(CF_TEXT, {'a', 0}));
    EXPECT_TRUE(clipboard.Empty());
    EXPECT_FALSE(clipboard.HasAnyFormat());
    clipboard.Close();
    clipboard.busy = true;
    EXPECT_FALSE(clipboard.Open());
}

} // namespace
