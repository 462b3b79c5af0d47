/*
 * Checks that confirming the offset dialog limits the distance to 0 through 1000000 and reports
 * whether the typed value was already within that range.
 */
#include <gtest/gtest.h>

#include "drawing/OffsetDlg.h"

namespace {

TEST(OffsetDlgTest, TheDistanceIsKeptBetweenZeroAndOneMetre)
{
    struct Case {
        int typed, kept;
        bool accepted;
    };
    const Case cases[] = {{-3000, 0, false}, {1500000, 1000000, false}, {0, 0, true},
                          {1000000, 1000000, true}, {2500, 2500, true}};
    for (const Case& c : cases) {
        COffsetDlg dialog(nullptr);
        dialog.m_nDistance = c.typed;
        // OnOK writes the limited value back even when it refuses.
        EXPECT_EQ(dialog.OnOK(), c.accepted) << c.typed;
        EXPECT_EQ(dialog.m_nDistance, c.kept) << c.typed;
    }
}

}  // namespace
