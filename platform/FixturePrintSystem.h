// A print system of printers described in a file, whose jobs are written to files.
#pragma once

#include <memory>
#include <string>

#include "PrintSystem.h"

class CSettingsStore;

// Stands in for the spooler where no real one may be touched (tests, trying
// the program out). The description file has the settings file's form, one
// section per queue:
//
//     [Shop cutter]
//     Driver="Corvane VT-480"
//     Port="usb://Corvane/VT-480?serial=A1"
//     Comment="Workshop"
//     Status=0                      ; 0 idle
//     Accepting=1
//     Default=1
//     Media="60000x100000"          ; hundredths of a millimetre
//     Margins="1000,1000,1000,1000" ; left, bottom, right, top
//     Resolution=1016
//     Option.perforation-force="true"
//
// The file is read again for every question, so a test may change it (once
// for all the questions of a reading, as the spooler is asked once). Each
// job goes to the file's folder as job-N.data, with job-N.title (its title),
// job-N.devmode (the device mode's bytes), job-N.queue (queue name, a
// line break, the document format) and job-N.options (the job's options, one
// "name=value" a line) beside it; N counts up from 1.
class FixturePrintSystem : public PrintSystem {
public:
    explicit FixturePrintSystem(std::string descriptionFile);

    const std::string& GetDescriptionFile() const { return m_file; }
    // The folder the jobs are written to.
    std::string GetJobFolder() const;
    // How many times the description file has been read.
    int GetReadCount() const { return m_reads; }

    bool EnumPrinters(std::vector<tagPrinterInfo2>& printers) override;
    bool GetPrinter(const std::string& name, tagPrinterInfo2& info) override;
    std::string GetDefaultPrinter() override;
    bool GetDefaultMedia(const std::string& name, tagPrinterMedia& media) override;
    // "MediaList" = "name=WxL;name=WxL" (hundredths of a millimetre; the name
    // is also the medium's keyword, the margins are the default's); the
    // default medium alone without one.
    bool GetMediaList(const std::string& name, std::vector<tagPrinterPaper>& papers) override;
    int SubmitJob(const std::string& printer, const std::string& title, const std::string& format,
                  const std::string& data, const HGLOBAL& devMode) override;

protected:
    void EndReading() override;

private:
    // The description as the file holds it now, or as the reading read it;
    // null when the file cannot be read.
    std::shared_ptr<CSettingsStore> Read();

    std::string m_file;
    std::shared_ptr<CSettingsStore> m_held;
    int m_reads = 0;
};
