/*
 * Gives typed access to one section of a settings store. Integers and texts go straight to the
 * store; points travel as text through GetString and WriteString, and colours as integers through
 * GetInt and WriteInt. Missing or unreadable values end in the caller's default.
 */
#include "ProfileSection.h"

#include <cstdint>
#include <cstdio>

#include "platform/SettingsStore.h"

namespace {

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One "%d" conversion: optional white space, sign, digits. A number beyond
// 32 bits counts as not parsed instead of wrapping.
bool ScanInt(std::string_view& s, int& out)
{
    std::size_t i = 0;
    while (i < s.size() && IsScanSpace(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    std::size_t digits = i;
    std::int64_t v = 0;
    bool overflow = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        // Stops accumulating once the value is past the 32-bit range, so no number of digits can
        // overflow the 64-bit sum; the loop still runs over the rest.
        if (v <= 2147483648LL)
            v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL)
            overflow = true;
        ++i;
    }
    if (i == digits)
        return false;
    if (negative)
        v = -v;
    // 2147483648 passes the overflow test for the sake of -2147483648; without a minus sign it is
    // refused here.
    if (overflow || v > 2147483647LL)
        return false;
    // The output and the text change only on success.
    out = static_cast<int>(v);
    s.remove_prefix(i);
    return true;
}

}  // namespace

CProfileSection::CProfileSection(std::string_view section)
    : m_pStore(&GetProfileStore()), m_strSection(section)
{
}

CProfileSection::CProfileSection(std::string_view section, CSettingsStore& store)
    : m_pStore(&store), m_strSection(section)
{
}

CProfileSection::~CProfileSection() = default;

int CProfileSection::GetInt(const char* name, int def) const
{
    auto v = m_pStore->GetInt(m_strSection, name);
    return v ? *v : def;
}

BOOL CProfileSection::WriteInt(const char* name, int value)
{
    return m_pStore->WriteInt(m_strSection, name, value) ? TRUE : FALSE;
}

std::string CProfileSection::GetString(const char* name, const char* def) const
{
    auto v = m_pStore->GetString(m_strSection, name);
    if (!v)
        return def != nullptr ? std::string(def) : std::string();
    if (v->size() > kMaxText)
        v->resize(kMaxText);
    // Moved out of the optional, since returning *v would copy the text.
    return std::move(*v);
}

BOOL CProfileSection::WriteString(const char* name, std::string_view text)
{
    return m_pStore->WriteString(m_strSection, name, text) ? TRUE : FALSE;
}

// "12,abc" sets x to 12 and keeps y. The comma must directly follow the first number, so "12 ,5"
// also changes only x.
void CProfileSection::ParsePair(std::string_view text, int& x, int& y)
{
    int first = 0;
    if (!ScanInt(text, first))
        return;
    x = first;
    if (text.empty() || text.front() != ',')
        return;
    text.remove_prefix(1);
    int second = 0;
    if (ScanInt(text, second))
        y = second;
}

CPoint CProfileSection::GetPoint(const char* name, int defX, int defY) const
{
    std::string text = GetString(name, "");
    if (text.size() > 259)
        text.resize(259);
    int x = defX, y = defY;
    ParsePair(text, x, y);
    return CPoint(x, y);
}

BOOL CProfileSection::WritePoint(const char* name, int x, int y)
{
    // The longest pair, "-2147483648,-2147483648", takes 23 characters and a terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", x, y);
    return WriteString(name, text);
}

COLORREF CProfileSection::GetColor(const char* name, COLORREF def) const
{
    return static_cast<COLORREF>(GetInt(name, static_cast<int>(def)));
}

BOOL CProfileSection::WriteColor(const char* name, COLORREF color)
{
    return WriteInt(name, static_cast<int>(color));
}
