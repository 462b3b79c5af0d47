/*
 * Checks the stepping through two zoom tables and the conversions to whole percent. Zooms go in as
 * factors (1.0 is 100 %) and steps come back as percents, with 0 when there is no further step.
 */
#include <gtest/gtest.h>

#include "app/view/ZoomSteps.h"

namespace {

TEST(ZoomStepsTest, ZoomToolSteps)
{
    EXPECT_EQ(NextZoomStep(kZoomToolSteps, 1.0), 150);
    EXPECT_EQ(NextZoomStep(kZoomToolSteps, 0.999996), 150);  // a hair below 100 % counts as 100 %
    EXPECT_EQ(NextZoomStep(kZoomToolSteps, 100.0), 0);      // at the top nothing changes
    EXPECT_EQ(PreviousZoomStep(kZoomToolSteps, 0.05), 0);    // at the bottom nothing changes
    EXPECT_EQ(PreviousZoomStep(kZoomToolSteps, 0.07), 5);
    EXPECT_EQ(PreviousZoomStep(kZoomToolSteps, 1.0), 75);
    EXPECT_EQ(NextZoomStep(kZoomToolSteps, 0.01), 5);
}

TEST(ZoomStepsTest, WheelSteps)
{
    EXPECT_EQ(NextZoomStep(kWheelZoomSteps, 1.0), 125);
    EXPECT_EQ(PreviousZoomStep(kWheelZoomSteps, 1.0), 80);
    EXPECT_EQ(NextZoomStep(kWheelZoomSteps, 0.999996), 125);
    // A hair above 100 % must count as 100 %, or the step down would be 100 itself.
    EXPECT_EQ(PreviousZoomStep(kWheelZoomSteps, 1.000004), 80);
    EXPECT_EQ(NextZoomStep(kWheelZoomSteps, 100.0), 0);
    EXPECT_EQ(PreviousZoomStep(kWheelZoomSteps, 0.01), 0);
    EXPECT_EQ(PreviousZoomStep(kWheelZoomSteps, 0.015), 0);  // 1.5 % counts as 1 %
    EXPECT_EQ(PreviousZoomStep(kWheelZoomSteps, 0.035), 1);
}

TEST(ZoomStepsTest, WalkingTheWheelTableVisitsEveryStep)
{
    double zoom = 0.01;
    std::vector<int> seen{1};
    // Each step is fed back as a factor; if p / 100.0 rounded to just below its step, the same
    // step would return and the loop would never end.
    for (int p; (p = NextZoomStep(kWheelZoomSteps, zoom)) != 0; zoom = p / 100.0)
        seen.push_back(p);
    EXPECT_EQ(seen, std::vector<int>(std::begin(kWheelZoomSteps), std::end(kWheelZoomSteps)));
}

TEST(ZoomStepsTest, PercentAndMenu)
{
    // Rounds to the nearest percent: 99.6 gives 100, 99.4 gives 99.
    EXPECT_EQ(ZoomPercent(0.996), 100);
    EXPECT_EQ(ZoomPercent(0.994), 99);
    EXPECT_EQ(ZoomMenuPercent(33024), 50);
    EXPECT_EQ(ZoomMenuPercent(33029), 800);
    EXPECT_EQ(ZoomMenuPercent(33030), 0);
}

}  // namespace
