#include "drawing/BoldTTFont.h"

#include <algorithm>

CBoldTTFont::CBoldTTFont()
{
    m_nCacheSize = 256;
    m_nFlags = kFontTrueType;
}

BOOL CBoldTTFont::CreateFont(const char* face, UINT flags)
{
    const UINT extra = std::min(flags & kFontExtraWidthMask, kMaxExtraWidth);
    return CTrueTypeFont::CreateFont(face, (flags & ~kFontExtraWidthMask) | extra);
}

CPoint CBoldTTFont::GetAdvance(int code, int next)
{
    CPoint advance = CTrueTypeFont::GetAdvance(code, next);
    // A line break carries the extra width too.
    if ((m_nFlags & kFontVertical) == 0 && code != 0) advance.x += static_cast<int>(m_nFlags & kFontExtraWidthMask);
    return advance;
}

BOOL CBoldTTFont::BuildChar(CPolylineChar* glyph, BOOL) { return CTrueTypeFont::BuildChar(glyph, TRUE); }
