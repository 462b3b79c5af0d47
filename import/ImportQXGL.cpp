#include "import/ImportQXGL.h"

#include <cstdint>

#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MathUtil.h"
#include "platform/WaitCursor.h"

namespace {

// A number of a command: the value, whether it had a digit, and whether the
// byte that ended it (consumed with it) also ends the command.
struct tagPlotterNumber {
    std::uint32_t value = 0;
    bool ok = false;
    bool endsCommand = false;
};

// Spaces before the number are skipped; no sign is accepted. The value is
// built the way the plotter does, in unsigned 32-bit arithmetic.
tagPlotterNumber ReadNumber(CArchive& ar)
{
    BYTE b = 0;
    do {
        ar >> b;
    } while (b == ' ');
    tagPlotterNumber number;
    while (b >= '0' && b <= '9') {
        number.value = number.value * 10u + static_cast<std::uint32_t>(b - '0');
        number.ok = true;
        ar >> b;
    }
    number.endsCommand = b == ';' || b == '\r' || b == '\n';
    return number;
}

// 1016 plotter units per inch; the plotter's y grows upwards. A value far
// outside the sheet saturates instead of turning into a stray -1.
int ToMicrons(std::uint32_t value, int sign)
{
    const std::int64_t units = static_cast<std::int32_t>(value);
    const std::int64_t product = units * 25400 * sign;
    const std::int64_t half = product >= 0 ? 508 : -508;
    return ClampToInt32((product + half) / 1016);
}

CBezierSegment PlotterNode(const tagPlotterNumber& x, const tagPlotterNumber& y)
{
    return CBezierSegment(CPoint(ToMicrons(x.value, 1), ToMicrons(y.value, -1)));
}

}  // namespace

BOOL CImportQXGL::ScanForInit(CArchive& ar)
{
    try {
        for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
            BYTE b = 0;
            ar >> b;
            if (b != 'I' && b != 'i') continue;
            ar >> b;
            if (b != 'N' && b != 'n') continue;
            ar >> b;
            if (b == ';') return TRUE;
        }
    } catch (...) {
    }
    return FALSE;
}

BOOL CImportQXGL::IsFormat(const std::string& path)
{
    try {
        CStdFile file;
        if (!file.Open(path, CFile::modeRead)) return FALSE;
        CArchive ar(&file, CArchive::load);
        return ScanForInit(ar);
    } catch (...) {
        return FALSE;
    }
}

BOOL CImportQXGL::Import(const std::string& path)
{
    try {
        CStdFile file;
        if (!file.Open(path, CFile::modeRead)) return FALSE;
        CWaitCursor wait;
        CArchive ar(&file, CArchive::load);
        return Read(ar);
    } catch (...) {
        return FALSE;
    }
}

BOOL CImportQXGL::Read(CArchive& ar)
{
    m_sets.clear();
    m_sets.push_back(std::make_unique<CBezierPointArray>());
    CBezierPointArray& set = *m_sets.back();
    CBezierPoint* current = nullptr;
    // A pen-down continues from the last pen-down point, whatever point the
    // pen-up before it named.
    CBezierSegment lastPenDown;
    try {
        for (;;) {
            BYTE b = 0;
            ar >> b;
            if (b != 'P' && b != 'p') continue;
            ar >> b;
            if (b == 'U' || b == 'u') {
                auto path = std::make_unique<CBezierPoint>();
                set.Add(path.get());
                current = path.release();
                const tagPlotterNumber x = ReadNumber(ar);
                if (x.ok && !x.endsCommand) {
                    const tagPlotterNumber y = ReadNumber(ar);
                    if (y.ok) current->Add(PlotterNode(x, y));
                }
            } else if (b == 'D' || b == 'd') {
                if (current == nullptr) continue;
                if (current->GetSize() == 0) current->Add(lastPenDown);
                for (;;) {
                    const tagPlotterNumber x = ReadNumber(ar);
                    if (!x.ok || x.endsCommand) break;
                    const tagPlotterNumber y = ReadNumber(ar);
                    if (!y.ok) break;
                    lastPenDown = PlotterNode(x, y);
                    current->Add(lastPenDown);
                    if (y.endsCommand) break;
                }
            }
        }
    } catch (...) {
        // The end of the file (or any error of the stream) ends the reading;
        // what was read so far stays.
    }
    return set.GetSize() > 0 ? TRUE : FALSE;
}

BOOL CImportQXGL::GetCurves(int index, CBezierPointArray* out) const
{
    if (out == nullptr || index < 0 || index >= GetCount()) return FALSE;
    for (const CBezierPoint* path : *m_sets[static_cast<std::size_t>(index)]) {
        auto copy = std::make_unique<CBezierPoint>(*path);
        out->Add(copy.get());
        copy.release();
    }
    return TRUE;
}
