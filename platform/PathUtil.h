// File paths as documents store them: relative to the document, separated by backslashes.
#pragma once

#include <string>
#include <string_view>

// Whether a stored path is absolute: a drive letter ("X:\..." or "X:/...")
// or a leading separator of either kind.
bool IsAbsoluteStoredPath(std::string_view path);
// Whether a path names a drive of another system ("X:" followed by a separator).
bool HasDriveLetter(std::string_view path);

// An absolute path with '/' separators and no "." or ".." parts, resolved
// lexically (symbolic links are not followed); a relative path is taken from
// the current folder. Empty for an empty path or a drive-letter path.
std::string FullPath(const std::string& path);

// The file `to` seen from the folder of the file `from`, in the stored form:
// ".\p.jpg" beside it, ".\img\p.jpg" below it, "..\img\p.jpg" in a sibling
// folder. Empty when either path is empty or names a drive letter.
std::string RelativeStoredPath(const std::string& from, const std::string& to);

// A relative stored path (either separator) taken from the folder of the
// file `base`, as a full path; a base without a folder leaves the current
// folder. Empty when the result cannot be made.
std::string ResolveStoredPath(const std::string& base, const std::string& stored);
