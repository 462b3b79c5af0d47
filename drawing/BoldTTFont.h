// The outline font every text uses (CBoldTTFont): a TrueType font with extra width on its advances.
#pragma once

#include "drawing/TrueTypeFont.h"

// The one font class that is ever created. The low 16 bits of its flags
// word are extra width (at most 2000 font units) added to every horizontal
// advance; a text keeps its bold amount there.
class CBoldTTFont : public CTrueTypeFont {
public:
    static constexpr UINT kMaxExtraWidth = 2000;

    CBoldTTFont();
    // The flags word a font of these flags is created with: the extra width
    // limited to kMaxExtraWidth.
    static UINT CreatedFlags(UINT flags)
    {
        const UINT extra = flags & kFontExtraWidthMask;
        return (flags & ~kFontExtraWidthMask) | (extra < kMaxExtraWidth ? extra : kMaxExtraWidth);
    }
    BOOL CreateFont(const char* face, UINT flags) override;
    CPoint GetAdvance(int code, int next) override;
    BOOL BuildChar(CPolylineChar* glyph, BOOL withOutline) override;
};
