/*
 * Converts zoom factors to whole percentages and searches ascending step lists for the
 * neighbouring step.
 */
#include "app/view/ZoomSteps.h"

#include <cmath>

#include "platform/MathUtil.h"

int ZoomPercent(double zoomFactor) { return TruncToInt(zoomFactor * 100.0 + 0.5); }

int NextZoomStep(std::span<const int> steps, double zoomFactor)
{
    // 0.999995 gives 99.9995 + 0.001, cut to 100, so the next tool step is 150.
    const int p = TruncToInt(zoomFactor * 100.0 + 0.001);
    for (int step : steps)
        if (step > p)
            return step;
    return 0;
}

int PreviousZoomStep(std::span<const int> steps, double zoomFactor)
{
    // 1.0 gives 99.999, cut to 99, so the tool steps back to 75.
    const int p = TruncToInt(zoomFactor * 100.0 - 0.001);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < p)
            return *it;
    return 0;
}

int ZoomMenuPercent(unsigned int id)
{
    for (const auto& item : kZoomMenuItems)
        if (item.id == id)
            return item.percent;
    return 0;
}
