// Printers described in a temporary file, made the process's print system for a test.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/FixturePrintSystem.h"
#include "tests/TempFolder.h"

// A description file of queues in a fresh temporary folder, read by a
// FixturePrintSystem that replaces the process's print system while the
// object lives. Jobs land in Folder().
class FixturePrinters {
public:
    struct Queue {
        std::string name;
        std::string driver;
        std::string port = "usb://Corvane/Cutter?serial=1";
        std::string comment;
        int status = 0;
        bool accepting = true;
        bool isDefault = false;
        std::string media = "60000x200000";       // hundredths of a millimetre
        std::string margins = "1000,500,1000,500"; // left, bottom, right, top
        int resolution = 1016;
        // "name=WxL;..." in hundredths of a millimetre; empty: the medium alone.
        std::string mediaList;
        std::map<std::string, std::string> options;
    };

    FixturePrinters();
    ~FixturePrinters();
    FixturePrinters(const FixturePrinters&) = delete;
    FixturePrinters& operator=(const FixturePrinters&) = delete;

    void Add(const Queue& queue);
    // A cutter queue with the usual roll (600 x 2000 mm, 1016 dpi).
    void AddCutter(const std::string& name, const std::string& driver, bool isDefault = false);
    // A cutter queue that writes its jobs to a file, on a sheet of `media`.
    void AddFileCutter(const std::string& name, const std::string& driver, const std::string& media);
    void Remove(const std::string& name);

    FixturePrintSystem& System() { return *m_system; }
    std::string Folder() const { return m_folder.Dir().string(); }
    // A file of a written job: ".data", ".title", ".devmode", ".queue", ".options".
    std::string JobFile(int job, const char* extension) const;

private:
    CTempFolder m_folder;
    std::string m_file;
    std::unique_ptr<FixturePrintSystem> m_system;
};
