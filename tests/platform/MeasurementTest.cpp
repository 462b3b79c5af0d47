/*
 * Checks how the measuring system, 0 for metric and 1 for US, is derived from a locale name, from
 * the environment and from an explicit override. The environment test changes variables of the
 * whole process and puts them back at its end.
 */
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Measurement.h"

namespace {

// The territory decides, not the language: es_US gives 1 and en_GB gives 0. An encoding or
// modifier after it changes nothing.
TEST(Measurement, LocaleNamesGiveMetricOrUsUnits)
{
    struct Case {
        const char* name;
        int measure;
    } cases[] = {
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"de_DE.UTF-8", 0},
        {"en_GB.UTF-8", 0},
        {"en_US.UTF-8", 1},
        {"en_US", 1},
        {"es_US.UTF-8@euro", 1},
        {"no_territory", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMeasureOfLocale(c.name), c.measure) << c.name;
}

TEST(Measurement, EnvironmentOrderAndOverride)
{
    // An empty optional marks a variable that was not set, so it can be unset again instead of
    // being left as an empty string.
    std::optional<std::string> saved[3];
    const char* vars[3] = {"LC_ALL", "LC_MEASUREMENT", "LANG"};
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(vars[i]))
            saved[i] = v;

    ::unsetenv("LC_ALL");
    ::setenv("LC_MEASUREMENT", "en_US.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LC_MEASUREMENT wins over LANG here, LC_ALL then wins over both, and LANG alone decides once
    // the other two are gone.
    EXPECT_EQ(GetLocaleMeasure(), 1);
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(GetLocaleMeasure(), 0);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MEASUREMENT");
    EXPECT_EQ(GetLocaleMeasure(), 0);

    // The override wins over the environment until nullopt withdraws it.
    SetLocaleMeasureOverride(1);
    EXPECT_EQ(GetLocaleMeasure(), 1);
    SetLocaleMeasureOverride(std::nullopt);
    EXPECT_EQ(GetLocaleMeasure(), 0);

    // The checks above are EXPECTs, so a failed one still reaches this clean-up.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(vars[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
}

}  // namespace
