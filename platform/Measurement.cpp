#include "Measurement.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace {

std::optional<int> s_override;

// The territory of a name such as "en_US.UTF-8@euro": the part after '_'.
int MeasureFromName(const std::string& name)
{
    std::size_t us = name.find('_');
    if (us == std::string::npos)
        return 0;
    std::size_t end = name.find_first_of(".@", us + 1);
    std::string territory = name.substr(us + 1, end == std::string::npos ? std::string::npos : end - us - 1);
    return territory == "US" ? 1 : 0;
}

}  // namespace

int GetMeasureOfLocale(const char* localeName)
{
    std::string name = localeName != nullptr ? localeName : "";
    if (name.empty() || name == "C" || name == "POSIX")
        return 0;
    locale_t loc = ::newlocale(LC_MEASUREMENT_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return MeasureFromName(name);
    // glibc: the first byte is 1 for metric, 2 for U.S. units.
    const char* info = ::nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, loc);
    int measure = (info != nullptr && info[0] == 2) ? 1 : 0;
    ::freelocale(loc);
    return measure;
}

int GetLocaleMeasure()
{
    if (s_override)
        return *s_override;
    const char* name = "";
    for (const char* var : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const char* value = std::getenv(var);
        if (value != nullptr && value[0] != '\0') {
            name = value;
            break;
        }
    }
    // Lengths ask for the unit all the time; opening a locale each time is not needed.
    static std::string s_cachedName;
    static int s_cachedMeasure = -1;
    if (s_cachedMeasure < 0 || s_cachedName != name) {
        s_cachedMeasure = GetMeasureOfLocale(name);
        s_cachedName = name;
    }
    return s_cachedMeasure;
}

void SetLocaleMeasureOverride(std::optional<int> measure) { s_override = measure; }
