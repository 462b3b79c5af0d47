/*
 * Tests the settings store, which keeps typed values in sectioned text lines, and the functions
 * that pick the default file and the process-wide store. The fixture gives each of its tests a
 * temporary folder of its own; the tests write through a store, then look at its answers, at the
 * file's bytes or at what a second store loads. A write outside a batch reaches the file at once,
 * so the file can be compared straight after it. The last two tests change process-wide state, the
 * environment and the current store, and put it back through scoped objects.
 */
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "platform/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // m_dir may take the name only after the call.
        std::string tmpl = (fs::path(::testing::TempDir()) / "settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        // Only the path is built here. A test that needs the folder or a file makes it itself,
        // which leaves the store's own creation of both open to testing.
        m_path = (m_dir / "Corvane Corporation" / "Vantrelia.conf").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    void WriteText(const std::string& text)
    {
        fs::create_directories(fs::path(m_path).parent_path());
        std::ofstream(m_path, std::ios::binary) << text;
    }
    // Returns the raw bytes without newline translation. A missing file also gives an empty
    // string, so an empty result does not show that the file exists.
    std::string ReadText() const
    {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Counts the direct entries, links and subfolders included. The folder must exist, because
    // directory_iterator throws otherwise.
    std::size_t FilesInFolder() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(fs::path(m_path).parent_path()))
            ++n;
        return n;
    }

    fs::path m_dir;
    std::string m_path;
};

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStoreAndTheFirstWriteCreatesFolderAndFile)
{
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(store.GetSectionNames().empty());
    EXPECT_FALSE(store.GetInt("Settings", "Unit"));
    EXPECT_TRUE(store.WriteInt("Settings", "Unit", 2));
    EXPECT_EQ(ReadText(), "[Settings]\nUnit=2\n");
    EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind
}

TEST_F(SettingsStoreTest, TypedValuesRoundTripThroughTheFile)
{
    const std::string awkward = std::string("a \"quoted\" \\ path\n\ttab\r") + '\x01' + "\x7f" + "Gr\xc3\xbc\xc3\x9f";
    {
        CSettingsStore store(m_path);
        CSettingsStore::Batch batch(store);
        // Written as a subtraction because 2147483648 does not fit an int.
        store.WriteInt("Settings", "Min", -2147483647 - 1);
        store.WriteInt("Settings", "Max", 2147483647);
        store.WriteString("Settings", "Font", awkward);
        store.WriteString("Settings", "Empty", "");
        store.WriteString("Settings", "Digits", "123");
        store.WriteInt("Color", "Sheet", 0xFFFFFF);
        EXPECT_TRUE(batch.End());
    }
    CSettingsStore again(m_path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.GetDamagedLineCount(), 0u);
    EXPECT_EQ(again.GetInt("Settings", "Min"), -2147483647 - 1);
    EXPECT_EQ(again.GetInt("Settings", "Max"), 2147483647);
    EXPECT_EQ(again.GetString("Settings", "Font"), awkward);
    EXPECT_EQ(again.GetString("Settings", "Empty"), "");
    // A text that looks like a number stays a text, and types do not mix.
    EXPECT_EQ(again.GetString("Settings", "Digits"), "123");
    EXPECT_FALSE(again.GetInt("Settings", "Digits"));
    EXPECT_FALSE(again.GetString("Color", "Sheet"));
    EXPECT_EQ(again.GetInt("Color", "Sheet"), 0xFFFFFF);
    EXPECT_EQ(again.GetSectionNames(), (std::vector<std::string>{"Settings", "Color"}));
}

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling)
{
    CSettingsStore store(m_path);
    store.WriteInt("CutSettings", "Cutforce", 50);
    store.WriteInt("cutsettings", "CUTFORCE", 60);
    EXPECT_EQ(store.GetInt("CUTSETTINGS", "cutForce"), 60);
    // The second write changed only the value: section and name keep the spelling of the first
    // write, and no second section appears.
    EXPECT_EQ(ReadText(), "[CutSettings]\nCutforce=60\n");
    // Another type replaces the value.
    store.WriteString("CutSettings", "Cutforce", "x");
    EXPECT_FALSE(store.GetInt("CutSettings", "Cutforce"));
    EXPECT_TRUE(store.DeleteValue("CutSettings", "cutforce"));
    EXPECT_FALSE(store.GetValue("CutSettings", "Cutforce"));
    EXPECT_EQ(ReadText(), "");
}

TEST_F(SettingsStoreTest, InvalidNamesAreRefusedAndNothingIsWritten)
{
    CSettingsStore store(m_path);
    // A name must come back from its text line unchanged. Loading drops spaces around a name, so "
    // x" would return as "x", and "a=b" would be split at its equals sign.
    for (const char* name : {"", "a=b", "[x", ";x", "#x", " x", "x ", "a\nb"})
        EXPECT_FALSE(store.WriteInt("Settings", name, 1)) << name;
    for (const char* section : {"", "a]b", "a\nb", " x"})
        EXPECT_FALSE(store.WriteInt(section, "Name", 1)) << section;
    EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(SettingsStoreTest, DamagedLinesAreSkippedAndEveryOtherValueSurvives)
{
    WriteText("; a comment\r\n"
              "orphan=1\n"               // before any section
              "[Settings]\r\n"
              "Unit=1\r\n"
              "no equals sign\n"
              "Big=2147483648\n"         // out of range
              "Small=-2147483649\n"
              "Hex=0x10\n"
              "Half=\"unterminated\n"
              "Inner=\"a\"b\"\n"
              "BadEscape=\"\\q\"\n"
              "ShortHex=\"\\x4\"\n"
              "Empty=\n"
              "=5\n"
              "  Spaced  =  -7  \n"
              "Font=\"Arial\"\n"
              "[Broken\n"
              "Lost=3\n"                 // under a broken header
              "[Grid]\n"
              "Type=3\n"
              "Type=4\n"                 // a repeated name: the later line wins
              "\x01\xff garbage\n");
    CSettingsStore store(m_path);
    ASSERT_TRUE(store.Load());
    // The 14 are the orphan, the line without an equals sign, the eight bad values from Big to
    // Empty, the line without a name, the broken header, the value under it and the garbage. The
    // comment line and the repeated Type do not count as damage.
    EXPECT_EQ(store.GetDamagedLineCount(), 14u);
    EXPECT_EQ(store.GetInt("Settings", "Unit"), 1);
    EXPECT_EQ(store.GetInt("Settings", "Spaced"), -7);
    EXPECT_EQ(store.GetString("Settings", "Font"), "Arial");
    EXPECT_EQ(store.GetInt("Grid", "Type"), 4);
    // Lost must not land in Settings: a broken header ends the section before it, and values are
    // dropped until the next good header.
    for (const char* name : {"Big", "Small", "Hex", "Half", "Inner", "BadEscape", "ShortHex", "Empty", "Lost"})
        EXPECT_FALSE(store.GetValue("Settings", name)) << name;
    // Saving keeps every good value and drops the damage.
    ASSERT_TRUE(store.WriteInt("Settings", "Unit", 2));
    // The file is written anew from the values in memory, so the comment line goes too, line ends
    // become plain newlines and one blank line separates the sections.
    EXPECT_EQ(ReadText(), "[Settings]\nUnit=2\nSpaced=-7\nFont=\"Arial\"\n\n[Grid]\nType=4\n");
}

TEST_F(SettingsStoreTest, BinaryGarbageDoesNotCrash)
{
    std::string junk;
    // The factor is odd, so each run of 256 steps yields each byte value once, in scattered order;
    // 4096 steps give 16 of each. For example, i = 1 gives 239.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    WriteText(junk);
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_TRUE(store.WriteInt("Settings", "Unit", 1));
    EXPECT_EQ(store.GetInt("Settings", "Unit"), 1);
}

TEST_F(SettingsStoreTest, FailedWriteReportsFailureAndKeepsThePreviousFile)
{
    CSettingsStore store(m_path);
    ASSERT_TRUE(store.WriteString("Settings", "Font", "Arial"));
    const std::string before = ReadText();

    // Limit the size of files this process may write, so that writing the
    // temporary file fails (even for root).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. It has to be ignored
    // before the limit is lowered, so that the write fails with an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Sixteen bytes
    // do not even hold the section header and the start of the Font line.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit covers the whole process and would
    // also hit test output that goes to a file. Nothing but the write under test belongs between
    // the two setrlimit calls.
    bool wrote = store.WriteString("Settings", "Font", std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    EXPECT_FALSE(store.GetLastError().empty());
    EXPECT_EQ(ReadText(), before);
    EXPECT_EQ(FilesInFolder(), 1u);
    // The value is kept in memory and reaches the file with the next good save.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadText(), "[Settings]\nFont=\"" + std::string(200, 'x') + "\"\n");
}

TEST_F(SettingsStoreTest, FolderThatCannotBeMadeIsAFailure)
{
    // A file where the folder should be.
    std::ofstream((m_dir / "Corvane Corporation").string()) << "x";
    // A path that runs through a plain file loads like a missing file, as an empty store; the
    // obstacle shows up only when a write needs the folder.
    CSettingsStore store(m_path);
    EXPECT_TRUE(store.Load());
    EXPECT_FALSE(store.WriteInt("Settings", "Unit", 1));
}

TEST_F(SettingsStoreTest, UnreadableFileIsNeverReplaced)
{
    // A folder in place of the file cannot be read as settings.
    fs::create_directories(m_path);
    CSettingsStore store(m_path);
    EXPECT_FALSE(store.Load());
    // After a failed load the store does not know what it would overwrite, so the write has to
    // fail and leave the path alone.
    EXPECT_FALSE(store.WriteInt("Settings", "Unit", 1));
    EXPECT_TRUE(fs::is_directory(m_path));
}

TEST_F(SettingsStoreTest, LinkedFileStaysALink)
{
    fs::path real = m_dir / "dotfiles" / "vantrelia.conf";
    fs::create_directories(real.parent_path());
    std::ofstream(real.string()) << "[Settings]\nUnit=1\n";
    fs::create_directories(fs::path(m_path).parent_path());
    fs::create_symlink(real, m_path);
    CSettingsStore store(m_path);
    // No Load call comes first: the getter itself brings in the file.
    EXPECT_EQ(store.GetInt("Settings", "Unit"), 1);
    ASSERT_TRUE(store.WriteInt("Settings", "Unit", 2));
    // Putting a finished temporary file in place of m_path would turn the link into a plain file.
    // The new text has to reach the link's target, and ReadText follows the link to it.
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadText(), "[Settings]\nUnit=2\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SettingsStoreTest, BatchSavesOnceAtTheEnd)
{
    CSettingsStore store(m_path);
    {
        CSettingsStore::Batch outer(store);
        store.WriteInt("A", "x", 1);
        {
            CSettingsStore::Batch inner(store);
            store.WriteInt("A", "y", 2);
        }
        // The inner batch has ended by now, but only the end of the outermost one saves. The outer
        // destructor does so at the closing brace, without a call to End.
        EXPECT_FALSE(fs::exists(m_path));
    }
    EXPECT_EQ(ReadText(), "[A]\nx=1\ny=2\n");
}

// Sets an environment variable for one scope, or unsets it when the value is null, and restores
// the earlier state on destruction. Objects for the same variable must be destroyed in reverse
// order, or an older value comes back too early.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Not a copy: the destructor still uses this pointer, so the name must outlive the object, as
    // a string literal does.
    const char* m_name;
    // Empty when the variable was not set, which differs from being set to an empty text. The text
    // is copied because a later setenv may invalidate what getenv returned.
    std::optional<std::string> m_old;
};

TEST(SettingsPath, FollowsXdgConfigHomeElseHomeConfig)
{
    EnvVar home("HOME", "/home/someone");
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/tmp/cfg", "/tmp/cfg/Corvane Corporation/Vantrelia.conf"},
        {"/tmp/cfg/", "/tmp/cfg/Corvane Corporation/Vantrelia.conf"},
        {nullptr, "/home/someone/.config/Corvane Corporation/Vantrelia.conf"},
        {"", "/home/someone/.config/Corvane Corporation/Vantrelia.conf"},
        {"relative/cfg", "/home/someone/.config/Corvane Corporation/Vantrelia.conf"},
    };
    // An empty or relative XDG_CONFIG_HOME counts as unset and falls back to .config under HOME,
    // and a trailing slash is not doubled. Each pass restores the variable before the next one
    // sets it.
    for (const Case& c : cases) {
        EnvVar xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(GetDefaultSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(SettingsPath, ScopedStoreReplacesTheProcessWideOne)
{
    CSettingsStore mine("/nonexistent/x.conf");
    CSettingsStore* before = &GetProfileStore();
    {
        ScopedProfileStore scope(mine);
        EXPECT_EQ(&GetProfileStore(), &mine);
    }
    EXPECT_EQ(&GetProfileStore(), before);
}

}  // namespace
