// The reader of plotter-language (QXGL) files.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geometry/BezierPoint.h"
#include "import/ImportBezierCurve.h"
#include "platform/Types.h"

class CArchive;

// Reads the pen movements of a file in the maker's plotter language, an
// HP-GL dialect of two-letter commands with comma-separated integer
// parameters ended by ";". A pen-up ("PU") starts a new polyline at its
// point, a pen-down ("PD") draws to its points; every other byte is skipped.
// The result is one path set of open subpaths with corner nodes, 25
// micrometres per plotter unit (1016 per inch), y negated.
class CImportQXGL : public IImportBezierCurve {
public:
    // Recognition looks for "IN;" in at most this many attempts.
    static constexpr int kMaxAttempts = 64;

    CImportQXGL() = default;
    ~CImportQXGL() override = default;
    CImportQXGL(const CImportQXGL&) = delete;
    CImportQXGL& operator=(const CImportQXGL&) = delete;

    // TRUE when the file starts with the initialisation command (ScanForInit).
    BOOL IsFormat(const std::string& path) override;
    // TRUE when at least one pen-up created a subpath.
    BOOL Import(const std::string& path) override;
    // Not supported: the reader works on a stream.
    BOOL Parse(const BYTE*, std::size_t) override { return FALSE; }
    int GetCount() const override { return static_cast<int>(m_sets.size()); }
    // Copies of every subpath of the set; the colour of `out` is left alone.
    BOOL GetCurves(int index, CBezierPointArray* out) const override;

    // Each attempt reads one byte; an "I" (either case) is followed by the
    // next, and an "N" by one more: ";" recognises the file. Bytes read in an
    // attempt are not looked at again. An end of file refuses.
    static BOOL ScanForInit(CArchive& ar);
    // Reads the pen movements of a whole stream; what Import does after
    // opening the file. TRUE when the set holds a subpath.
    BOOL Read(CArchive& ar);

private:
    std::vector<std::unique_ptr<CBezierPointArray>> m_sets;
};
