#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Types.h"

// A seekable byte stream. Read returns the count actually read (0 at the
// end); Write writes everything or throws CFileException.
class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    virtual ~CFile() = default;

    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual void Write(const void* buffer, std::size_t count) = 0;
    virtual std::uint64_t Seek(std::int64_t offset, int from) = 0;
    virtual std::uint64_t GetPosition() const = 0;
    virtual std::uint64_t GetLength() const = 0;
    virtual void Flush() {}
    virtual void Close() {}
    virtual std::string GetFilePath() const { return {}; }

    std::uint64_t SeekToBegin() { return Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    // Bytes between the position and the end.
    std::uint64_t GetRemaining() const
    {
        std::uint64_t len = GetLength(), pos = GetPosition();
        return pos < len ? len - pos : 0;
    }
};

// A file on disk (UTF-8 path).
class CStdFile : public CFile {
public:
    CStdFile() = default;
    ~CStdFile() override;
    CStdFile(const CStdFile&) = delete;
    CStdFile& operator=(const CStdFile&) = delete;

    // Opens with the mode flags; returns false and fills errnoOut on failure.
    // Reading opens regular files only (see ReadableFileError).
    bool Open(const std::string& path, UINT flags, int* errnoOut = nullptr);
    bool IsOpen() const { return m_fd >= 0; }

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, int from) override;
    std::uint64_t GetPosition() const override;
    std::uint64_t GetLength() const override;
    void Flush() override;
    void Close() override;
    std::string GetFilePath() const override { return m_path; }

private:
    [[noreturn]] void Fail(int err) const;

    int m_fd = -1;
    std::string m_path;
};

// Why the path cannot be read as a file: 0 when it names a regular file
// (symbolic links followed) that this user may read, else the errno to tell
// the user of (ENOENT, EACCES...). Documents, pictures and symbols are read
// from regular files only: opening a FIFO or a device would wait for a
// writer or read without end, so anything else is refused at once as a
// folder is (EISDIR for a folder, EACCES for the others).
int ReadableFileError(const std::string& path);
// Whether the path names a regular file (symbolic links followed).
bool IsRegularFile(const std::string& path);

// A file in memory that grows as it is written.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> data) : m_data(std::move(data)) {}
    CMemFile(const void* data, std::size_t size);

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    std::uint64_t Seek(std::int64_t offset, int from) override;
    std::uint64_t GetPosition() const override { return m_pos; }
    std::uint64_t GetLength() const override { return m_data.size(); }

    const std::vector<BYTE>& Data() const { return m_data; }
    // Hands the contents over and leaves the file empty.
    std::vector<BYTE> Detach();
    void SetLength(std::size_t n);

private:
    std::vector<BYTE> m_data;
    std::size_t m_pos = 0;
};
