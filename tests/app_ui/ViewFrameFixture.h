// The main window with the document's view, for tests of navigation and menus.
#pragma once

#include "app/view/ViewNavigation.h"
#include "app/view/ZoomSteps.h"
#include "tests/app_ui/ProgramFixture.h"

struct ViewFrameFixture : ProgramFixture {
    int Percent() { return ZoomPercent(GetZoomFactor(*session.GetView())); }
};
