/*
 * Turns the first page of a PDF found in a printer's job bytes into measured patches of ink.
 * Read() cuts the PDF out of whatever surrounds it, takes the page size and rotation from pdfinfo,
 * has pdftoppm render the page in grey, then groups dark pixels into marks in millimetres from the
 * top left corner. The tools exchange files with fixed names in the caller's folder, so a second
 * read there overwrites the first one's files.
 */
#include "tests/support/PdfPaper.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kToolTimeoutMs = 60000;
constexpr double kMmPerInch = 25.4;
// Darker than mid-grey counts as ink.
constexpr unsigned char kInk = 128;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a tool with its output in `output`; false when it cannot be started,
// fails, or takes longer than a minute (it is killed then).
bool RunTool(const std::vector<std::string>& argv, const std::string& output, std::string& error)
{
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = "fork failed";
        return false;
    }
    // Standard output and error share one file, so a failure message can quote both. The tool is
    // looked up in PATH, and exit code 127 reports that it could not be executed.
    if (pid == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    const auto start = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            // A tool ended by a signal has no exit code and is reported as -1.
            error = argv[0] + " failed (" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                    "): " + ReadFile(output);
            return false;
        }
        if (done < 0 && errno != EINTR) {
            error = "waitpid failed";
            return false;
        }
        if (Clock::now() - start > std::chrono::milliseconds(kToolTimeoutMs)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            error = argv[0] + " took too long";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The next token of a PGM header, past blanks and comments.
bool HeaderNumber(const std::string& data, std::size_t& at, int& value)
{
    while (at < data.size()) {
        // Stops at the newline, which the next round skips as an ordinary blank.
        if (data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
        } else if (std::isspace(static_cast<unsigned char>(data[at]))) {
            ++at;
        } else {
            break;
        }
    }
    const std::size_t begin = at;
    while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at]))) ++at;
    // No digit at this place means a malformed header or the end of the data; value is then left
    // alone.
    if (at == begin) return false;
    value = std::stoi(data.substr(begin, at - begin));
    return true;
}

}  // namespace

double tagPaperMark::Fill(int dpi) const
{
    // The share of the bounding box that is inked. At 254 dpi a pixel is 0.1 mm wide and covers
    // 0.01 square mm, so 5000 pixels in a box of 10 x 10 mm give 50 / 100 = 0.5. The dpi must be
    // the one the page was rendered with.
    const double pixelArea = (kMmPerInch / dpi) * (kMmPerInch / dpi);
    const double box = Width() * Height();
    return box > 0 ? pixels * pixelArea / box : 0;
}

bool PdfPaper::Fail(const std::string& error)
{
    m_error = error;
    return false;
}

bool PdfPaper::Read(const std::string& bytes, const std::string& folder, int dpi)
{
    // Cleared before anything can fail, so a failed read does not leave the marks of an earlier
    // page.
    m_marks.clear();
    m_dpi = dpi;
    const std::size_t begin = bytes.find("%PDF");
    // The last end marker is taken because a PDF that was updated in place holds several.
    const std::size_t end = bytes.rfind("%%EOF");
    if (begin == std::string::npos || end == std::string::npos || end < begin) return Fail("no PDF in the bytes");
    const fs::path dir(folder);
    const std::string pdf = (dir / "page.pdf").string();
    {
        // The inner scope closes the stream, so the whole file is on disk before pdfinfo opens it.
        std::ofstream out(pdf, std::ios::binary);
        // The 5 is the length of the end marker: with begin at 100 and end at 900, 805 bytes are
        // written and the marker is complete.
        out << bytes.substr(begin, end + 5 - begin) << "\n";
        if (!out) return Fail("cannot write " + pdf);
    }

    const std::string info = (dir / "pdfinfo.txt").string();
    if (!RunTool({"pdfinfo", "-f", "1", "-l", "1", pdf}, info, m_error)) return false;
    std::istringstream lines(ReadFile(info));
    for (std::string line; std::getline(lines, line);) {
        // pdfinfo words these lines differently when it is given a page range, so both forms are
        // accepted.
        if (line.rfind("Page    1 size:", 0) == 0 || line.rfind("Page size:", 0) == 0)
            std::sscanf(line.c_str() + line.find(':') + 1, "%lf x %lf", &m_widthPoints, &m_heightPoints);
        if (line.rfind("Page    1 rot:", 0) == 0 || line.rfind("Page rot:", 0) == 0)
            std::sscanf(line.c_str() + line.find(':') + 1, "%d", &m_rotation);
    }
    if (m_widthPoints <= 0 || m_heightPoints <= 0) return Fail("pdfinfo gave no page size: " + ReadFile(info));

    const std::string rendered = (dir / "page").string();
    // With -singlefile the picture is named page.pgm without a page number, which is the name read
    // below.
    if (!RunTool({"pdftoppm", "-r", std::to_string(dpi), "-gray", "-singlefile", "-f", "1", "-l", "1", pdf, rendered},
                 (dir / "pdftoppm.txt").string(), m_error))
        return false;
    const std::string pgm = ReadFile(rendered + ".pgm");
    // Starts behind the two characters of "P5". The checks stop at the first failure, so the
    // signature is tested before the three numbers are read in file order.
    std::size_t at = 2;
    int width = 0, height = 0, maxValue = 0;
    if (pgm.rfind("P5", 0) != 0 || !HeaderNumber(pgm, at, width) || !HeaderNumber(pgm, at, height) ||
        !HeaderNumber(pgm, at, maxValue) || maxValue != 255 || width <= 0 || height <= 0)
        return Fail("pdftoppm wrote no 8-bit grey picture");
    // Only one byte may be skipped: a dark pixel of value 32 looks like a space and would be lost
    // if blanks were skipped freely.
    ++at;  // the one blank after the header
    // A maximum of 255 means one byte per pixel. The cast comes before the product so that a large
    // page does not overflow int.
    if (pgm.size() < at + static_cast<std::size_t>(width) * height) return Fail("the picture is cut short");
    const auto* pixels = reinterpret_cast<const unsigned char*>(pgm.data() + at);
    const double mmPerPixel = kMmPerInch / dpi;
    m_widthMm = width * mmPerPixel;
    m_heightMm = height * mmPerPixel;

    // Connected patches of ink, eight neighbours each.
    std::vector<bool> seen(static_cast<std::size_t>(width) * height, false);
    // An explicit stack instead of recursion, since a solid area can hold millions of pixels.
    std::vector<std::size_t> stack;
    // Scanning row by row finds a patch at its topmost row first, so the marks come out ordered
    // from top to bottom, and from left to right when they start in the same row.
    for (std::size_t start = 0; start < seen.size(); ++start) {
        if (seen[start] || pixels[start] >= kInk) continue;
        // The bounds start inside out, so the first pixel sets all four of them.
        int x0 = width, y0 = height, x1 = -1, y1 = -1, count = 0;
        seen[start] = true;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t p = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(p % width), y = static_cast<int>(p / width);
            ++count;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Without this check a neighbour at x = -1 would land on the last pixel of the
                    // row above and join patches across the page's edges.
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const std::size_t q = static_cast<std::size_t>(ny) * width + nx;
                    if (seen[q] || pixels[q] >= kInk) continue;
                    // Marked when pushed and not when popped, so a pixel enters the stack once and
                    // count is exact.
                    seen[q] = true;
                    stack.push_back(q);
                }
            }
        }
        tagPaperMark mark;
        mark.left = x0 * mmPerPixel;
        mark.top = y0 * mmPerPixel;
        // The last pixel has a width of its own, hence the + 1. At 254 dpi, columns 10 to 19 run
        // from 1.0 to 2.0 mm, and even a single pixel gets a box with an area.
        mark.right = (x1 + 1) * mmPerPixel;
        mark.bottom = (y1 + 1) * mmPerPixel;
        mark.pixels = count;
        m_marks.push_back(mark);
    }
    return true;
}
