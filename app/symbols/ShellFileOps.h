// Folder creation, renaming and the trash as the symbol library uses them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Types.h"

// Creates the folder and any missing parents with the user's normal
// permissions (0777 less the umask, never world-writable beyond what the
// umask allows). TRUE when the folder exists afterwards.
BOOL CreateFolderPath(const std::string& path);

// Whether the path names anything (file, folder or link).
BOOL PathExists(const std::string& path);
BOOL IsFolder(const std::string& path);

// Renames `from` to `to` without ever replacing what is already at `to`:
// an existing target makes it fail and both stay as they are. On failure
// `error` (when given) gets the system's text for the reason.
BOOL RenameNoReplace(const std::string& from, const std::string& to, std::string* error);

// Moves files or folders to the desktop's trash, after the user confirmed
// it. The trash itself is the desktop's (the window side installs it).
class CTrashCan {
public:
    // Moves one path; on success `inTrash` is where it now lies. On failure
    // `error` says why.
    using MoveFn = std::function<bool(const std::string& path, std::string* inTrash, std::string* error)>;

    explicit CTrashCan(MoveFn move) : m_move(std::move(move)) {}

    // Asks the user first (message box with Yes/No). Moves every path in
    // turn; when one cannot be moved, the ones already moved are put back,
    // the user is told why and FALSE comes back, so either all went or none.
    // FALSE without a message when the user said No or no trash exists.
    BOOL MoveToTrash(const std::vector<std::string>& paths);

private:
    // Puts a moved path back from the trash and drops its trash record.
    static void PutBack(const std::string& original, const std::string& inTrash);

    MoveFn m_move;
};
