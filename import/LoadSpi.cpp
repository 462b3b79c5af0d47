/*
 * Finds the *.spi shared objects of one folder, keeps those that answer as picture readers, and
 * offers an image file to them in turn until one decodes it. The first LoadPicture triggers the
 * folder scan; later calls reuse the handles in m_modules until UnloadPlugins drops them together
 * with the scan flag. A plug-in gets the path and the head of the file, and gives back two malloc
 * blocks that are copied into the target bitmap and freed here.
 */
#include "import/LoadSpi.h"

#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "import/VantreliaDib.h"
#include "platform/SettingsStore.h"

namespace {

constexpr std::size_t kHeadSize = 2048;

// Returns the folder with its closing slash, so "/opt/app/bin/tool" gives "/opt/app/bin/"; a link
// that cannot be read gives an empty string.
std::string ProgramFolder()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink cuts a long path silently, so a result that fills the buffer may be incomplete:
        // 4096 bytes in 4096 lead to another try with 8192.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.find_last_of('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }
        buffer.resize(buffer.size() * 2);
    }
}

template <class Fn>
Fn Symbol(void* module, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(module, name));
}

}  // namespace

CLoadSpi::~CLoadSpi() { UnloadPlugins(); }

std::string CLoadSpi::GetPluginFolder()
{
    CSettingsStore viewer(GetConfigHome() + "/Morvath/Susie.conf");
    std::string folder;
    if (viewer.Load()) folder = viewer.GetString("Plug-in", "Path").value_or(std::string());
    if (folder.empty()) folder = ProgramFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Appends to m_modules without clearing it, so a rescan must go through UnloadPlugins first or the
// same modules are listed twice.
int CLoadSpi::LoadPlugins()
{
    const std::string folder = GetPluginFolder();
    std::vector<std::string> names;
    if (!folder.empty()) {
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                // The length test comes first because the subtraction would wrap for shorter
                // names; a file called just ".spi" is left out too.
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".spi") == 0) names.push_back(name);
            }
            ::closedir(dir);
        }
    }
    // A fixed order, so that the same plug-in wins every time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // By absolute path only, and kept to itself: every plug-in exports
        // the same names.
        void* module = ::dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        char version[8] = {};
        auto info = Symbol<SpiGetPluginInfoFn>(module, "GetPluginInfo");
        if (info != nullptr && info(0, version, sizeof version) >= 1 && std::memcmp(version, "00IN", 4) == 0) {
            m_modules.push_back(module);
        } else {
            ::dlclose(module);
        }
    }
    // Set even when nothing was kept, so that an empty folder is not searched again for each
    // picture.
    m_bScanned = TRUE;
    return static_cast<int>(m_modules.size());
}

void CLoadSpi::UnloadPlugins()
{
    for (void* module : m_modules) ::dlclose(module);
    m_modules.clear();
    m_bScanned = FALSE;
}

BOOL CLoadSpi::LoadPicture(CVantreliaDib* target, const std::string& path)
{
    if (target == nullptr || path.empty()) return FALSE;
    // The file first: a missing one needs no scan of the plug-ins.
    BYTE head[kHeadSize] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return FALSE;
    (void)std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (!m_bScanned) LoadPlugins();
    if (m_modules.empty()) return FALSE;

    for (void* module : m_modules) {
        auto supported = Symbol<SpiIsSupportedFn>(module, "IsSupported");
        auto getPicture = Symbol<SpiGetPictureFn>(module, "GetPicture");
        if (supported == nullptr || supported(path.c_str(), head) == 0 || getPicture == nullptr) continue;
        void* info = nullptr;
        void* pixels = nullptr;
        // Both pointers start as null, so after a failure they can be freed whether or not the
        // plug-in filled them.
        if (getPicture(path.c_str(), 0, 0, &info, &pixels, m_progressCallback, m_lCallbackData) != 0) {
            std::free(info);
            std::free(pixels);
            continue;
        }
        // The blocks come with no size of their own: the allocator knows it.
        const BOOL made = info != nullptr && pixels != nullptr &&
                          target->CreateFromPackedDib(info, ::malloc_usable_size(info), pixels,
                                                      ::malloc_usable_size(pixels));
        std::free(info);
        std::free(pixels);
        // A plug-in that reported success ends the search, even when its blocks do not make a
        // bitmap.
        return made;
    }
    return FALSE;
}
