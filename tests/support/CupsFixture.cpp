/*
 * Runs one cupsd child out of a temporary folder and drives it with lpadmin processes and libcups
 * requests. The constructor writes both configuration files, forks the scheduler and waits until
 * its socket accepts a connection; when a step fails, m_error says why and Started() is false. A
 * successful start then points libcups at that socket, which the later requests rely on. Names of
 * added queues collect in m_queues, and a test listener removes those queues after each test. The
 * destructor ends the process before it deletes the folder.
 */
#include "tests/support/CupsFixture.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Upper bounds for polling loops that return as soon as their condition holds, so a generous value
// costs time only when something hangs.
constexpr int kStartTimeoutMs = 10000;
constexpr int kToolTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;

const char* const kCupsd[] = {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"};
const char* const kLpadmin[] = {"/usr/sbin/lpadmin", "/usr/local/sbin/lpadmin"};

// The first path that this process may execute wins, so the order of the lists is the order of
// preference. An empty string means that none was found.
std::string FirstExisting(const char* const* paths, int count)
{
    for (int i = 0; i < count; ++i)
        if (::access(paths[i], X_OK) == 0) return paths[i];
    return {};
}

// The steady clock keeps the limits right when the wall clock is changed. An int of milliseconds
// lasts about 24 days, far beyond the timeouts here.
int ElapsedMs(Clock::time_point since)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Filters run as the scheduler's own user: every folder above the fixture
// must let others through.
bool TraversableByAll(const fs::path& folder)
{
    // Climbs to the root, which is not itself checked. For /a/b it looks at /a/b and then /a; one
    // folder without the execute bit for others is enough to say no.
    for (fs::path p = folder; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        struct stat st;
        if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

// A file that cannot be opened reads as an empty string, so error messages can be put together
// without checking that the log exists.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Waits for the child for at most timeoutMs; kills it when it takes longer.
// Returns its exit status, or -1 when it had to be killed.
int WaitBounded(pid_t pid, int timeoutMs)
{
    const auto start = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // An exit code of 3 comes back as 3. A child ended by a signal gives -1, the same as a
        // timeout, so callers can't tell the two apart.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // An interrupted wait is tried again; another error, such as the child having been reaped
        // already, would never clear up by polling.
        if (done < 0 && errno != EINTR) return -1;
        if (ElapsedMs(start) > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Tells whether something is listening on the socket. The connection is closed at once and nothing
// is sent over it.
bool CanConnect(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Zeroing the address and copying one byte less than the array holds keeps the path
    // terminated. A longer path would be cut and name another socket, which is why Start() checks
    // the length first.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

namespace {

// Puts the shared scheduler back to empty after each test.
class QueueSweeper : public ::testing::EmptyTestEventListener {
public:
    // The listener only borrows the fixture. It is registered with a fixture that is already
    // constructed and has static lifetime.
    explicit QueueSweeper(CupsFixture& fixture) : m_fixture(fixture) {}
    void OnTestEnd(const ::testing::TestInfo&) override { m_fixture.RemoveAddedQueues(); }

private:
    CupsFixture& m_fixture;
};

}  // namespace

CupsFixture& CupsFixture::Get()
{
    // Both statics are initialised once, in this order, so later calls neither start a second
    // scheduler nor append a second listener.
    static CupsFixture fixture;
    // The test framework owns the listener from here on.
    static const bool sweeping =
        (::testing::UnitTest::GetInstance()->listeners().Append(new QueueSweeper(fixture)), true);
    (void)sweeping;
    return fixture;
}

CupsFixture::CupsFixture() { Start(); }

CupsFixture::~CupsFixture() { Stop(); }

std::string CupsFixture::Ppd(const std::string& file) { return std::string(VANTRELIA_PPD_DIR) + "/" + file; }

std::string CupsFixture::OfficePpd() { return std::string(VANTRELIA_TEST_PRINTERS) + "/office-pdf.ppd"; }

std::string CupsFixture::GenericPdfPpd()
{
    // Packaged and locally installed copies are tried in turn. The file must be readable, not
    // merely present.
    for (const char* path : {"/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd",
                             "/usr/local/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"})
        if (::access(path, R_OK) == 0) return path;
    return {};
}

bool CupsFixture::Start()
{
    // The test framework's folder is preferred, but a private one, such as a folder under a home
    // directory with mode 0700, would shut out the filters.
    fs::path base = ::testing::TempDir();
    if (!TraversableByAll(base)) base = "/tmp";
    // mkdtemp replaces the six X characters in place, so tmpl holds the real folder name
    // afterwards.
    std::string tmpl = (base / "vantrelia-cups-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
        m_error = "cannot make a temporary folder";
        return false;
    }
    m_folder = tmpl;
    const fs::path root(m_folder);
    m_socket = (root / "cups.sock").string();
    // The terminating null has to fit as well, hence >= and not >. With the 108 bytes that Linux
    // gives sun_path, 107 characters is the longest path accepted.
    if (m_socket.size() >= sizeof(sockaddr_un::sun_path)) {
        m_error = "socket path too long: " + m_socket;
        return false;
    }
    std::error_code ec;
    // mkdtemp creates its folder with mode 0700 and the umask can narrow the others, so the modes
    // are set explicitly. Without that, a scheduler running filters as another user could not
    // reach its spool or the output folder.
    for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log", "out"}) {
        fs::create_directories(root / sub, ec);
        ::chmod((root / sub).c_str(), 0755);
    }
    ::chmod(m_folder.c_str(), 0755);

    // These directives move the scheduler's files into the fixture's folder. FileDevice is what
    // permits the file: addresses that AddQueue() uses by default.
    std::ostringstream files;
    files << "ServerRoot " << (root / "etc").string() << "\n"
          << "RequestRoot " << (root / "spool").string() << "\n"
          << "TempDir " << (root / "spool/tmp").string() << "\n"
          << "CacheDir " << (root / "cache").string() << "\n"
          << "StateDir " << (root / "state").string() << "\n"
          << "ErrorLog " << (root / "log/error_log").string() << "\n"
          << "AccessLog " << (root / "log/access_log").string() << "\n"
          << "PageLog " << (root / "log/page_log").string() << "\n"
          << "Printcap " << (root / "state/printcap").string() << "\n"
          << "FileDevice Yes\n";
    if (::geteuid() == 0) {
        // Filters never run as root: the scheduler hands them to lp.
        files << "User lp\nGroup lp\n";
    } else if (const group* g = ::getgrgid(::getegid())) {
        // Without root no User line is written, and the group of this process becomes the
        // scheduler's administrative group. If the group has no name entry, the line is left out.
        files << "SystemGroup " << g->gr_name << "\n";
    }
    std::ostringstream conf;
    // The policy's one rule covers all operations and asks for no login, so lpadmin and the
    // requests to /admin/ work unattended. With abort-job a failing job is dropped and the queue
    // keeps running, so later jobs are not held up by it.
    conf << "Listen " << m_socket << "\n"
         << "Browsing No\nWebInterface No\nLogLevel warn\nErrorPolicy abort-job\n"
         << "DefaultAuthType None\n"
         // Queues keep the default medium of their description file instead
         // of the machine's paper size.
         << "DefaultPaperSize None\n"
         << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
         << "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
         << "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
         << "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const std::string filesPath = (root / "cups-files.conf").string();
    const std::string confPath = (root / "cupsd.conf").string();
    if (!WriteText(filesPath, files.str()) || !WriteText(confPath, conf.str())) {
        m_error = "cannot write the configuration";
        return false;
    }

    const std::string cupsd = FirstExisting(kCupsd, 2);
    if (cupsd.empty()) {
        m_error = "cupsd is not installed";
        return false;
    }
    // Catches what cupsd prints before its own error log is open, such as complaints about the
    // configuration.
    const std::string outPath = (root / "log/cupsd.out").string();
    const pid_t pid = ::fork();
    if (pid < 0) {
        m_error = "fork failed";
        return false;
    }
    // The child leads a process group whose id equals its pid, which lets Stop() signal the group
    // without hitting the test process. The -f option keeps cupsd in the foreground, so the forked
    // pid stays that of the scheduler and can be waited for. If the exec fails, exit code 127 is
    // picked up by the loop below.
    if (pid == 0) {
        ::setpgid(0, 0);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execl(cupsd.c_str(), cupsd.c_str(), "-f", "-c", confPath.c_str(), "-s", filesPath.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    m_pid = pid;

    const auto start = Clock::now();
    // A fork that succeeded says nothing about readiness, so the socket itself is polled. Each
    // round also looks for an early exit, which ends the wait long before the timeout.
    while (!CanConnect(m_socket)) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // waitpid has reaped the child, so its id may be reused. Forgetting it keeps Stop()
            // from signalling an unrelated process, and makes Started() false.
            m_pid = -1;
            m_error = "cupsd ended at start:\n" + ReadText(outPath) + Log();
            return false;
        }
        if (ElapsedMs(start) > kStartTimeoutMs) {
            Stop();
            m_error = "cupsd did not open its socket:\n" + Log();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Everything of libcups in this process and in the tools it starts goes
    // to the private scheduler, and reads its client settings from there.
    ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", (root / "etc").c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    // The environment above reaches the tools started later; this call sets the server directly
    // for libcups here, even if another one had been picked before.
    cupsSetServer(m_socket.c_str());
    return true;
}

void CupsFixture::Stop()
{
    // The guard skips the signals when cupsd never started, has already ended at start or was
    // stopped before. A pid of -1 passed to kill would address every process this user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // SIGTERM gives the scheduler a chance to end its own children. A negative result means a
        // timeout, a death by signal or a failed wait, and then the whole group is killed.
        if (WaitBounded(m_pid, kStopTimeoutMs) < 0) {
            // Whatever the scheduler started goes with it.
            ::kill(-m_pid, SIGKILL);
        }
        m_pid = -1;
    }
    // Comes after the process has ended, since a running scheduler could still write into the
    // folder. The path is empty when mkdtemp failed, and then there is nothing to delete.
    if (!m_folder.empty()) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

bool CupsFixture::Run(const std::vector<std::string>& argv)
{
    // Every call truncates the same file, so it holds the output of the latest tool only. It is
    // copied into m_error before another call can replace it.
    const std::string outPath = m_folder + "/log/tool.out";
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // execv wants a null-terminated array of mutable pointers. They point into argv's strings,
        // which stay alive until the program is replaced.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    const int status = WaitBounded(pid, kToolTimeoutMs);
    // Anything but 0 is a failure: 127 when the program could not be executed, -1 when it was
    // killed or a signal ended it, otherwise the tool's own exit code.
    if (status != 0) {
        m_error = argv[0] + " failed (" + std::to_string(status) + "): " + ReadText(outPath);
        return false;
    }
    return true;
}

bool CupsFixture::AddQueue(const std::string& name, const std::string& ppd, const std::string& comment,
                           const std::vector<std::string>& options, const std::string& deviceUri)
{
    const std::string lpadmin = FirstExisting(kLpadmin, 2);
    if (!Started() || lpadmin.empty()) return false;
    std::vector<std::string> argv = {lpadmin, "-p", name, "-E", "-v",
                                     deviceUri.empty() ? "file://" + OutputFile(name) : deviceUri};
    // Without -P no description file is set, which makes the queue raw.
    if (!ppd.empty()) {
        argv.push_back("-P");
        argv.push_back(ppd);
    }
    if (!comment.empty()) {
        argv.push_back("-D");
        argv.push_back(comment);
    }
    for (const std::string& option : options) {
        argv.push_back("-o");
        argv.push_back(option);
    }
    if (!Run(argv)) return false;
    // Recorded only after lpadmin succeeded, so the sweep at the end of a test does not try to
    // delete queues whose creation failed.
    m_queues.insert(name);
    return true;
}

bool CupsFixture::RemoveQueue(const std::string& name)
{
    if (!Started()) return false;
    // Has to come before the deletion, because the purge request addresses the jobs through the
    // printer's own URI.
    PurgeJobs(name);
    const bool removed = Run({FirstExisting(kLpadmin, 2), "-x", name});
    if (removed) m_queues.erase(name);
    std::error_code ec;
    // The output file goes even if lpadmin failed. Otherwise WaitForOutput() could take old bytes
    // for those of a new queue with the same name.
    fs::remove(OutputFile(name), ec);
    return removed;
}

void CupsFixture::RemoveAddedQueues()
{
    // RemoveQueue() erases the name from m_queues and still uses it afterwards. Looping over a
    // copy keeps both the iterator and the string valid.
    const std::set<std::string> queues = m_queues;
    for (const std::string& name : queues) RemoveQueue(name);
    // Also drops names whose removal failed, so the next test's sweep starts from an empty set.
    m_queues.clear();
}

void CupsFixture::PurgeJobs(const std::string& name)
{
    // The scheduler keeps finished jobs in its history; a queue added again
    // under the same name would list them.
    ipp_t* request = ippNewRequest(IPP_OP_PURGE_JOBS);
    char uri[1024];
    // Escapes what a URI can't hold, so "my queue" becomes /printers/my%20queue. The host is only
    // part of the name; the request travels over the default connection, which is the private
    // socket.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "purge-jobs", 1);
    // cupsDoRequest frees the request itself, so only the response is deleted here. The outcome is
    // not reported to the caller.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
}

// If lpadmin is missing, the program name is empty, the exec fails and Run() returns false with
// status 127.
bool CupsFixture::SetDefault(const std::string& name) { return Run({FirstExisting(kLpadmin, 2), "-d", name}); }

bool CupsFixture::SetAccepting(const std::string& name, bool accepting)
{
    // The same request as cupsaccept and cupsreject, sent from here.
    ipp_t* request = ippNewRequest(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS);
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    // The successful IPP statuses are the lowest numbers and end with this one; client and server
    // errors lie above it. A request that got no response leaves an error here too.
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

std::string CupsFixture::OutputFile(const std::string& queue) const { return m_folder + "/out/" + queue; }

bool CupsFixture::WaitForOutput(const std::string& queue, std::string& bytes, int timeoutMs)
{
    const auto start = Clock::now();
    for (;;) {
        cups_job_t* jobs = nullptr;
        // The 0 asks for the jobs of all users, not just those of the current one. Held jobs count
        // as active, so a held job keeps this waiting until the timeout.
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(active > 0 ? active : 0, jobs);
        // A negative count is a failed query and not an idle queue, so it is asked again until the
        // time is up.
        if (active == 0) break;
        if (ElapsedMs(start) > timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::error_code ec;
    // An idle queue may have printed nothing at all. In that case the result is false and bytes
    // keeps its old content.
    if (!fs::exists(OutputFile(queue), ec)) return false;
    bytes = ReadText(OutputFile(queue));
    return true;
}

std::string CupsFixture::JobAttribute(int jobId, const char* name)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    // The job number alone identifies the job, so the queue need not be known.
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::string value;
    if (response != nullptr) {
        // IPP_TAG_ZERO matches a value of whatever type, and the value is then turned into text.
        // Text that does not fit the buffer is cut to 2047 characters.
        if (ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
            char buffer[2048];
            ippAttributeString(attr, buffer, sizeof buffer);
            value = buffer;
        }
        // The attribute belongs to the response, so this waits until its text has been copied into
        // value.
        ippDelete(response);
    }
    return value;
}

std::string CupsFixture::Log() const { return ReadText(fs::path(m_folder) / "log/error_log"); }
