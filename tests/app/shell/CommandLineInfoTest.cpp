/*
 * Checks how start-up arguments become a shell command, a file name, an import flag and a splash
 * flag. Each case parses into a fresh object through one helper and compares its public fields.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/CommandLineInfo.h"

namespace {

CVantreliaCommandLineInfo Parse(std::vector<std::string> args)
{
    CVantreliaCommandLineInfo info;
    info.Parse(args);
    return info;
}

TEST(CommandLineInfoTest, Table)
{
    // A switch may begin with a dash or a slash, yet "/home/u/a.vnl" also begins with a slash and
    // is still taken as a file. The unknown "-x" is skipped, and the first file name wins over
    // "b.vnl".
    struct Case {
        std::vector<std::string> args;
        int import;
        CVantreliaCommandLineInfo::ShellCommand command;
        std::string file;
        BOOL splash;
    } cases[] = {
        {{}, 0, CVantreliaCommandLineInfo::FileNew, "", TRUE},
        {{"a.vnl"}, 0, CVantreliaCommandLineInfo::FileOpen, "a.vnl", TRUE},
        {{"/home/u/a.vnl"}, 0, CVantreliaCommandLineInfo::FileOpen, "/home/u/a.vnl", TRUE},
        {{"-i", "pic.eps"}, 1, CVantreliaCommandLineInfo::FileOpen, "pic.eps", TRUE},
        {{"/i", "pic.eps"}, 1, CVantreliaCommandLineInfo::FileOpen, "pic.eps", TRUE},
        {{"/I", "pic.eps"}, 1, CVantreliaCommandLineInfo::FileOpen, "pic.eps", TRUE},
        {{"-Import", "pic.eps"}, 1, CVantreliaCommandLineInfo::FileOpen, "pic.eps", TRUE},
        {{"-nologo", "a.vnl"}, 0, CVantreliaCommandLineInfo::FileOpen, "a.vnl", FALSE},
        {{"-x", "a.vnl", "b.vnl"}, 0, CVantreliaCommandLineInfo::FileOpen, "a.vnl", TRUE},
    };
    for (const Case& c : cases) {
        CVantreliaCommandLineInfo info = Parse(c.args);
        EXPECT_EQ(info.m_bImportOnStart, c.import) << c.args.size();
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bShowSplash, c.splash);
    }
}

TEST(CommandLineInfoTest, LongPathsAreKeptWhole)
{
    std::string path = "/tmp/";
    // 5 characters, then 60 times 24, then 11 make 1456, so a path buffer of 1000 would cut it.
    for (int i = 0; i < 60; ++i)
        path += "folder-with-a-long-name/";
    path += "drawing.vnl";
    ASSERT_GT(path.size(), 1000u);
    CVantreliaCommandLineInfo info = Parse({"-i", path});
    EXPECT_EQ(info.m_strFileName, path);
}

}  // namespace
