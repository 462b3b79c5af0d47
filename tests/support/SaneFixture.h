// A private SANE configuration that offers only the "test" backend.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sane/sane.h>

// SANE's own configuration probes the network (net, escl); tests run it
// from a folder of their own whose dll.conf lists only "test". SANE reads
// SANE_CONFIG_DIR once per process, so the folder is made once and stays
// for the process; each object writes the test backend's settings for its
// test and puts the defaults back when it goes. Files the test leaves in
// the folder (Path) are removed then.
class CSaneTestConfig {
public:
    // The test backend's own defaults: two devices, 8-bit grey at 50 dpi,
    // 80 x 100 mm of solid black. Every setting is written: the backend
    // takes all of them from the file once it exists.
    static constexpr const char* kTestDefaults =
        "number_of_devices 2\nmode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
        "three-pass-order RGB\nresolution_min 1.0\nresolution_max 1200.0\nresolution_quant 1.0\n"
        "resolution 50.0\ntest-picture \"Solid black\"\ninvert-endianess false\nread-limit false\n"
        "read-limit-size 1\nread-delay false\nread-delay-duration 1000\nread-status-code \"Default\"\n"
        "fuzzy-parameters false\nppl-loss 0\nnon-blocking false\nselect-fd false\n"
        "enable-test-options false\ngeometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
        "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";

    // Which backends dll.conf lists: the test backend, or none at all (SANE
    // then lists no device; the test backend itself cannot be asked for zero
    // devices, it crashes in its own listing).
    enum Backends { kTestBackend, kNoBackend };

    // `testConf`: lines of test.conf that change the defaults.
    explicit CSaneTestConfig(const std::string& testConf = {}, Backends backends = kTestBackend)
    {
        Write(testConf);
        WriteBackends(backends);
    }
    ~CSaneTestConfig()
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name != "dll.conf" && name != "test.conf") std::filesystem::remove_all(entry.path(), ec);
        }
        Write({});
        WriteBackends(kTestBackend);
    }
    CSaneTestConfig(const CSaneTestConfig&) = delete;
    CSaneTestConfig& operator=(const CSaneTestConfig&) = delete;

    // A file in the folder (the adapter's default-device file in tests).
    std::string Path(const std::string& name) const { return (Folder() / name).string(); }

private:
    struct Holder {
        Holder()
        {
            std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "sane-XXXXXX").string();
            if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
            dir = tmpl;
            WriteBackendsTo(dir, kTestBackend);
            ::setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
            KeepTestBackendLoaded();
        }
        ~Holder()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
        std::filesystem::path dir;
    };
    // Now and then SANE's test backend leaves a 64 KiB buffer of its reader
    // unfreed. Unloaded at sane_exit, the backend would leave that leak
    // without a name; kept loaded, the leak checker knows it as the
    // backend's and leaves it out (tests/lsan.supp).
    static void KeepTestBackendLoaded()
    {
        Dl_info info{};
        if (::dladdr(reinterpret_cast<void*>(&sane_init), &info) == 0 || info.dli_fname == nullptr) return;
        const std::filesystem::path backend =
            std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
        ::dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    static const std::filesystem::path& Folder()
    {
        static Holder holder;
        return holder.dir;
    }
    static void Write(const std::string& testConf) { std::ofstream(Folder() / "test.conf") << kTestDefaults << testConf; }
    // SANE reads dll.conf again at every sane_init.
    static void WriteBackendsTo(const std::filesystem::path& dir, Backends backends)
    {
        std::ofstream(dir / "dll.conf") << (backends == kTestBackend ? "test\n" : "");
    }
    static void WriteBackends(Backends backends) { WriteBackendsTo(Folder(), backends); }
};
