// The reader of the path data of Illustrator and EPS files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/BezierPoint.h"
#include "import/ImportBezierCurve.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CFile;

// The maker's crop-mark comment of a file, in micrometres (y as written, not
// negated). Valid when both coordinates of point 2 are non-zero.
struct tagImportCropMark {
    int valid = 0;
    CPoint point1;
    CPoint point2;
    CPoint point3;
    int count = 0;
};

// Reads files written in Illustrator's line-oriented PostScript notation: one
// operator per line with its operands before it. Moveto, lineto and curveto
// lines become Bezier subpaths, gathered into path sets that group lines
// split; cut paths and perforated paths (after the program's perforation
// marker) are kept apart, each set carrying the line colour of the program's
// colour marker. Every other line is ignored: this is no PostScript
// interpreter.
class CImportAI : public IImportBezierCurve {
public:
    // Kinds of path.
    static constexpr int kCutPath = 1;
    static constexpr int kPerforatedPath = 2;
    // One PostScript point in micrometres.
    static constexpr double kMicronsPerPoint = 352.77777777777777;

    CImportAI() = default;
    ~CImportAI() override = default;
    CImportAI(const CImportAI&) = delete;
    CImportAI& operator=(const CImportAI&) = delete;

    // TRUE when "%!PS-Adobe-" starts within the first 247 bytes (ScanHeader).
    BOOL IsFormat(const std::string& path) override;
    BOOL Import(const std::string& path) override;
    // TRUE when the header, the setup section and the body were read; the
    // results stay in the members. A refused file leaves no results.
    BOOL Parse(const BYTE* buffer, std::size_t length) override;
    int GetCount() const override { return static_cast<int>(m_cutSets.size()); }
    BOOL GetCurves(int index, CBezierPointArray* out) const override;

    // The perforated path sets and the crop-mark comment, which the document
    // import reads besides the cut path sets.
    int GetPerforatedCount() const { return static_cast<int>(m_perforatedSets.size()); }
    BOOL GetPerforatedCurves(int index, CBezierPointArray* out) const;
    const tagImportCropMark& GetCropMark() const { return m_cropMark; }

    // The recognition scan over the start of a file: bytes are read while
    // their position is at most 255; after a "%" the next bytes are compared
    // with "!PS-Adobe-", each read only while the byte before it lies at
    // position 255 or earlier, and after a difference the scan goes on
    // behind the differing byte. An end of file refuses.
    static BOOL ScanHeader(CFile& file);
    // The colour operand "[r g b]" of a line (channels 0 to 1) as a COLORREF;
    // kNoOutlineColor when the line holds none or a channel is no number.
    static COLORREF ReadColorOperand(std::string_view line);

private:
    using PathSets = std::vector<std::unique_ptr<CBezierPointArray>>;

    // The state of one parse.
    struct tagParseState {
        CPoint current;
        int lastNode = -1;  // index into the open path; -1 for none
        std::unique_ptr<CBezierPoint> openPath;
        COLORREF color = kNoOutlineColor;
    };

    void Clear();
    // The header, the setup section and the body; false when refused.
    bool ParseBuffer(const BYTE* buffer, std::size_t length);
    void ParseBodyLine(std::string_view line, tagParseState& state);
    void ApplyPathOperator(char op, std::string_view operands, tagParseState& state);
    static void ApplyPathEnd(char op, tagParseState& state);
    static void AddNode(tagParseState& state, const CBezierSegment& node);
    static bool HasLastNode(const tagParseState& state);
    // The first control point of a segment: the last node (or a start node
    // at the current point when there is none) leaves towards it.
    static void LeaveTowards(tagParseState& state, const CPoint& control);
    // The end node of a segment, entered from its second control point.
    static void EnterAt(tagParseState& state, const CPoint& end, const CPoint& control, int kind);
    void CompletePath(tagParseState& state);
    void FlushPending(int kind);
    void ReadCropMark(std::string_view line);
    static BOOL CopySet(const PathSets& sets, int index, CBezierPointArray* out);

    PathSets m_cutSets;
    PathSets m_perforatedSets;
    std::unique_ptr<CBezierPointArray> m_pendingCut;
    std::unique_ptr<CBezierPointArray> m_pendingPerforated;
    int m_nKind = kCutPath;
    tagImportCropMark m_cropMark;
};
