/*
 * Helps to save by replacement: the real target is found, a temporary file is made in its folder
 * so that a rename stays on one file system, and failures are shown as file errors.
 */
#include "app/document/ReplaceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/Exception.h"
#include "platform/Prompter.h"

std::string ResolveSaveTarget(const std::string& path)
{
    struct stat st {};
    // lstat looks at the link itself. A link whose target cannot be resolved is returned
    // unchanged.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

std::string CreateTemporaryBeside(const std::string& target, int& fd)
{
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // "/a/b.bmp" gives "/a/.b.bmp.XXXXXX"; mkstemp fills in the X's in place, hence the writable
    // buffer.
    const std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd = ::mkstemp(buffer.data());
    if (fd < 0) return {};
    // The new file gets the old one's permissions, or the usual ones for a
    // new file (mkstemp makes it private).
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return std::string(buffer.data());
}

void ReportFileError(int err, const std::string& path)
{
    CFileException(CFileException::CauseFromErrno(err), err, path).ReportError(MB_OK | MB_ICONEXCLAMATION);
}
