// The window-system plug-in the program asks Qt for at start.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ui/frame/WindowSystem.h"

namespace {

// A null display or platformVariable stands for a variable that is not set; the table keeps that
// apart from one set to the empty string, written "".
struct WindowSystemCase {
    const char* what;
    const char* display;
    const char* platformVariable;
    std::vector<std::string> args;
    std::vector<std::string> expected;
};

TEST(WindowSystemTest, X11IsAskedForWhereThereIsAnXDisplayAndNoChoice)
{
    const std::vector<std::string> x11 = {"-platform", "xcb"};
    const WindowSystemCase cases[] = {
        {"an X display, on X11 or through XWayland", ":0", nullptr, {"drawing.vnl"}, x11},
        {"a variable set empty chooses nothing", ":0", "", {}, x11},
        {"no X display: Qt's own choice", nullptr, nullptr, {}, {}},
        {"an empty DISPLAY is none", "", nullptr, {}, {}},
        {"the variable's choice", ":0", "wayland", {}, {}},
        {"the argument's choice", ":0", nullptr, {"-platform", "wayland", "drawing.vnl"}, {}},
        {"the argument with two dashes", ":0", nullptr, {"-i", "logo.png", "--platform", "offscreen"}, {}},
    };
    // The result holds the extra arguments alone: display ":0", no variable and {"drawing.vnl"}
    // give {"-platform", "xcb"}, without the file name. An empty result leaves the choice to Qt or
    // to what the user already asked for.
    for (const WindowSystemCase& c : cases)
        EXPECT_EQ(WindowSystemArguments(c.display, c.platformVariable, c.args), c.expected) << c.what;
}

}  // namespace
