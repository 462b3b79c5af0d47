// The outline-font base: built glyphs (CPolylineChar) and their most-recently-used cache (CPolylineFont).
#pragma once

#include <list>
#include <string>

#include "platform/FontTypes.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CBezierPointArray;

// Font units: every metric, advance and outline coordinate of an outline
// font is 32 times the logical value of a font realised at a cell height of
// 1000, so a cell is about 32000 font units.
inline constexpr int kFontUnitsPerLogical = 32;

// The flags word of a font: bit 31 vertical, byte 2 the font kind of the
// font list box, the low 16 bits extra width added to horizontal advances.
inline constexpr UINT kFontVertical = 0x80000000u;
inline constexpr UINT kFontKindMask = 0x00FF0000u;
inline constexpr UINT kFontTrueType = 0x00020000u;  // kind 1, the default
inline constexpr UINT kFontExtraWidthMask = 0x0000FFFFu;

// One built glyph. The box is in font units (the glyph space is mirrored:
// y grows downwards); a glyph without outline data keeps an empty outline.
class CPolylineChar {
public:
    explicit CPolylineChar(int code);
    virtual ~CPolylineChar();
    CPolylineChar(const CPolylineChar&) = delete;
    CPolylineChar& operator=(const CPolylineChar&) = delete;

    int m_nLeft = 0;      // black-box left, with the vertical-font shift
    int m_nBottom = 0;    // top - black-box height - 32
    int m_nRight = 0;     // left + (black-box width + 1) * 32
    int m_nTop = 0;       // glyph origin y
    int m_nAdvanceX = 0;  // cell increment x
    int m_nAdvanceY = 0;  // cell increment y
    int m_nCode;          // the code asked for (the cache key)
    CBezierPointArray* m_pOutline;  // owned
};

// An outline font: glyphs built on demand and kept in a small cache, most
// recently used at the head. The cache holds at most capacity + 1 glyphs.
class CPolylineFont {
public:
    CPolylineFont();
    virtual ~CPolylineFont();
    CPolylineFont(const CPolylineFont&) = delete;
    CPolylineFont& operator=(const CPolylineFont&) = delete;

    // The face name and the flags word (flags may be null).
    virtual void GetFontName(std::string& face, UINT* flags) const;
    virtual BOOL CreateFont(const char* face, UINT flags);
    // The glyph of a code. With the cache the font owns the result; without
    // it the caller does. Null when the glyph cannot be built.
    virtual CPolylineChar* GetChar(int code, BOOL useCache);
    // The pen movement from the start of a character to the start of the next.
    virtual CPoint GetAdvance(int code, int next);
    virtual void ClearCache();
    virtual const LOGFONT* GetLogFont() const;
    virtual BOOL BuildChar(CPolylineChar* glyph, BOOL withOutline);

    int GetCacheCount() const { return static_cast<int>(m_cache.size()); }
    // Whether a glyph of the code is cached, and whether it is the most recent one.
    bool IsCached(int code) const;
    bool IsMostRecent(int code) const { return !m_cache.empty() && m_cache.front()->m_nCode == code; }

    int m_nCacheSize = 256;
    UINT m_nFlags = 0;  // texts change it, then empty the cache

protected:
    std::list<CPolylineChar*> m_cache;  // owned, most recently used first
};
