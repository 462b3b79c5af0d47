/*
 * Limits the extra width when a font is created, adds it to horizontal advances, and asks the
 * TrueType base for outlines whatever the caller passed.
 */
#include "drawing/BoldTTFont.h"

CBoldTTFont::CBoldTTFont()
{
    m_nCacheSize = 256;
    m_nFlags = kFontTrueType;
}

BOOL CBoldTTFont::CreateFont(const char* face, UINT flags)
{
    return CTrueTypeFont::CreateFont(face, CreatedFlags(flags));
}

CPoint CBoldTTFont::GetAdvance(int code, int next)
{
    // With 300 in the low 16 bits, an advance of 1000 becomes 1300.
    CPoint advance = CTrueTypeFont::GetAdvance(code, next);
    // A line break carries the extra width too.
    if ((m_nFlags & kFontVertical) == 0 && code != 0) advance.x += static_cast<int>(m_nFlags & kFontExtraWidthMask);
    return advance;
}

BOOL CBoldTTFont::BuildChar(CPolylineChar* glyph, BOOL) { return CTrueTypeFont::BuildChar(glyph, TRUE); }
