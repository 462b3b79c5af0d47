#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's settings: an INI-style text file of sections holding named,
// typed values (32-bit integers and texts), in place of the per-user registry
// branch the settings were designed for. Names are matched without regard to
// ASCII case, as registry names are; a name keeps the spelling it was first
// written with.
//
// File form, one item a line:
//     [Section]
//     Name=123            an integer (decimal, 32-bit signed)
//     Name="text"         a text; \\ \" \n \r \t and \xHH escape bytes
//     ; comment           (also #), and blank lines
// A line that does not parse is skipped and counted as damaged; every other
// value of the file is still used, and the next save writes the values only.
//
// Saving writes a temporary file in the same folder, flushes it to disk and
// renames it over the old one, so a failed save leaves the previous file as
// it was. Writes go to the file at once, as registry writes would, unless a
// batch (CSettingsStore::Batch) is open; the batch then saves once at its end.
class CSettingsStore {
public:
    struct Value {
        bool isInt = true;
        std::int32_t n = 0;
        std::string text;
    };

    // A store bound to a file; nothing is read until the first access.
    explicit CSettingsStore(std::string path);
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    const std::string& GetPath() const { return m_path; }

    // Reads the file, replacing what the store holds. A missing file is an
    // empty store (true). A file that exists but cannot be read gives false,
    // keeps the values held, and makes later saves refuse to replace it.
    bool Load();
    // Writes every value to the file (temporary file, then rename). False
    // when anything failed; the previous file is then unchanged.
    bool Save();

    std::optional<Value> GetValue(std::string_view section, std::string_view name);
    // Empty when missing or when the value is not an integer.
    std::optional<std::int32_t> GetInt(std::string_view section, std::string_view name);
    // Empty when missing or when the value is not a text.
    std::optional<std::string> GetString(std::string_view section, std::string_view name);

    // Set the value (replacing one of another type) and save unless a batch
    // is open. False for an invalid name or a failed save.
    bool WriteInt(std::string_view section, std::string_view name, std::int32_t value);
    bool WriteString(std::string_view section, std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view section, std::string_view name);

    std::vector<std::string> GetSectionNames();
    std::vector<std::string> GetValueNames(std::string_view section);

    // Lines of the last load that could not be used.
    std::size_t GetDamagedLineCount() const { return m_damagedLines; }
    // The reason of the last failed load or save, for diagnostics.
    const std::string& GetLastError() const { return m_lastError; }

    // Section names may not be empty nor hold ']', line breaks or NUL; value
    // names may not be empty, hold '=', line breaks or NUL, begin with '[',
    // ';' or '#', or begin or end with a blank.
    static bool IsValidSectionName(std::string_view name);
    static bool IsValidValueName(std::string_view name);

    // Groups writes into one save: the file is written when the outermost
    // batch ends (only if something changed). Result() tells how that went.
    class Batch {
    public:
        explicit Batch(CSettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; the result of the save (true when nothing to save).
        bool End();

    private:
        CSettingsStore* m_store;
        bool m_result = true;
    };

    // The text form of the whole store, as Save writes it.
    std::string Format() const;
    // Replaces the contents from text in the file form; returns the number of
    // damaged lines.
    std::size_t Parse(std::string_view text);

private:
    struct Entry {
        std::string name;
        Value value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    void EnsureLoaded();
    Section* FindSection(std::string_view name);
    Section& GetOrAddSection(std::string_view name);
    bool SetValue(std::string_view section, std::string_view name, Value value);
    bool Commit();
    bool WriteFile(const std::string& text);

    std::string m_path;
    std::vector<Section> m_sections;
    bool m_loaded = false;
    bool m_unreadable = false;  // the file exists but could not be read
    bool m_dirty = false;
    int m_batchDepth = 0;
    std::size_t m_damagedLines = 0;
    std::string m_lastError;
};

// The user's folder of configuration files: $XDG_CONFIG_HOME, or ~/.config
// when that is unset, empty or not an absolute path (no trailing slash).
std::string GetConfigHome();

// Where the settings file lives: $XDG_CONFIG_HOME/Corvane Corporation/Vantrelia.conf,
// with ~/.config in place of XDG_CONFIG_HOME when that is unset, empty or not
// an absolute path.
std::string GetDefaultSettingsPath();

// The process-wide store of the application's settings, bound to the default
// path on first use.
CSettingsStore& GetProfileStore();
// Replaces the process-wide store (tests); null goes back to the default.
// The caller keeps ownership.
void SetProfileStore(CSettingsStore* store);

// Points the process-wide store at another one for the life of the object.
class ScopedProfileStore {
public:
    explicit ScopedProfileStore(CSettingsStore& store);
    ~ScopedProfileStore();
    ScopedProfileStore(const ScopedProfileStore&) = delete;
    ScopedProfileStore& operator=(const ScopedProfileStore&) = delete;

private:
    CSettingsStore* m_previous;
};
