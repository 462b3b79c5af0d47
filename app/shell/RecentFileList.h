// The recent-file list of the File menu.
#pragma once

#include <string>
#include <vector>

// The recent-file list of the File menu: the newest first, at most its size,
// kept in settings section "Recent File List" as File1, File2, ...
class CRecentFileList {
public:
    explicit CRecentFileList(int size = 10) : m_nSize(size) {}

    int GetSize() const { return m_nSize; }
    const std::vector<std::string>& GetFiles() const { return m_files; }

    // Moves the path to the top (a path already listed is not repeated).
    void Add(const std::string& path);
    void Remove(int index);

    void ReadList();
    void WriteList() const;

private:
    int m_nSize;
    std::vector<std::string> m_files;
};
