/*
 * Keeps an INI-style settings file in memory as ordered sections of typed values and writes it
 * back whole after each change. Lookups and edits first load the file if nothing has been loaded
 * yet, then search the sections linearly, ignoring ASCII case. An edit marks the store dirty and
 * goes through Commit, which saves at once or, while a batch is open, leaves the save to the end
 * of the outermost one. Parse and Format are the two directions of the file form. The free
 * functions at the end choose the path and the process-wide store.
 */
#include "SettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Anything this large is not a settings file the program wrote.
constexpr std::size_t kMaxFileSize = 16u * 1024u * 1024u;

// Independent of the locale; bytes outside A-Z, including those of UTF-8 sequences, pass
// unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips spaces and tabs only. The result still points into the caller's text.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Accepts an optional sign and decimal digits, nothing else; out is written only on success.
bool ParseInt(std::string_view s, std::int32_t& out)
{
    if (s.empty())
        return false;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size())
        return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        // Checked after each digit, so v cannot overflow 64 bits however long the text is. The
        // limit is one above the largest positive value to let -2147483648 through.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    // Only a positive 2147483648 is still out of range here.
    if (v > 2147483647LL)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Returns -1 for anything that is not a hex digit; both cases are accepted.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A quoted text with escapes; false when the form is broken.
bool ParseQuoted(std::string_view s, std::string& out)
{
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return false;
    s = s.substr(1, s.size() - 2);
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // A quote inside the text must be escaped, so a bare one means the line is malformed.
        if (c == '"' || c == '\0')
            return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape, as in "abc\" where it takes the
        // closing quote's place.
        if (++i >= s.size())
            return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // i stands on the x, and both digits must lie inside the text. For \x1b, hi is 1 and
            // lo is 11, giving byte 27.
            if (i + 2 >= s.size())
                return false;
            int hi = HexDigit(s[i + 1]);
            int lo = HexDigit(s[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// The inverse of ParseQuoted: whatever is written here reads back as the same bytes. Line breaks
// must be escaped because Parse splits the file at them before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view s)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // u is unsigned so that bytes from 0x80 up are not taken for control characters; UTF-8
            // text is written as it is. Byte 0x1B becomes \x1b, and NUL becomes \x00.
            if (u < 0x20 || u == 0x7F) {
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Not owned; null means that GetProfileStore uses its own default store.
CSettingsStore* s_overrideStore = nullptr;

}  // namespace

CSettingsStore::CSettingsStore(std::string path) : m_path(std::move(path)) {}

// Blanks at either end are refused too, so "[ A ]" is a broken header.
bool CSettingsStore::IsValidSectionName(std::string_view name)
{
    if (name.empty() || Trim(name).size() != name.size())
        return false;
    for (char c : name)
        if (c == ']' || c == '\n' || c == '\r' || c == '\0')
            return false;
    return true;
}

// Refuses names that would not read back: a leading '[', ';' or '#' would turn the line into a
// header or comment, and '=' would end the name early.
bool CSettingsStore::IsValidValueName(std::string_view name)
{
    if (name.empty() || Trim(name).size() != name.size())
        return false;
    if (name[0] == '[' || name[0] == ';' || name[0] == '#')
        return false;
    for (char c : name)
        if (c == '=' || c == '\n' || c == '\r' || c == '\0')
            return false;
    return true;
}

// Works line by line and never gives up on the whole text. Comments are dropped, a section header
// that appears twice continues the first section, and section and value order is kept.
std::size_t CSettingsStore::Parse(std::string_view text)
{
    m_sections.clear();
    std::size_t damaged = 0;
    // Points into m_sections, which may reallocate when a section is added; it is therefore set
    // anew at each header and not kept across one.
    Section* current = nullptr;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Accepts CRLF files; Trim would not remove the carriage return.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            std::string_view name = line.substr(1);
            if (name.empty() || name.back() != ']' || !IsValidSectionName(name.substr(0, name.size() - 1))) {
                // Values under a broken header have no section to go to.
                current = nullptr;
                ++damaged;
                continue;
            }
            current = &GetOrAddSection(name.substr(0, name.size() - 1));
            continue;
        }
        // The first '=' separates name and value, so Title="a=b" gives the name Title and the text
        // a=b.
        std::size_t eq = line.find('=');
        if (current == nullptr || eq == std::string_view::npos) {
            ++damaged;
            continue;
        }
        std::string_view name = Trim(line.substr(0, eq));
        std::string_view raw = Trim(line.substr(eq + 1));
        Value value;
        if (!raw.empty() && raw[0] == '"') {
            value.isInt = false;
            if (!ParseQuoted(raw, value.text)) {
                ++damaged;
                continue;
            }
        } else if (!ParseInt(raw, value.n)) {
            // An unquoted value must be an integer, so an empty one, as in "Name=", is damaged
            // too.
            ++damaged;
            continue;
        }
        if (!IsValidValueName(name)) {
            ++damaged;
            continue;
        }
        auto it = current->entries.begin();
        for (; it != current->entries.end(); ++it)
            if (SameName(it->name, name))
                break;
        if (it != current->entries.end())
            it->value = std::move(value);  // a repeated name: the later line wins
        else
            current->entries.push_back(Entry{std::string(name), std::move(value)});
    }
    return damaged;
}

// Sections without values are left out, so a section disappears from the file once its last value
// is deleted. A blank line separates sections, with none before the first.
std::string CSettingsStore::Format() const
{
    std::string out;
    for (const Section& section : m_sections) {
        if (section.entries.empty())
            continue;
        if (!out.empty())
            out += '\n';
        out += '[';
        out += section.name;
        out += "]\n";
        for (const Entry& e : section.entries) {
            out += e.name;
            out += '=';
            if (e.value.isInt)
                out += std::to_string(e.value.n);
            else
                AppendQuoted(out, e.value.text);
            out += '\n';
        }
    }
    return out;
}

bool CSettingsStore::Load()
{
    // Set before the attempt, so a failed load is not repeated by EnsureLoaded on every access;
    // only an explicit Load tries again.
    m_loaded = true;
    m_damagedLines = 0;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {  // no file yet (or no folder for it)
            m_sections.clear();
            m_unreadable = false;
            return true;
        }
        m_lastError = m_path + ": " + std::strerror(errno);
        m_unreadable = true;
        return false;
    }
    std::string text;
    bool ok = true;
    struct stat st {};
    // Opening a directory for reading succeeds, so the type is checked on the open descriptor
    // before anything is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_lastError = m_path + ": not a regular file";
        ok = false;
    }
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = m_path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // Tested before appending, so text never grows past the limit; a file of exactly that size
        // is accepted.
        if (text.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
            m_lastError = m_path + ": file too large";
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Parse has not run yet, so the values held before are still in place. The flag makes Save
    // refuse until a later Load succeeds.
    if (!ok) {
        m_unreadable = true;
        return false;
    }
    m_unreadable = false;
    m_damagedLines = Parse(text);
    return true;
}

void CSettingsStore::EnsureLoaded()
{
    if (!m_loaded)
        Load();
}

// Replaces the file in one step: write a temporary file, flush it, close it, rename it. On failure
// the temporary file is removed and m_lastError holds the first error met.
bool CSettingsStore::WriteFile(const std::string& text)
{
    namespace fs = std::filesystem;
    fs::path target(m_path);
    std::error_code ec;
    // A settings file kept elsewhere through a symbolic link stays a link:
    // the file it points to is the one replaced.
    if (fs::is_symlink(target, ec)) {
        fs::path real = fs::canonical(target, ec);
        if (!ec)
            target = real;
        ec.clear();
    }
    const std::string targetPath = target.string();
    fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);  // mode 0777 less the umask
        if (ec) {
            m_lastError = folder.string() + ": " + ec.message();
            return false;
        }
    }
    // The temporary file sits beside the target because rename cannot cross file systems. mkostemp
    // overwrites the X's in place, hence the writable copy of the name.
    std::string tmpl = targetPath + ".XXXXXX";
    std::unique_ptr<char[]> name(new char[tmpl.size() + 1]);
    std::memcpy(name.get(), tmpl.c_str(), tmpl.size() + 1);
    int fd = ::mkostemp(name.get(), O_CLOEXEC);  // created 0600: settings are private
    if (fd < 0) {
        m_lastError = tmpl + ": " + std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    // write may take only part of the data, so the loop goes on from where it stopped.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // The message is built before close, which could overwrite errno.
    if (ok)
        m_lastError.clear();
    else
        m_lastError = std::string(name.get()) + ": " + std::strerror(errno);
    // close runs in every case, but its error is recorded only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        m_lastError = std::string(name.get()) + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(name.get(), targetPath.c_str()) != 0) {
        m_lastError = targetPath + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(name.get());
        return false;
    }
    // Make the rename itself durable; failing that is not worth a failure.
    if (!folder.empty()) {
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

// Loads first, so that saving an untouched store does not replace the existing file with an empty
// one. It writes even when nothing is dirty.
bool CSettingsStore::Save()
{
    EnsureLoaded();
    if (m_unreadable) {
        // Replacing a file we could not read would throw its values away.
        m_lastError = m_path + ": not saved, the existing file could not be read";
        return false;
    }
    if (!WriteFile(Format()))
        return false;
    // Cleared only after a successful write; after a failure the flag stays set and the end of a
    // later batch tries again.
    m_dirty = false;
    return true;
}

// Inside a batch, true means only that the change is held in memory; the outcome of the write
// comes from the outermost End.
bool CSettingsStore::Commit()
{
    if (m_batchDepth > 0)
        return true;
    return Save();
}

CSettingsStore::Section* CSettingsStore::FindSection(std::string_view name)
{
    for (Section& s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

// The reference is valid only until another section is added, since the vector may then move its
// elements.
CSettingsStore::Section& CSettingsStore::GetOrAddSection(std::string_view name)
{
    if (Section* s = FindSection(name))
        return *s;
    m_sections.push_back(Section{std::string(name), {}});
    return m_sections.back();
}

// Returns a copy, so callers hold nothing that a later write or load could invalidate.
std::optional<CSettingsStore::Value> CSettingsStore::GetValue(std::string_view section, std::string_view name)
{
    EnsureLoaded();
    const Section* s = FindSection(section);
    if (s == nullptr)
        return std::nullopt;
    for (const Entry& e : s->entries)
        if (SameName(e.name, name))
            return e.value;
    return std::nullopt;
}

std::optional<std::int32_t> CSettingsStore::GetInt(std::string_view section, std::string_view name)
{
    auto v = GetValue(section, name);
    if (!v || !v->isInt)
        return std::nullopt;
    return v->n;
}

std::optional<std::string> CSettingsStore::GetString(std::string_view section, std::string_view name)
{
    auto v = GetValue(section, name);
    if (!v || v->isInt)
        return std::nullopt;
    // Moves out of the local copy; the store's own text is untouched.
    return std::move(v->text);
}

// Names are checked before anything changes. A failed save does not undo the change: the new value
// stays in memory and false is returned.
bool CSettingsStore::SetValue(std::string_view section, std::string_view name, Value value)
{
    if (!IsValidSectionName(section) || !IsValidValueName(name)) {
        m_lastError = "invalid section or value name";
        return false;
    }
    // Must come before the edit, or a later first load would replace the new value with the file's
    // contents.
    EnsureLoaded();
    Section& s = GetOrAddSection(section);
    bool found = false;
    for (Entry& e : s.entries) {
        if (SameName(e.name, name)) {
            e.value = std::move(value);
            found = true;
            break;
        }
    }
    if (!found)
        s.entries.push_back(Entry{std::string(name), std::move(value)});
    m_dirty = true;
    return Commit();
}

bool CSettingsStore::WriteInt(std::string_view section, std::string_view name, std::int32_t value)
{
    Value v;
    v.isInt = true;
    v.n = value;
    return SetValue(section, name, std::move(v));
}

bool CSettingsStore::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    Value v;
    v.isInt = false;
    v.text.assign(value);
    return SetValue(section, name, std::move(v));
}

// False means either that there was no such value or that the save failed. Deleting a missing
// value writes nothing.
bool CSettingsStore::DeleteValue(std::string_view section, std::string_view name)
{
    EnsureLoaded();
    Section* s = FindSection(section);
    if (s == nullptr)
        return false;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (SameName(it->name, name)) {
            // erase invalidates the iterator, so the loop is left at once.
            s->entries.erase(it);
            m_dirty = true;
            return Commit();
        }
    }
    return false;
}

// Skips sections without values, matching what Format writes.
std::vector<std::string> CSettingsStore::GetSectionNames()
{
    EnsureLoaded();
    std::vector<std::string> names;
    for (const Section& s : m_sections)
        if (!s.entries.empty())
            names.push_back(s.name);
    return names;
}

std::vector<std::string> CSettingsStore::GetValueNames(std::string_view section)
{
    EnsureLoaded();
    std::vector<std::string> names;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            names.push_back(e.name);
    return names;
}

// Batches nest through the depth counter. The store must outlive the batch, which keeps a plain
// pointer to it.
CSettingsStore::Batch::Batch(CSettingsStore& store) : m_store(&store) { ++store.m_batchDepth; }

CSettingsStore::Batch::~Batch() { End(); }

// Clearing m_store makes a second call, including the destructor's, return the stored result
// without lowering the depth again. With two nested batches, the inner End takes the depth from 2
// to 1 and returns true without saving; the outer one reaches 0 and saves.
bool CSettingsStore::Batch::End()
{
    if (m_store == nullptr)
        return m_result;
    CSettingsStore* store = m_store;
    m_store = nullptr;
    if (--store->m_batchDepth == 0 && store->m_dirty)
        m_result = store->Save();
    return m_result;
}

std::string GetConfigHome()
{
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        // HOME comes before the password database, which is consulted only when HOME is unset or
        // empty.
        const char* home = std::getenv("HOME");
        std::string h;
        if (home != nullptr && home[0] != '\0') {
            h = home;
        } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
            h = pw->pw_dir;
        }
        base = h + "/.config";
    }
    // Stops at one character so that "/" survives; "/home/u/cfg//" becomes "/home/u/cfg".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

std::string GetDefaultSettingsPath() { return GetConfigHome() + "/Corvane Corporation/Vantrelia.conf"; }

CSettingsStore& GetProfileStore()
{
    if (s_overrideStore != nullptr)
        return *s_overrideStore;
    // Built on the first call that finds no override, and the path is fixed then; later changes to
    // the environment have no effect on it.
    static CSettingsStore store(GetDefaultSettingsPath());
    return store;
}

void SetProfileStore(CSettingsStore* store) { s_overrideStore = store; }

// Remembers the store in force, null included, so scopes can nest as long as they end in reverse
// order.
ScopedProfileStore::ScopedProfileStore(CSettingsStore& store) : m_previous(s_overrideStore)
{
    s_overrideStore = &store;
}

ScopedProfileStore::~ScopedProfileStore() { s_overrideStore = m_previous; }
