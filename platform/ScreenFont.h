// A font realised from a logical font, with the metric, kerning and glyph-outline calls of a screen device context.
#pragma once

#include <memory>
#include <string>

#include "FontTypes.h"
#include "Types.h"

struct tagFontFace;

// A TrueType font realised for a logical font, as if created and selected
// into a screen device context. The face is the family's face nearest to the
// asked weight and slant; a vertical ("@") face is realised as its family.
//
// Design units become logical units with one factor k: the cell height
// (lfHeight > 0; 1000 when 0) over usWinAscent + usWinDescent, or the em
// height (lfHeight < 0) over the units per em. Outline points are unhinted
// and transformed exactly: a 16.16 value is floor(design * k * 65536);
// metrics, advances and kerning amounts are rounded half away from zero.
class CScreenFont {
public:
    CScreenFont();
    ~CScreenFont();
    CScreenFont(const CScreenFont&) = delete;
    CScreenFont& operator=(const CScreenFont&) = delete;

    // Realises the logical font; FALSE when its face is not installed or
    // its file cannot be read.
    BOOL CreateFontIndirect(const LOGFONT& logFont);
    BOOL IsRealized() const { return m != nullptr; }

    // Metrics in logical units: ascent and descent from the OS/2 Windows
    // values, internal leading = height - em, external leading from the
    // horizontal header's line gap, average and maximum width, break
    // character 32 and first character 30.
    BOOL GetTextMetrics(TEXTMETRIC& metrics) const;
    // The pairs of the legacy 'kern' table, as codes of the ANSI code page.
    // Without a buffer (or count 0) the number of pairs; otherwise the number
    // copied, at most count.
    DWORD GetKerningPairs(DWORD count, KERNINGPAIR* pairs) const;
    // The outline of a character code (a byte, or lead byte * 256 + trail
    // byte) in GGO_NATIVE form, or only its metrics (GGO_METRICS). Without
    // a buffer the size the outline needs. GDI_ERROR when the code has no
    // glyph in the font or the buffer is too small. A null matrix is the
    // identity.
    DWORD GetGlyphOutline(UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                          const MAT2* matrix) const;
    // The style name of the realised face ("Regular", "Bold", ...).
    BOOL GetFontStyleName(std::string& name) const;

    // The face file realised (for diagnostics and tests).
    const tagFontFace* GetFace() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
