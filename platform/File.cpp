/*
 * Implements the CFile stream twice, over a POSIX descriptor in CStdFile and over a byte vector in
 * CMemFile. CStdFile::Open reports its own open errors by returning false with an errno, while
 * later calls throw a CFileException through Fail, which maps the errno to a cause. A CStdFile has
 * m_fd at -1 while nothing is open.
 */
#include "File.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Exception.h"

CStdFile::~CStdFile()
{
    // Calls ::close directly because Close can throw, and an exception leaving a destructor would
    // end the program.
    if (m_fd >= 0) ::close(m_fd);
}

namespace {

// The errno a path of this kind is refused with when it is to be read.
int NotRegularError(mode_t mode) { return S_ISDIR(mode) ? EISDIR : EACCES; }

}  // namespace

int ReadableFileError(const std::string& path)
{
    struct stat st {};
    if (path.empty()) return ENOENT;
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return NotRegularError(st.st_mode);
    // Opened as a reader would (a regular file opens at once): the rights of
    // the effective user, access lists and all.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CStdFile::Open(const std::string& path, UINT flags, int* errnoOut)
{
    // The previous file is closed even if the new one then fails to open, and this call can throw.
    Close();
    int oflags = O_CLOEXEC;
    // modeReadWrite wins when modeWrite is set too; modeRead is 0, so it is simply the case where
    // neither bit is present.
    if (flags & modeReadWrite) oflags |= O_RDWR;
    else if (flags & modeWrite) oflags |= O_WRONLY;
    else oflags |= O_RDONLY;
    if (flags & modeCreate) {
        oflags |= O_CREAT;
        if (!(flags & modeNoTruncate)) oflags |= O_TRUNC;
    }
    const bool reading = (flags & (modeWrite | modeReadWrite | modeCreate)) == 0;
    struct stat st {};
    // If stat fails, nothing is refused here; the open below reports the errno.
    if (reading) {
        // Refused before it is opened: opening a device can have effects of
        // its own, and a FIFO waits for a writer.
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            if (errnoOut) *errnoOut = NotRegularError(st.st_mode);
            return false;
        }
        // Should a FIFO take the file's place meanwhile, it opens at once
        // and is refused below.
        oflags |= O_NONBLOCK;
    }
    int fd = ::open(path.c_str(), oflags, 0666);
    if (fd < 0) {
        if (errnoOut) *errnoOut = errno;
        return false;
    }
    // Checks the descriptor itself, so the answer holds for the file really opened, whatever
    // happened to the path since stat. Writers are refused folders only.
    if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || (reading && !S_ISREG(st.st_mode)))) {
        ::close(fd);
        if (errnoOut) *errnoOut = NotRegularError(st.st_mode);
        return false;
    }
    // The flag served the opening alone; later reads use an ordinary blocking descriptor.
    if (reading) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_path = path;
    return true;
}

void CStdFile::Fail(int err) const
{
    throw CFileException(CFileException::CauseFromErrno(err), err, m_path);
}

std::size_t CStdFile::Read(void* buffer, std::size_t count)
{
    std::size_t done = 0;
    auto* p = static_cast<char*>(buffer);
    // One read may deliver less than asked, so the loop goes on until count is reached or read
    // returns 0. Asking for 10 bytes with 4 left returns 4.
    while (done < count) {
        ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CStdFile::Write(const void* buffer, std::size_t count)
{
    std::size_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        // Continues after a partial write. When Fail throws, the first done bytes have already
        // been written.
        ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

std::uint64_t CStdFile::Seek(std::int64_t offset, int from)
{
    // Any value other than begin and current counts from the end.
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (r < 0) Fail(errno);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CStdFile::GetPosition() const
{
    // Moving by 0 from the current place reports the position without changing it.
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    if (r < 0) Fail(errno);
    return static_cast<std::uint64_t>(r);
}

std::uint64_t CStdFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) Fail(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CStdFile::Flush()
{
    // fsync gives EINVAL or EROFS for descriptors that do not support syncing, so these do not
    // count as failures.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
}

void CStdFile::Close()
{
    if (m_fd >= 0) {
        int fd = m_fd;
        // Cleared before closing, so that if Fail throws, the object already counts as closed and
        // the destructor does not close the same number again. m_path stays for the error message.
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Fail(errno);
    }
}

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_data(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size)
{
}

std::size_t CMemFile::Read(void* buffer, std::size_t count)
{
    // Seek may leave the position past the end; stopping here also keeps the subtraction below
    // from wrapping around.
    if (count == 0 || m_pos >= m_data.size()) return 0;
    std::size_t n = std::min(count, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0) return;
    // A gap left by seeking past the end is filled with zeros: 4 bytes, position 6 and a write of
    // 2 give 8 bytes, with bytes 4 and 5 zero.
    if (m_pos + count > m_data.size()) m_data.resize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buffer, count);
    m_pos += count;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, int from)
{
    std::int64_t base = from == begin ? 0 : from == current ? static_cast<std::int64_t>(m_pos)
                                                            : static_cast<std::int64_t>(m_data.size());
    std::int64_t target = base + offset;
    // Fails as CStdFile does for EINVAL, with badSeek, and leaves the position unchanged. A target
    // past the end is accepted.
    if (target < 0) throw CFileException(CFileException::badSeek, EINVAL, {});
    m_pos = static_cast<std::size_t>(target);
    return m_pos;
}

std::vector<BYTE> CMemFile::Detach()
{
    std::vector<BYTE> out;
    out.swap(m_data);
    // The next write then starts at offset 0 of the emptied file.
    m_pos = 0;
    return out;
}

void CMemFile::SetLength(std::size_t n)
{
    m_data.resize(n);
    // Shortening pulls the position back to the new end; lengthening adds zero bytes and leaves it
    // in place.
    if (m_pos > n) m_pos = n;
}
