/*
 * Asks Qt for the xcb plug-in when a display is named and neither the variable nor an argument has
 * chosen a plug-in.
 */
#include "app/ui/frame/WindowSystem.h"

#include <algorithm>

std::vector<std::string> WindowSystemArguments(const char* display, const char* platformVariable,
                                               const std::vector<std::string>& args)
{
    // An empty value counts as unset, just like null.
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (!set(display) || set(platformVariable)) return {};
    // Qt reads its options with one dash or two.
    const bool named = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
        return arg == "-platform" || arg == "--platform";
    });
    if (named) return {};
    return {"-platform", "xcb"};
}
