// The interface of the readers that turn path files into Bezier outlines.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Types.h"

class CBezierPointArray;

// A reader of a path file (Illustrator/EPS, plotter language). It is made for
// one file: recognised, read once, asked for its path sets, then destroyed.
// The readers report nothing to the user; they only answer FALSE.
class IImportBezierCurve {
public:
    // Quick recognition of the file.
    virtual BOOL IsFormat(const std::string& path) = 0;
    // Reads the whole file; TRUE when it was read and produced its results.
    virtual BOOL Import(const std::string& path) = 0;
    // Interprets the bytes of a file already in memory.
    virtual BOOL Parse(const BYTE* buffer, std::size_t length) = 0;
    // The number of (cut) path sets produced.
    virtual int GetCount() const = 0;
    // Appends copies of the subpaths of path set `index` to `out`; FALSE for
    // an index outside 0 .. GetCount() - 1.
    virtual BOOL GetCurves(int index, CBezierPointArray* out) const = 0;
    // Deletes everything the reader still owns.
    virtual ~IImportBezierCurve() = default;
};
