// A private CUPS scheduler for tests: queues that print into files of a temporary folder.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/CupsPrintSystem.h"

// Starts cupsd from a temporary folder: its own configuration, spool, state
// and logs, listening only on a socket in that folder, with file: queues
// allowed. CUPS_SERVER and CUPS_SERVERROOT point at it before libcups is
// first used, so nothing of the machine's own CUPS is ever asked or changed.
// The scheduler is stopped by its process id when the fixture goes.
//
// One per process (libcups keeps its server for the process): use Get().
// The tests of a program share it: every queue a test adds goes again when
// the test ends, with its jobs and its output file, so the next test finds
// the scheduler as empty as the first one did.
class CupsFixture {
public:
    // The process's scheduler, started on first use. Check Started().
    static CupsFixture& Get();

    CupsFixture(const CupsFixture&) = delete;
    CupsFixture& operator=(const CupsFixture&) = delete;
    ~CupsFixture();

    bool Started() const { return m_pid > 0; }
    // Why the scheduler could not be started (with its log).
    const std::string& Error() const { return m_error; }
    const std::string& Folder() const { return m_folder; }
    const std::string& Socket() const { return m_socket; }
    // The CUPS print system on this scheduler.
    CupsPrintSystem& PrintSystem() { return m_system; }

    // Makes a queue that writes its jobs into OutputFile(name). An empty
    // ppd makes a raw queue (its jobs go nowhere on a file: device, but it
    // is listed and measured). Options are "name=value" queue defaults.
    // False (with Error()) when lpadmin failed.
    bool AddQueue(const std::string& name, const std::string& ppd, const std::string& comment = "",
                  const std::vector<std::string>& options = {}, const std::string& deviceUri = "");
    // Removes the queue with every job it has held and its output file.
    bool RemoveQueue(const std::string& name);
    // Removes every queue added since the scheduler started (at the end of
    // each test).
    void RemoveAddedQueues();
    bool SetDefault(const std::string& name);
    // Stops the queue from taking jobs (cupsreject) or lets it again.
    bool SetAccepting(const std::string& name, bool accepting);
    std::string OutputFile(const std::string& queue) const;
    // Waits until the queue has no pending job (at most timeoutMs); the
    // bytes of its output file, or false on timeout.
    bool WaitForOutput(const std::string& queue, std::string& bytes, int timeoutMs = 10000);
    // A job attribute of a job as the scheduler keeps it; empty when absent.
    std::string JobAttribute(int jobId, const char* name);
    // The scheduler's error log (for failure messages).
    std::string Log() const;

    // A shipped printer description file by name ("corvane-nb18.ppd").
    static std::string Ppd(const std::string& file);
    // An ordinary office printer that takes PDF jobs (raw queues print
    // nothing into a file: device).
    static std::string OfficePpd();
    // The "Generic PDF Printer" description that cups-filters installs: an
    // office printer whose jobs run through the real filter chain (pdftopdf
    // places the page on the paper the job names, wrapped in the printer's
    // job language). Empty when cups-filters is not installed.
    static std::string GenericPdfPpd();

private:
    CupsFixture();
    bool Start();
    void Stop();
    bool Run(const std::vector<std::string>& argv);
    void PurgeJobs(const std::string& name);

    std::string m_folder;
    std::string m_socket;
    std::string m_error;
    pid_t m_pid = -1;
    CupsPrintSystem m_system;
    std::set<std::string> m_queues;
};
