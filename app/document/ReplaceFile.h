// Writing a file through a temporary file beside it, so a failed write never destroys the old file.
#pragma once

#include <string>

// Where a save has to land: the file a symbolic link names stays linked.
std::string ResolveSaveTarget(const std::string& path);
// Creates a temporary file in the folder of `target`, with the permissions
// the target has (a new file's usual ones when there is none), and returns
// its path with fd open for writing; fd < 0 (errno set) when it cannot.
std::string CreateTemporaryBeside(const std::string& target, int& fd);
// Reports a file error by its errno, naming the file the user chose.
void ReportFileError(int err, const std::string& path);
