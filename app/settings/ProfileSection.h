// Typed reads and writes of one section of the settings file.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CSettingsStore;

// Reads and writes the values of one section of the application's settings:
// integers, texts, "x,y" pairs and colours. Made on the stack for a run of
// reads or writes.
class CProfileSection {
public:
    // Bound to the process-wide settings store.
    explicit CProfileSection(std::string_view section);
    CProfileSection(std::string_view section, CSettingsStore& store);
    ~CProfileSection();
    CProfileSection(const CProfileSection&) = delete;
    CProfileSection& operator=(const CProfileSection&) = delete;

    const std::string& GetSection() const { return m_strSection; }
    // Moves the accessor to another section.
    void SetSection(std::string_view section) { m_strSection.assign(section); }

    // The stored integer; the default when it is missing or not an integer.
    int GetInt(const char* name, int def) const;
    BOOL WriteInt(const char* name, int value);

    // The stored text (at most kMaxText bytes), or the default (empty for a
    // null default) when missing or not a text.
    std::string GetString(const char* name, const char* def) const;
    BOOL WriteString(const char* name, std::string_view text);

    // The pair parsed from the stored text as "%d,%d": the numbers that parse
    // replace the defaults from the left, the others keep their defaults.
    CPoint GetPoint(const char* name, int defX, int defY) const;
    CPoint GetPoint(const char* name, const CPoint& def) const { return GetPoint(name, def.x, def.y); }
    BOOL WritePoint(const char* name, int x, int y);
    BOOL WritePoint(const char* name, const CPoint& pt) { return WritePoint(name, pt.x, pt.y); }

    // Colours are integers holding the COLORREF.
    COLORREF GetColor(const char* name, COLORREF def) const;
    BOOL WriteColor(const char* name, COLORREF color);

    static constexpr std::size_t kMaxText = 260;
    // Parses "%d,%d" into the pair: what parses replaces the defaults.
    static void ParsePair(std::string_view text, int& x, int& y);

private:
    // Every value lives in the application's settings; no other storage is used.
    CSettingsStore* m_pStore;
    std::string m_strSection;
    std::string m_strFile;  // reserved for a private file; never set
};
