/*
 * Wraps the POSIX calls for folder creation, renaming and the trash. A move to the trash asks the
 * user, then hands each path to an installed callback and notes where it went. A failure walks
 * those notes backwards and brings entries back with the same no-replace rename that the rest of
 * the program uses.
 */
#include "app/symbols/ShellFileOps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/symbols/SymbolStrings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {

// Trailing slashes go first, so "/a/b/" gives "b" and not an empty name.
std::string LastPart(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string ParentOf(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return std::string();
    // The root keeps its slash: the parent of "/a" is "/", while that of "/a/b" is "/a".
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

}  // namespace

BOOL PathExists(const std::string& path)
{
    // lstat does not follow links, so a dangling link still counts as a taken name. IsFolder uses
    // stat and accepts a link to a folder.
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL IsFolder(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? TRUE : FALSE;
}

BOOL CreateFolderPath(const std::string& path)
{
    if (path.empty()) return FALSE;
    if (IsFolder(path)) return TRUE;
    std::string part;
    std::size_t pos = 0;
    // Tries each longer prefix: for "/a/b" these are the empty one (skipped), "/a" and "/a/b".
    while (pos <= path.size()) {
        const std::size_t next = path.find('/', pos);
        part = path.substr(0, next == std::string::npos ? path.size() : next);
        if (!part.empty() && !IsFolder(part)) {
            // The umask decides the permissions, as for any folder the user makes.
            if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return FALSE;
        }
        if (next == std::string::npos) break;
        pos = next + 1;
    }
    // EEXIST is tolerated above even when a plain file has the name, so this last check decides
    // the result.
    return IsFolder(path);
}

BOOL RenameNoReplace(const std::string& from, const std::string& to, std::string* error)
{
    auto fail = [error](int code) {
        if (error != nullptr) *error = std::strerror(code);
        return FALSE;
    };
    if (from.empty() || to.empty()) return fail(ENOENT);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
    const int code = errno;
    // Only these two codes lead to the fallback; others, such as EEXIST for a taken target, are
    // final.
    if (code != EINVAL && code != ENOSYS) return fail(code);
    // A file system without the no-replace rename: a hard link refuses an
    // existing target just as well for files; folders get a check first.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return fail(errno);
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) != 0) return fail(errno);
        if (::unlink(from.c_str()) != 0) {
            // Saved now because the clean-up unlink below can overwrite errno.
            const int unlinkError = errno;
            ::unlink(to.c_str());
            return fail(unlinkError);
        }
        return TRUE;
    }
    if (::lstat(to.c_str(), &st) == 0) return fail(EEXIST);
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(errno);
    return TRUE;
}

void CTrashCan::PutBack(const std::string& original, const std::string& inTrash)
{
    // Without a known place in the trash there is nothing to bring back. The record is dropped
    // only after the rename worked.
    if (inTrash.empty() || !RenameNoReplace(inTrash, original, nullptr)) return;
    // The trash keeps a record beside its "files" folder for each entry.
    const std::string filesFolder = ParentOf(inTrash);
    if (LastPart(filesFolder) != "files") return;
    // "/t/files/a" leads to "/t/info/a.trashinfo".
    const std::string info = ParentOf(filesFolder) + "/info/" + LastPart(inTrash) + ".trashinfo";
    ::unlink(info.c_str());
}

BOOL CTrashCan::MoveToTrash(const std::vector<std::string>& paths)
{
    if (paths.empty() || !m_move) return FALSE;
    RegisterSymbolStrings();
    const std::string question =
        paths.size() == 1 ? FormatMessageText(LoadString(IDS_TRASH_CONFIRM_ONE), {LastPart(paths.front())})
                          : FormatMessageText(LoadString(IDS_TRASH_CONFIRM_MANY), {std::to_string(paths.size())});
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;

    std::vector<std::pair<std::string, std::string>> moved;
    for (const std::string& path : paths) {
        std::string inTrash;
        std::string error;
        if (m_move(path, &inTrash, &error)) {
            // Noted only after success, so the roll-back touches nothing that never left.
            moved.emplace_back(path, inTrash);
            continue;
        }
        // All or nothing: what already went comes back.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) PutBack(it->first, it->second);
        AfxMessageBox(FormatMessageText(LoadString(IDS_TRASH_FAILED), {LastPart(path), error}),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}
