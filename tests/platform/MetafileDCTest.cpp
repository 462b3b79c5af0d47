#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/MetafileDC.h"

namespace {

TEST(MetafileDCTest, PlaceableHeaderAndRecordsWithClampedFields)
{
    CMetafileDC dc;
    dc.SetWindowExt(32768, 100);
    const CPoint points[] = {CPoint(0, 0), CPoint(40000, -40000)};
    dc.Polyline(points, 2);
    const std::vector<BYTE> wmf = dc.Close(32768, 100);
    auto at16 = [&](std::size_t i) { return static_cast<std::int16_t>(wmf[i] | (wmf[i + 1] << 8)); };
    EXPECT_EQ(wmf[0], 0xD7);
    EXPECT_EQ(wmf[3], 0x9A);
    EXPECT_EQ(at16(10), 32767);  // right edge clamped, not wrapped
    EXPECT_EQ(at16(14), 2540);
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(at16(i));
    EXPECT_EQ(sum, static_cast<std::uint16_t>(at16(20)));
    // Window extent record after the 22-byte header and 18-byte metafile header.
    EXPECT_EQ(at16(40 + 4), 0x020C);
    EXPECT_EQ(at16(40 + 8), 32767);
    // The polyline's far point.
    EXPECT_EQ(at16(50 + 4), 0x0325);
    EXPECT_EQ(at16(50 + 12), 32767);
    EXPECT_EQ(at16(50 + 14), -32768);
    EXPECT_EQ(wmf.size(), 22u + 18 + 10 + 16 + 6);
}

} // namespace
