// Files on disk are read only when they are regular files: a FIFO or a
// device is refused at once, as a folder is, instead of blocking the reader.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/File.h"
#include "tests/TempFolder.h"

namespace {

TEST(StdFile, OnlyRegularFilesAreOpenedForReading)
{
    const CTempFolder folder;
    const std::string regular = folder.Write("plain.bin", "abc");
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = folder.Path("link-to-pipe");
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    struct Case {
        std::string path;
        int cause;  // CFileException's cause, none when the file opens
    };
    // No writer ever opens the FIFO: reading it would wait for one forever.
    const Case cases[] = {
        {regular, CFileException::none},
        {folder.Path("missing.bin"), CFileException::fileNotFound},
        {folder.Dir().string(), CFileException::accessDenied},
        {fifo, CFileException::accessDenied},
        {link, CFileException::accessDenied},
        {"/dev/null", CFileException::accessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CStdFile file;
        int err = 0;
        EXPECT_EQ(file.Open(c.path, CFile::modeRead, &err), c.cause == CFileException::none);
        EXPECT_EQ(CFileException::CauseFromErrno(err), c.cause);
        EXPECT_EQ(CFileException::CauseFromErrno(ReadableFileError(c.path)), c.cause);
        EXPECT_EQ(IsRegularFile(c.path), c.cause == CFileException::none);
    }

    // What was opened reads as usual, blocking reads and all.
    CStdFile file;
    ASSERT_TRUE(file.Open(regular, CFile::modeRead));
    char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(std::string(bytes), "abc");
    // Writing is not restricted here: devices stay writable.
    CStdFile device;
    EXPECT_TRUE(device.Open("/dev/null", CFile::modeWrite));
}

TEST(StdFile, AFileThisUserMayNotReadIsAccessDenied)
{
    const CTempFolder folder;
    const std::string locked = folder.Write("locked.bin", "abc");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ::chmod(folder.Dir().c_str(), 0755);
    // The superuser reads any file: the check runs as nobody.
    const bool dropRights = ::geteuid() == 0;
    if (dropRights) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const int err = ReadableFileError(locked);
    CStdFile file;
    int openErr = 0;
    const bool opened = file.Open(locked, CFile::modeRead, &openErr);
    if (dropRights) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(CFileException::CauseFromErrno(err), CFileException::accessDenied);
    EXPECT_FALSE(opened);
    EXPECT_EQ(CFileException::CauseFromErrno(openErr), CFileException::accessDenied);
}

}  // namespace
