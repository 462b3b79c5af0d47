/*
 * Finds the library folder from the running executable's path unless an override is set. Nothing
 * is cached, so a changed override counts from the next call.
 */
#include "platform/LibraryFolder.h"

#include <unistd.h>

#include <vector>

namespace {

std::string& Override()
{
    static std::string folder;
    return folder;
}

std::string ExecutableFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path silently and adds no terminating zero, so a completely filled
        // buffer may be incomplete and is doubled for another try.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.find_last_of('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string ProgramLibraryFolder()
{
    if (!Override().empty()) return Override();
    const std::string folder = ExecutableFolder();
    if (folder.empty()) return {};
    return folder + "../lib/vantrelia/";
}

void SetProgramLibraryFolder(const std::string& folder)
{
    Override() = folder;
    if (!folder.empty() && folder.back() != '/') Override() += '/';
}
