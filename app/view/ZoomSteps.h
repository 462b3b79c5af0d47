// Zoom steps of the sheet, the wheel and the Zoom menu.
#pragma once

#include <span>

// The zoom percentages the sheet steps through.

// Clicks of the zoom tool.
inline constexpr int kZoomToolSteps[] = {5, 10, 25, 50, 75, 100, 150, 200, 300, 400, 600, 800, 1200, 1600, 2400, 3200, 6400, 10000};
// Notches of the mouse wheel.
inline constexpr int kWheelZoomSteps[] = {1,   3,   5,   7,   10,  15,  20,  25,  30,  40,   50,   60,   80,
                                          100, 125, 150, 175, 200, 225, 250, 300, 350, 400,  500,  600,  700,
                                          800, 1000, 1200, 1400, 1600, 2000, 3000, 4000, 6000, 8000, 10000};

// The Zoom menu: command id and percentage.
struct tagZoomMenuItem {
    unsigned int id;
    int percent;
};
inline constexpr tagZoomMenuItem kZoomMenuItems[] = {{33024, 50}, {33025, 100}, {33026, 200},
                                                     {33027, 300}, {33028, 400}, {33029, 800}};

// The zoom percent the status bar and the Zoom menu show for a zoom factor
// (1.0 = 100 %): trunc(factor * 100 + 0.5).
int ZoomPercent(double zoomFactor);

// The first step above the current zoom, which counts as trunc(factor * 100
// + 0.001) so that a zoom a hair below a step is taken as that step; 0 when
// the zoom is already at or beyond the last step.
int NextZoomStep(std::span<const int> steps, double zoomFactor);
// The last step below trunc(factor * 100 - 0.001); 0 when there is none.
int PreviousZoomStep(std::span<const int> steps, double zoomFactor);

// The percentage of a Zoom menu command, 0 for any other id.
int ZoomMenuPercent(unsigned int id);
