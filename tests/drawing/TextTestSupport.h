// Texts for tests: a document that hands out shared outline fonts by face and flags, and text helpers.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "DrawTestSupport.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"

// A document with a font list like the program's: one font per face and
// flags (the extra width limited to 2000), DejaVu Sans by default; a face
// that is not installed gives null (the text becomes shapes). It collects
// the objects a read puts aside.
class CFontDocument : public CFakeDocument {
public:
    std::list<std::unique_ptr<CBoldTTFont>> fonts;
    int lookups = 0;
    std::string defaultFace = "DejaVu Sans";

    CBoldTTFont* GetFont(const std::string& face, UINT flags) override
    {
        ++lookups;
        const UINT created = (flags & ~kFontExtraWidthMask) | std::min(flags & kFontExtraWidthMask, 2000u);
        for (auto& font : fonts) {
            std::string name;
            UINT fontFlags = 0;
            font->GetFontName(name, &fontFlags);
            if (name == face && fontFlags == created) return font.get();
        }
        auto font = std::make_unique<CBoldTTFont>();
        if (!font->CreateFont(face.c_str(), flags)) return nullptr;
        fonts.push_back(std::move(font));
        return fonts.back().get();
    }
    CBoldTTFont* GetDefaultFont() override { return defaultFace.empty() ? nullptr : GetFont(defaultFace, kFontTrueType); }
    // Collects what a read puts aside, as the program's document does.
    void AddPendingObject(CDrawObject* object, CDrawObject* replacement) override
    {
        m_pendingTexts.AddTail(object);
        m_pendingCurves.AddTail(replacement);
    }
};

// A text at scale 1 (document units are font units) at the origin, holding
// `text` in `font`, laid out.
inline std::unique_ptr<CDrawText> MakeText(const std::string& text, CBoldTTFont* font, CDrawDocument* document = nullptr)
{
    auto t = std::make_unique<CDrawText>();
    t->m_pDocument = document;
    t->m_dScaleX = t->m_dScaleY = 1.0;
    t->RecalcAspect();
    t->SetTextParts(text.c_str(), font, nullptr);
    t->Layout(0);
    return t;
}
