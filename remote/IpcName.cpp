/*
 * Builds names from a namespace, a dot and the escaped object name, and deletes objects by
 * matching that same prefix. Escaping also encodes dots, so the first dot always ends the
 * namespace.
 */
#include "IpcName.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace IpcName {
namespace {

// Keeps ASCII letters, digits, '-' and '_' and turns every other byte into % and two hex digits:
// "a\b" becomes "a%5Cb".
std::string Escape(const std::string& text) {
    std::string out;
    // Unsigned, so a byte such as 0xC3 prints as C3 and is not sign-extended.
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::string Namespace() {
    const char* ns = std::getenv("VANTRELIA_IPC_NAMESPACE");
    // A variable set to empty text counts as unset.
    if (ns && *ns) return Escape(ns);
    return "vantrelia-" + std::to_string(static_cast<unsigned long>(getuid()));
}

std::string ToPosix(const std::string& name) {
    std::string result = "/" + Namespace() + "." + Escape(name);
    if (result.size() > NAME_MAX) return std::string();
    return result;
}

void RemoveNamespace(const std::string& ns) {
    // The dot stops namespace "t1" from matching the objects of "t10".
    std::string prefix = Escape(ns) + ".";
    DIR* dir = opendir("/dev/shm");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        std::string file = entry->d_name;
        if (file.compare(0, prefix.size(), prefix) == 0) shm_unlink(("/" + file).c_str());
    }
    closedir(dir);
}

}  // namespace IpcName
