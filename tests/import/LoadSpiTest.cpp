/*
 * Checks how picture plug-ins are found, loaded and used. Each test gets a temporary configuration
 * folder, made current through XDG_CONFIG_HOME, whose Susie.conf names a folder with one usable
 * plug-in and two modules that must be ignored. The tests then load pictures through CLoadSpi
 * directly or through the picture file functions, some after rewriting or removing the
 * configuration. The environment variable and g_bUseSPI are shared by the whole process, so both
 * are put back.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "import/LoadSpi.h"
#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "tests/PictureTestSupport.h"

namespace {

// Points XDG_CONFIG_HOME at a folder for the life of the object.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& path)
    {
        // The value is copied before setenv runs, because that call may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    }
    ~ConfigHome()
    {
        if (m_old) ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    // Empty when the variable was not set at all, which differs from set to an empty string; the
    // destructor then removes it.
    std::optional<std::string> m_old;
};

std::string TestProgramFolder()
{
    // The trailing slash is part of the comparison: GetPluginFolder returns its folder with one.
    return std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
}

class LoadSpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test plug-ins, another version's and a file that is no library.
        plugins = config.Folder("plugins");
        std::filesystem::copy_file(std::string(VANTRELIA_TEST_PLUGINS) + "/pgm.spi", plugins + "pgm.spi");
        std::filesystem::copy_file(std::string(VANTRELIA_TEST_PLUGINS) + "/wrongversion.spi",
                                   plugins + "another.spi");
        WriteBytes(plugins + "broken.spi", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'});
        WritePath(plugins);
        pgm = config.File("grey.pgm");
        // A binary grey map with a comment line, 2 by 2 pixels, maximum 255, then one byte per
        // pixel.
        WriteBytes(pgm, {'P', '5', '\n', '#', ' ', 'c', '\n', '2', ' ', '2', '\n', '2', '5', '5', '\n', 10, 20, 30, 40});
    }

    void WritePath(const std::string& value)
    {
        const std::string text = "[Plug-in]\nPath=\"" + value + "\"\n";
        WriteBytes(config.File("Morvath/Susie.conf"), std::vector<BYTE>(text.begin(), text.end()));
    }

    CTempFolder config{"spi-config"};
    // Must be declared after config: it needs the folder's path, and being destroyed first it
    // restores the variable before the folder object goes.
    ConfigHome home{config.Dir().string()};
    std::string plugins;
    std::string pgm;
};

}  // namespace

TEST_F(LoadSpi, TheConfiguredFolderIsScannedAndBrokenModulesIgnored)
{
    EXPECT_EQ(CLoadSpi::GetPluginFolder(), plugins);
    CLoadSpi loader;
    // Three files lie in the folder, but only pgm.spi counts.
    EXPECT_EQ(loader.LoadPlugins(), 1);
    EXPECT_TRUE(loader.m_bScanned);
    loader.UnloadPlugins();
    EXPECT_TRUE(loader.m_modules.empty());
    EXPECT_FALSE(loader.m_bScanned);
}

TEST_F(LoadSpi, ThePlugInReadsItsFormat)
{
    CVantreliaDib dib;
    CLoadSpi loader;
    ASSERT_TRUE(loader.LoadPicture(&dib, pgm));
    EXPECT_EQ(dib.CDib::GetBitCount(), 8);
    EXPECT_EQ(dib.CDib::GetWidth(), 2);
    EXPECT_EQ(dib.GetPixelColor(0, 0), RGB(10, 10, 10));
    EXPECT_EQ(dib.GetPixelColor(1, 1), RGB(40, 40, 40));

    // The other version's module claims every file but is never asked.
    const std::string other = config.File("other.bin");
    WriteBytes(other, {1, 2, 3});
    CVantreliaDib none;
    EXPECT_FALSE(loader.LoadPicture(&none, other));
    EXPECT_TRUE(none.IsEmpty());
    // A grey map that ends early is refused by the plug-in.
    const std::string cut = config.File("cut.pgm");
    // The header promises 4 by 4, so 16 bytes, and only two follow.
    WriteBytes(cut, {'P', '5', ' ', '4', ' ', '4', ' ', '2', '5', '5', '\n', 1, 2});
    EXPECT_FALSE(loader.LoadPicture(&none, cut));
    EXPECT_FALSE(loader.LoadPicture(&none, config.File("missing.pgm")));
    EXPECT_FALSE(loader.LoadPicture(nullptr, pgm));
}

TEST_F(LoadSpi, PictureFilesUseThePlugInsUnlessSkipped)
{
    CVantreliaDib dib;
    CPictureFile file;
    file.m_pTarget = &dib;
    file.m_bySkip = 0;
    EXPECT_TRUE(file.Load(pgm));
    CVantreliaDib skipped;
    file.m_pTarget = &skipped;
    file.m_bySkip = kSkipPlugins;
    EXPECT_FALSE(file.Load(pgm));

    // The checks up to the restore are EXPECTs, which do not leave the function, so the old value
    // is put back even when one fails.
    const BOOL old = g_bUseSPI;
    g_bUseSPI = FALSE;
    EXPECT_EQ(LoadPictureFile(&skipped, pgm), 0);
    g_bUseSPI = TRUE;
    EXPECT_NE(LoadPictureFile(&skipped, pgm), 0);
    g_bUseSPI = old;
}

TEST_F(LoadSpi, AnEmptyOrMissingPathFallsBackToTheProgramsFolder)
{
    WritePath("");
    EXPECT_EQ(CLoadSpi::GetPluginFolder(), TestProgramFolder());
    // The test plug-ins are built beside the test program.
    CLoadSpi loader;
    EXPECT_EQ(loader.LoadPlugins(), 1);
    CVantreliaDib dib;
    EXPECT_TRUE(loader.LoadPicture(&dib, pgm));

    std::filesystem::remove(config.File("Morvath/Susie.conf"));
    EXPECT_EQ(CLoadSpi::GetPluginFolder(), TestProgramFolder());
}

TEST_F(LoadSpi, AFolderWithoutPlugInsReadsNothing)
{
    WritePath(config.Folder("empty"));
    CLoadSpi loader;
    EXPECT_EQ(loader.LoadPlugins(), 0);
    CVantreliaDib dib;
    EXPECT_FALSE(loader.LoadPicture(&dib, pgm));
}
