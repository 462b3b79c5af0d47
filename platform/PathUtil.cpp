/*
 * Converts between full paths and the backslash-separated relative paths kept in documents.
 * FullPath serves both directions: it splits a path at either separator, folds "." and "..", and
 * joins the rest with '/'. RelativeStoredPath compares two such full paths part by part, while
 * ResolveStoredPath joins a stored path to the base file's folder before calling it. The work is
 * done on the text alone, apart from asking for the current folder.
 */
#include "PathUtil.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> SplitParts(std::string_view path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (IsSeparator(c)) {
            // Empty parts are dropped, so doubled, leading and trailing separators leave no trace.
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means the buffer is too small and gets doubled; other errors, or a buffer already
        // past 1 MiB, fall back to the root.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

bool HasDriveLetter(std::string_view path)
{
    // The cast is needed because std::isalpha is undefined for negative char values.
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           IsSeparator(path[2]);
}

bool IsAbsoluteStoredPath(std::string_view path)
{
    return HasDriveLetter(path) || (!path.empty() && IsSeparator(path[0]));
}

std::string FullPath(const std::string& path)
{
    if (path.empty() || HasDriveLetter(path)) return {};
    const std::string joined = IsSeparator(path[0]) ? path : CurrentFolder() + "/" + path;
    std::vector<std::string> kept;
    for (std::string& part : SplitParts(joined)) {
        if (part == ".") continue;
        if (part == "..") {
            // Above the root stays at the root.
            if (!kept.empty()) kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    std::string out;
    for (const std::string& part : kept) out += "/" + part;
    return out.empty() ? "/" : out;
}

std::string RelativeStoredPath(const std::string& from, const std::string& to)
{
    const std::string fromFull = FullPath(from);
    const std::string toFull = FullPath(to);
    if (fromFull.empty() || toFull.empty()) return {};
    std::vector<std::string> folder = SplitParts(fromFull);
    if (!folder.empty()) folder.pop_back();  // the file itself
    const std::vector<std::string> target = SplitParts(toFull);
    // The target's last part is not counted as common, so the file name stays in the result. From
    // /a/b/doc to /a/c/p.jpg one part is shared, and the result is ..\c\p.jpg.
    std::size_t common = 0;
    while (common < folder.size() && common + 1 < target.size() && folder[common] == target[common]) ++common;
    // Up from the folder to the common part, or "." when the target lies below it.
    std::string out;
    for (std::size_t i = common; i < folder.size(); ++i) out += i == common ? ".." : "\\..";
    if (out.empty()) out.push_back('.');
    for (std::size_t i = common; i < target.size(); ++i) out += "\\" + target[i];
    return out;
}

std::string ResolveStoredPath(const std::string& base, const std::string& stored)
{
    if (stored.empty()) return {};
    std::string joined = stored;
    const std::size_t slash = base.find_last_of('/');
    // With base /a/doc and stored .\img\p.jpg the join is /a/.\img\p.jpg, which FullPath turns
    // into /a/img/p.jpg.
    if (slash != std::string::npos && slash + 1 < base.size()) joined = base.substr(0, slash + 1) + stored;
    return FullPath(joined);
}
