#include "import/ImportAI.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <new>

#include "platform/File.h"
#include "platform/MathUtil.h"

namespace {

constexpr std::string_view kSignature = "%!PS-Adobe-";
constexpr std::string_view kCropMarkComment = "%%CorvaneCropMark:";
constexpr std::string_view kPerforationMarker = "/VantreliaPerforationMark";
constexpr std::string_view kColorMarker = "/VantreliaCutLineColor";

// The C locale, made once: numbers in the files use a decimal point whatever
// the user's locale says.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the decimal number at the start of text (an optional sign,
// digits with an optional fraction, an optional exponent); 0 when none.
std::size_t ScanDecimal(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Converts a decimal number found by ScanDecimal; outOfRange when it does not
// fit a double (it is then infinite or zero).
double ConvertDecimal(std::string_view number, bool* outOfRange)
{
    const std::string text(number);
    errno = 0;
    const double value = strtod_l(text.c_str(), nullptr, CLocale());
    if (outOfRange != nullptr) *outOfRange = errno == ERANGE;
    return value;
}

// The usual lenient reading: leading white space, then as much of a decimal
// number as there is; 0 without one.
double LenientNumber(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && IsSpace(text[start])) ++start;
    text.remove_prefix(start);
    const std::size_t n = ScanDecimal(text);
    return n == 0 ? 0.0 : ConvertDecimal(text.substr(0, n), nullptr);
}

// The next operand of a line: the text up to the next space read leniently;
// that text and the space are removed. Without a space it reads as 0 and
// nothing is removed.
double NextOperand(std::string_view& rest)
{
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return 0.0;
    const double value = LenientNumber(rest.substr(0, space));
    rest.remove_prefix(space + 1);
    return value;
}

// The next pair of operands in micrometres, y negated unless told otherwise
// (PostScript's y grows upwards, the document's downwards). Coordinates far
// outside the 32-bit range saturate.
CPoint NextPair(std::string_view& rest, bool negateY = true)
{
    const double x = NextOperand(rest);
    const double y = NextOperand(rest);
    const double k = CImportAI::kMicronsPerPoint;
    return CPoint(TruncToInt(x * k), TruncToInt(y * (negateY ? -k : k)));
}

// A whole number read leniently from the next operand: its integer part, 0
// without one.
int NextWholeNumber(std::string_view& rest)
{
    const std::size_t space = rest.find(' ');
    std::string_view text = rest.substr(0, space);
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1LL << 32);
    if (space != std::string_view::npos) rest.remove_prefix(space + 1);
    return ClampToInt32(negative ? -value : value);
}

int Difference(int a, int b) { return ClampToInt32(static_cast<std::int64_t>(a) - b); }

// Splits a buffer into lines. Every byte below 20, 127 and every byte from
// 128 up ends a line (control characters, tabs included, and anything that
// is not plain ASCII); CR LF counts as one end. A line that would start at
// the end of the buffer or at a zero byte means there is none left.
class CLineReader {
public:
    CLineReader(const BYTE* buffer, std::size_t length, std::size_t start)
        : m_buffer(buffer), m_length(length), m_pos(start)
    {
    }

    bool Next(std::string_view& line)
    {
        if (m_pos >= m_length || m_buffer[m_pos] == 0) return false;
        const std::size_t start = m_pos;
        while (m_pos < m_length && !EndsLine(m_buffer[m_pos])) ++m_pos;
        line = std::string_view(reinterpret_cast<const char*>(m_buffer) + start, m_pos - start);
        if (m_pos < m_length) {
            const bool crlf = m_buffer[m_pos] == '\r' && m_pos + 1 < m_length && m_buffer[m_pos + 1] == '\n';
            m_pos += crlf ? 2 : 1;
        }
        return true;
    }

private:
    static bool EndsLine(BYTE b) { return b < 20 || b >= 127; }

    const BYTE* m_buffer;
    std::size_t m_length;
    std::size_t m_pos;
};

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

}  // namespace

BOOL CImportAI::ScanHeader(CFile& file)
{
    // The scan may look at the byte at position 256 (the last one of a
    // signature whose "%" lies at 246).
    BYTE head[257];
    std::size_t got = 0;
    while (got < sizeof head) {
        const std::size_t n = file.Read(head + got, sizeof head - got);
        if (n == 0) break;
        got += n;
    }
    const std::string_view rest = kSignature.substr(1);
    std::size_t pos = 0;
    while (pos <= 255) {
        if (pos >= got) return FALSE;
        if (head[pos++] != '%') continue;
        std::size_t matched = 0;
        while (matched < rest.size() && pos - 1 <= 255) {
            if (pos >= got) return FALSE;
            if (head[pos++] != static_cast<BYTE>(rest[matched])) break;
            ++matched;
        }
        if (matched == rest.size()) return TRUE;
    }
    return FALSE;
}

BOOL CImportAI::IsFormat(const std::string& path)
{
    try {
        CStdFile file;
        if (!file.Open(path, CFile::modeRead)) return FALSE;
        return ScanHeader(file);
    } catch (...) {
        return FALSE;
    }
}

BOOL CImportAI::Import(const std::string& path)
{
    std::vector<BYTE> buffer;
    try {
        CStdFile file;
        if (!file.Open(path, CFile::modeRead)) return FALSE;
        const std::uint64_t length = file.GetLength();
        if (length > buffer.max_size()) return FALSE;
        buffer.resize(static_cast<std::size_t>(length));
        std::size_t got = 0;
        while (got < buffer.size()) {
            const std::size_t n = file.Read(buffer.data() + got, buffer.size() - got);
            if (n == 0) return FALSE;
            got += n;
        }
    } catch (...) {
        return FALSE;
    }
    return Parse(buffer.data(), buffer.size());
}

void CImportAI::Clear()
{
    m_cutSets.clear();
    m_perforatedSets.clear();
    m_pendingCut.reset();
    m_pendingPerforated.reset();
    m_nKind = kCutPath;
    m_cropMark = tagImportCropMark();
}

BOOL CImportAI::Parse(const BYTE* buffer, std::size_t length)
{
    Clear();
    bool read = false;
    try {
        read = buffer != nullptr && ParseBuffer(buffer, length);
    } catch (...) {
        read = false;
    }
    if (!read) Clear();
    return read ? TRUE : FALSE;
}

bool CImportAI::ParseBuffer(const BYTE* buffer, std::size_t length)
{
    const std::string_view all(reinterpret_cast<const char*>(buffer), length);
    const std::size_t signature = all.find(kSignature);
    if (signature == std::string_view::npos) return false;
    CLineReader lines(buffer, length, signature + kSignature.size());
    std::string_view line;

    // Header: the crop-mark comment may stand on any of its lines.
    for (;;) {
        if (!lines.Next(line)) return false;
        if (Contains(line, kCropMarkComment)) ReadCropMark(line);
        if (Contains(line, "%%EndComments")) break;
    }
    // Setup: nothing in it matters but its end.
    for (;;) {
        if (!lines.Next(line)) return false;
        if (Contains(line, "%%EndSetup")) break;
    }

    tagParseState state;
    while (lines.Next(line) && line != "%%EOF") {
        if (!line.empty()) ParseBodyLine(line, state);
    }
    CompletePath(state);
    FlushPending(kCutPath);
    FlushPending(kPerforatedPath);
    return true;
}

void CImportAI::ParseBodyLine(std::string_view line, tagParseState& state)
{
    bool pathOperator = false, pathEnd = false, ignoredOperator = false;
    char op = 0;
    if (line.size() == 1 && std::string_view("nNsSfFbB").find(line[0]) != std::string_view::npos) {
        pathEnd = true;
        op = line[0];
    } else if (line.size() >= 2 && line[line.size() - 2] == ' ') {
        op = line.back();
        pathOperator = std::string_view("mlLcCvVyY").find(op) != std::string_view::npos;
        ignoredOperator = std::string_view("dDijJMw").find(op) != std::string_view::npos;
    }

    // Kind and colour hold from their marker line until the next moveto.
    if (line.starts_with(kPerforationMarker)) m_nKind = kPerforatedPath;
    if (line.starts_with(kColorMarker)) state.color = ReadColorOperand(line);

    if (pathOperator)
        ApplyPathOperator(op, line, state);
    else if (pathEnd)
        ApplyPathEnd(op, state);
    else if (!ignoredOperator && (line == "*u" || line == "*U" || line == "u" || line == "U"))
        FlushPending(m_nKind);
}

void CImportAI::AddNode(tagParseState& state, const CBezierSegment& node)
{
    if (!state.openPath) state.openPath = std::make_unique<CBezierPoint>();
    state.lastNode = state.openPath->Add(node);
    state.current = node.Anchor();
}

bool CImportAI::HasLastNode(const tagParseState& state)
{
    return state.openPath && state.lastNode >= 0 && state.lastNode < state.openPath->GetSize();
}

void CImportAI::LeaveTowards(tagParseState& state, const CPoint& control)
{
    if (HasLastNode(state)) {
        CBezierSegment& last = state.openPath->ElementAt(state.lastNode);
        last.outDx = Difference(control.x, last.x);
        last.outDy = Difference(control.y, last.y);
        return;
    }
    CBezierSegment start(state.current);
    start.outDx = Difference(control.x, state.current.x);
    start.outDy = Difference(control.y, state.current.y);
    AddNode(state, start);
}

void CImportAI::EnterAt(tagParseState& state, const CPoint& end, const CPoint& control, int kind)
{
    CBezierSegment node(end);
    node.inDx = Difference(control.x, end.x);
    node.inDy = Difference(control.y, end.y);
    node.kind = kind;
    AddNode(state, node);
}

void CImportAI::ApplyPathOperator(char op, std::string_view operands, tagParseState& state)
{
    // Lower-case operators make smooth nodes, upper-case ones corners.
    const int kind = (op >= 'a' && op <= 'z') ? 1 : 0;
    switch (op) {
    case 'm': {
        const CPoint p1 = NextPair(operands);
        CompletePath(state);
        m_nKind = kCutPath;
        state.color = kNoOutlineColor;
        state.current = p1;
        state.lastNode = -1;
        break;
    }
    case 'l':
    case 'L': {
        const CPoint p1 = NextPair(operands);
        if (!HasLastNode(state)) AddNode(state, CBezierSegment(state.current));
        EnterAt(state, p1, p1, kind);
        break;
    }
    case 'c':
    case 'C': {
        const CPoint p1 = NextPair(operands);
        const CPoint p2 = NextPair(operands);
        const CPoint p3 = NextPair(operands);
        LeaveTowards(state, p1);
        EnterAt(state, p3, p2, kind);
        break;
    }
    case 'v':
    case 'V': {
        // The first control point lies on the current point.
        const CPoint control = NextPair(operands);
        const CPoint end = NextPair(operands);
        LeaveTowards(state, state.current);
        EnterAt(state, end, control, kind);
        break;
    }
    case 'y':
    case 'Y': {
        // The second control point lies on the end point.
        const CPoint control = NextPair(operands);
        const CPoint end = NextPair(operands);
        LeaveTowards(state, control);
        EnterAt(state, end, end, kind);
        break;
    }
    default:
        break;
    }
}

void CImportAI::ApplyPathEnd(char op, tagParseState& state)
{
    switch (op) {
    case 'b':
    case 'f':
    case 's': {
        if (!state.openPath) return;
        CBezierPoint& path = *state.openPath;
        path.closed = 1;
        const int n = path.GetSize();
        // A path that returns to its start repeats the first node at its end:
        // the two become one node, entered like the last and left like the
        // first. Any other closing segment is a straight line back, so the
        // handles of its ends stay as they are.
        if (n >= 2 && path[n - 1].Anchor() == path[0].Anchor()) {
            path[0].inDx = path[n - 1].inDx;
            path[0].inDy = path[n - 1].inDy;
            path[0].kind = path[n - 1].kind;
            path.RemoveAt(n - 1);
            state.lastNode = -1;
        }
        break;
    }
    case 'B':
    case 'F':
    case 'S':
        if (state.openPath) state.openPath->closed = 0;
        break;
    case 'n':
    case 'N':
        state.openPath.reset();
        state.lastNode = -1;
        break;
    default:
        break;
    }
}

void CImportAI::CompletePath(tagParseState& state)
{
    state.lastNode = -1;
    if (!state.openPath) return;
    std::unique_ptr<CBezierPointArray>& pending = m_nKind == kPerforatedPath ? m_pendingPerforated : m_pendingCut;
    if (!pending) pending = std::make_unique<CBezierPointArray>();
    pending->m_color = state.color;
    pending->Add(state.openPath.get());
    state.openPath.release();
}

void CImportAI::FlushPending(int kind)
{
    std::unique_ptr<CBezierPointArray>& pending = kind == kPerforatedPath ? m_pendingPerforated : m_pendingCut;
    PathSets& sets = kind == kPerforatedPath ? m_perforatedSets : m_cutSets;
    if (pending && pending->GetSize() > 0) sets.push_back(std::move(pending));
    pending.reset();
}

void CImportAI::ReadCropMark(std::string_view line)
{
    std::string text(line.substr(line.find(kCropMarkComment) + kCropMarkComment.size()));
    text.erase(0, text.find_first_not_of(' '));
    text += ' ';
    std::string_view rest = text;
    m_cropMark.point1 = NextPair(rest, false);
    m_cropMark.point2 = NextPair(rest, false);
    m_cropMark.point3 = NextPair(rest, false);
    m_cropMark.count = NextWholeNumber(rest);
    m_cropMark.valid = (m_cropMark.point2.x != 0 && m_cropMark.point2.y != 0) ? 1 : 0;
}

COLORREF CImportAI::ReadColorOperand(std::string_view line)
{
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return kNoOutlineColor;
    std::string_view inner = line.substr(open + 1, close - open - 1);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);

    COLORREF color = 0;
    for (int channel = 0; channel < 3; ++channel) {
        std::string_view token = inner;
        if (channel < 2) {
            const std::size_t space = inner.find(' ');
            if (space == std::string_view::npos) return kNoOutlineColor;
            token = inner.substr(0, space);
            inner.remove_prefix(space + 1);
            while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
        }
        const std::size_t length = ScanDecimal(token);
        if (length == 0 || length != token.size()) return kNoOutlineColor;
        bool outOfRange = false;
        double value = ConvertDecimal(token, &outOfRange);
        if (outOfRange) return kNoOutlineColor;
        value = std::clamp(value, 0.0, 1.0);
        color |= static_cast<COLORREF>(static_cast<int>(value * 255.0 + 0.5)) << (8 * channel);
    }
    return color;
}

BOOL CImportAI::CopySet(const PathSets& sets, int index, CBezierPointArray* out)
{
    if (out == nullptr || index < 0 || index >= static_cast<int>(sets.size())) return FALSE;
    const CBezierPointArray& set = *sets[static_cast<std::size_t>(index)];
    for (const CBezierPoint* path : set) {
        auto copy = std::make_unique<CBezierPoint>();
        copy->closed = path->closed;
        for (const CBezierSegment& node : *path) {
            CBezierSegment n = node;
            n.state = 0;
            n.flattenedCount = 0;
            copy->Add(n);
        }
        out->Add(copy.get());
        copy.release();
    }
    out->m_color = set.m_color;
    return TRUE;
}

BOOL CImportAI::GetCurves(int index, CBezierPointArray* out) const { return CopySet(m_cutSets, index, out); }

BOOL CImportAI::GetPerforatedCurves(int index, CBezierPointArray* out) const
{
    return CopySet(m_perforatedSets, index, out);
}
