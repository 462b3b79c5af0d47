// The outline font of an installed TrueType face (CTrueTypeFont): metrics, kerning and glyphs from the font calls.
#pragma once

#include <string>
#include <vector>

#include "drawing/PolylineFont.h"
#include "platform/FontTypes.h"
#include "platform/Types.h"

class CBezierPointArray;
class DeviceContext;

// An outline font realised from an installed TrueType family at a cell
// height of 1000. Metrics are in font units (32 per logical unit).
class CTrueTypeFont : public CPolylineFont {
public:
    CTrueTypeFont();
    ~CTrueTypeFont() override;

    void GetFontName(std::string& face, UINT* flags) const override;
    // Finds the family (the font list box's lookup, which also chooses the
    // weight), realises it and reads its metrics and, for a horizontal
    // font, its kerning pairs. FALSE when the face is not installed.
    BOOL CreateFont(const char* face, UINT flags) override;
    CPoint GetAdvance(int code, int next) override;
    const LOGFONT* GetLogFont() const override { return &m_logFont; }
    BOOL BuildChar(CPolylineChar* glyph, BOOL withOutline) override;
    // Appends one closed subpath per polygon of a native outline buffer,
    // every point moved by (dx, dy). The device context is not used.
    virtual BOOL ConvertOutline(CBezierPointArray* outline, DeviceContext* dc, const BYTE* buffer, int size, int dx,
                                int dy);

    int GetKerningPairCount() const { return static_cast<int>(m_kerningPairs.size()); }

    int m_nDescent = 0;
    int m_nAscent = 0;
    int m_nAveCharWidth = 0;
    int m_nHeight = 0;  // ascent + descent
    int m_nExternalLeading = 0;
    int m_nInternalLeading = 0;
    int m_nMaxCharWidth = 0;
    int m_nEmHeight = 0;  // ascent + descent - internal leading

protected:
    std::vector<KERNINGPAIR> m_kerningPairs;  // sorted by first, then second code
    LOGFONT m_logFont{};
    TEXTMETRIC m_textMetric{};
};
