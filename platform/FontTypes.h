// The records of the font calls: logical fonts, text metrics, kerning pairs and native glyph outlines.
#pragma once

#include <cstddef>

#include "Point.h"
#include "Types.h"

// Longest face name of a logical font, with its terminating zero.
inline constexpr int LF_FACESIZE = 32;

enum : LONG {
    FW_DONTCARE = 0,
    FW_NORMAL = 400,
    FW_BOLD = 700,
};

enum : BYTE {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    HANGUL_CHARSET = 129,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    OUT_STROKE_PRECIS = 3,
    CLIP_STROKE_PRECIS = 2,
    DRAFT_QUALITY = 1,
    FIXED_PITCH = 1,
    VARIABLE_PITCH = 2,
    FF_ROMAN = 0x10,
    FF_SWISS = 0x20,
    FF_MODERN = 0x30,
    TMPF_FIXED_PITCH = 0x01,  // set for proportional fonts, as the name does not say
    TMPF_VECTOR = 0x02,
    TMPF_TRUETYPE = 0x04,
};

// The font type bit of an enumerated family that has outlines of its own.
inline constexpr int TRUETYPE_FONTTYPE = 4;

// A logical font: what is asked for when a font is realised. Face names are
// byte strings in the ANSI code page. 60 bytes, as the family block of the
// font list box stores them one after another.
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
static_assert(sizeof(LOGFONT) == 60);

// The metrics of a realised font, in its logical units.
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

// One kerning pair: character codes in the ANSI code page and the amount in
// logical units.
struct KERNINGPAIR {
    WORD wFirst;
    WORD wSecond;
    int iKernAmount;
};

// A 16.16 fixed-point value: signed integer part, unsigned fraction.
struct FIXED {
    WORD fract;
    short value;
};
static_assert(sizeof(FIXED) == 4);

struct POINTFX {
    FIXED x;
    FIXED y;
};

// Transformation of a glyph outline (x' = eM11 x + eM21 y, y' = eM12 x + eM22 y).
struct MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
};

// The metrics of one glyph in logical units; y grows upwards.
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    CPoint gmptGlyphOrigin;
    short gmCellIncX;
    short gmCellIncY;
};

// The native outline buffer: polygon headers, each followed by curve records
// up to the header's byte length.
inline constexpr DWORD TT_POLYGON_TYPE = 24;
inline constexpr WORD TT_PRIM_LINE = 1;
inline constexpr WORD TT_PRIM_QSPLINE = 2;
inline constexpr WORD TT_PRIM_CSPLINE = 3;

struct TTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};
static_assert(sizeof(TTPOLYGONHEADER) == 16);

// A curve record: cpfx points follow the two words (4 + 8 * cpfx bytes).
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
inline constexpr std::size_t kPolyCurveHeaderSize = 4;

// Formats of the glyph-outline call.
inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_NATIVE = 2;
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFFu;

// A 16.16 value from its 32-bit form, and back.
inline FIXED FixedFromRaw(std::int32_t raw)
{
    FIXED f;
    f.fract = static_cast<WORD>(static_cast<std::uint32_t>(raw) & 0xFFFFu);
    f.value = static_cast<short>(raw >> 16);
    return f;
}
inline std::int32_t RawFromFixed(FIXED f)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(f.value)) << 16 | f.fract);
}
