// Texts: construction, copies, the record with its font-missing path,
// properties, conversion, the update with the bold thickening, the font and
// the characters.
#include "drawing/DrawText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/DocVersion.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"
#include "platform/WaitCursor.h"

// Registers both classes by name so that an archive can create either. CDrawText::Clone makes a
// CDrawText from both, so the second class name does not survive a copy.
IMPLEMENT_SERIAL(CDrawText, CDrawObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CDrawCurveText, CDrawText, VERSIONABLE_SCHEMA | 1)

namespace {

// Takes exactly 32 bits, matching the int32_t casts on the storing side of Serialize.
std::int32_t ReadInt(CArchive& ar)
{
    std::int32_t v;
    ar >> v;
    return v;
}


}  // namespace

// The coordinates are widened to double before squaring: 50000 squared is 2500000000, more than a
// 32-bit int holds. The point (3, 4) gives 5.
double PointLength(const CPoint& p)
{
    const double x = p.x, y = p.y;
    return std::sqrt(x * x + y * y);
}

// ---------------------------------------------------------------- construction

CDrawText::CDrawText()
{
    // The caret, selection and font fields must hold their defaults before the layout and the
    // selection outline read them.
    SetDefaults();
    Layout(0);
    UpdateSelectionOutline();
}

// Takes ownership of baseCurve but only borrows the font. The unnamed int is ignored.
CDrawText::CDrawText(CDrawCurve* baseCurve, int, const CRect& box, CBoldTTFont* font, int attribute)
    : CDrawObject(box, attribute)
{
    SetDefaults();
    TakeBaseCurve(baseCurve);
    m_pFont = font;
    if (font != nullptr) {
        // The subtraction is done in 64 bits so that extreme coordinates cannot overflow, and the
        // absolute value accepts a box drawn upwards. A box without height gets 20000.
        const std::int64_t height = box.bottom - static_cast<std::int64_t>(box.top);
        const double h = height != 0 ? static_cast<double>(std::llabs(height)) : 20000.0;
        // A font file may claim no height above its internal leading; the
        // scales then keep their defaults instead of becoming infinite.
        const int cell = font->m_nAscent - font->m_nInternalLeading;
        // A box 3000 high and a font with ascent 1100 and internal leading 100 give 3000 / 1000 =
        // 3.0. Both axes take this scale, so the characters keep their proportions whatever the
        // width of the box.
        if (cell > 0) {
            m_dScaleX = h / cell;
            m_dScaleY = m_dScaleX;
            RecalcAspect();
        }
    }
    m_ptTranslation = box.TopLeft();
    m_ptLocalAnchor = CPoint(0, 0);
    // The conversion needs the translation, anchor and scales, so they are set first. The local
    // rectangle starts as a single point.
    const CPoint corner = DocToLocal(box.TopLeft());
    m_rcLocal = CRect(corner, corner);
    Layout(0);
    UpdateSelectionOutline();
}

// The selection outline and the base curve are owned and go with the text. The font is shared with
// other texts and must not be deleted here.
CDrawText::~CDrawText()
{
    m_chars.clear();
    delete m_pSelectionOutline;
    m_pSelectionOutline = nullptr;
    DeleteBaseCurve();
}

// Leaves the scales, the base curve, its placement and the characters alone. On entry
// m_pSelectionOutline must be null or owned by this text, because it is deleted.
void CDrawText::SetDefaults()
{
    delete m_pSelectionOutline;
    m_pSelectionOutline = nullptr;
    m_nReserved = 0;
    m_nEditMode = 0;
    m_dPitchFactor = 1.0;
    m_dLineFactor = 1.0;
    m_nExtraPitch = 0;
    m_nExtraLinePitch = 0;
    m_dCharSin = 0.0;
    m_dCharCos = 1.0;
    m_dCharSlant = 0.0;
    m_strBefore.clear();
    m_strComposition.clear();
    m_strAfter.clear();
    m_nFixedWidth = 0;
    m_nSpare = 0;
    m_nAlignment = kTextAlignLeft;
    m_nLineCount = 1;
    m_pFont = nullptr;
    m_nCaret = 0;
    m_nSelAnchor = 0;
    m_bFontMissing = FALSE;
    m_nBoldAmount = 0;
    m_nHeightReference = 0;
}

void CDrawText::DeleteBaseCurve()
{
    delete m_pBaseCurve;
    m_pBaseCurve = nullptr;
}

// Owns the curve from here on; null just drops the present one. Without the test for the curve
// already held, DeleteBaseCurve would free the very object about to be stored.
void CDrawText::TakeBaseCurve(CDrawCurve* curve)
{
    if (curve == m_pBaseCurve) return;
    DeleteBaseCurve();
    m_pBaseCurve = curve;
    // The base curve is part of the text, never an object of the document:
    // nothing may take it off a page or keep it for undo on its own.
    if (curve != nullptr) curve->m_pDocument = nullptr;
}

// ---------------------------------------------------------------- copies

BOOL CDrawText::CopyFrom(const CDrawObject* source)
{
    CDrawObject::CopyFrom(source);
    // A null source, the text itself or an object that is no text brings nothing beyond the base
    // class's copy; this text is merely laid out again.
    if (source == nullptr || source == this || !source->IsKindOf(RUNTIME_CLASS(CDrawText))) return Layout(0);
    const auto* other = static_cast<const CDrawText*>(source);
    m_nEditMode = other->m_nEditMode;
    m_dCharSin = other->m_dCharSin;
    m_dCharCos = other->m_dCharCos;
    m_dCharSlant = other->m_dCharSlant;
    m_dPitchFactor = other->m_dPitchFactor;
    m_dLineFactor = other->m_dLineFactor;
    m_strBefore = other->m_strBefore;
    m_strComposition = other->m_strComposition;
    m_strAfter = other->m_strAfter;
    m_nAlignment = other->m_nAlignment;
    m_nReserved = other->m_nReserved;
    m_nBoldAmount = other->m_nBoldAmount;
    // SetTextParts assigns to m_strBefore, so it is handed a separate buffer. It builds the
    // characters from the three strings copied above and shares the source's font; a null font
    // there leaves the present one in place.
    const std::string before = m_strBefore;
    SetTextParts(before.c_str(), other->m_pFont, nullptr);
    // Clone has put a curve in place before it calls this method, so none is cloned a second time.
    if (other->m_pBaseCurve == nullptr) {
        DeleteBaseCurve();
    } else if (m_pBaseCurve == nullptr) {
        auto* clone = static_cast<CDrawCurve*>(other->m_pBaseCurve->Clone());
        if (clone == nullptr) return FALSE;
        TakeBaseCurve(clone);
    }
    m_nCurveOffset = other->m_nCurveOffset;
    m_nPlacement = other->m_nPlacement;
    m_nHeightReference = other->m_nHeightReference;
    return Layout(0);
}

// The caller owns the result, and null means failure. Until release() the unique_ptr frees the
// half-made copy on each early return or exception.
CDrawObject* CDrawText::Clone() const
{
    try {
        // A text stored as the second class clones to an ordinary text.
        auto copy = std::make_unique<CDrawText>();
        if (m_pBaseCurve != nullptr) {
            auto* curve = static_cast<CDrawCurve*>(m_pBaseCurve->Clone());
            if (curve == nullptr) return nullptr;
            copy->TakeBaseCurve(curve);
        }
        if (!copy->CopyFrom(this)) {
            // Never on a page: it must not detach itself from the document.
            copy->m_pDocument = nullptr;
            return nullptr;
        }
        return copy.release();
    } catch (const CException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}

// ---------------------------------------------------------------- record

void CDrawText::Serialize(CArchive& ar)
{
    // The record has no field names: the reading half below must take the values in the order in
    // which they are written here.
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dCharSin << m_dCharCos << m_dCharSlant << m_dPitchFactor << m_dLineFactor;
        ar << m_strBefore << m_strComposition << m_strAfter;
        ar << static_cast<std::int32_t>(m_nAlignment) << static_cast<std::int32_t>(m_nReserved);
        // Without a font the face stays empty, and the reading half answers an empty face with the
        // document's default font.
        std::string face;
        UINT flags = kFontTrueType;
        if (m_pFont != nullptr) m_pFont->GetFontName(face, &flags);
        // The bold amount has no field of its own. It replaces the extra-width bits of the font
        // flags, and the reading half takes it out with the same mask.
        flags = (flags & ~kFontExtraWidthMask) | (static_cast<UINT>(m_nBoldAmount) & kFontExtraWidthMask);
        ar << static_cast<DWORD>(flags) << face;
        ar << static_cast<std::int32_t>(m_nHeightReference);
        m_outline.Serialize(ar);
        // The low four bits tell whether a base curve follows, the next four hold the placement.
        // Placement 2 with a curve is stored as 0x21, without one as 0x20.
        const std::int32_t word = (m_pBaseCurve != nullptr ? 1 : 0) | ((m_nPlacement & 0xF) << 4);
        ar << word;
        if (m_pBaseCurve != nullptr) m_pBaseCurve->Serialize(ar);
        return;
    }

    CDrawDocument* document = GetArchiveDocument(ar);
    m_nFixedWidth = 0;
    m_nSpare = 0;
    // A text slants its characters, never its frame.
    m_dK = 0.0;
    m_chars.clear();

    ar >> m_dCharSin >> m_dCharCos >> m_dCharSlant >> m_dPitchFactor >> m_dLineFactor;
    ar >> m_strBefore >> m_strComposition >> m_strAfter;
    m_nAlignment = ReadInt(ar);
    m_nReserved = ReadInt(ar);
    DWORD flags = 0;
    ar >> flags;
    std::string face;
    ar >> face;
    m_nBoldAmount = static_cast<int>(flags & kFontExtraWidthMask);
    // The second layout of version 100 holds the height reference too.
    const bool retry = g_nDocVersion == 100 && document != nullptr && document->m_bLoadRetry != 0;
    // An older record goes straight on to the outline. Reading a height reference there would
    // swallow four bytes of it and shift everything that follows.
    if (g_nDocVersion > 109 || retry) m_nHeightReference = ReadInt(ar);

    // The font: the one held already when it is the one stored (an undo
    // step of the same text asks nothing), else the document's.
    CBoldTTFont* font = nullptr;
    bool missing = false;
    if (m_pFont != nullptr) {
        std::string held;
        UINT heldFlags = 0;
        m_pFont->GetFontName(held, &heldFlags);
        if (held == face && heldFlags == CBoldTTFont::CreatedFlags(flags)) font = m_pFont;
    }
    if (font == nullptr && document != nullptr) {
        if (face.empty()) {
            // Stored without a font (none was to be had): nothing to ask about.
            font = document->GetDefaultFont();
        } else {
            font = document->GetFont(face, flags);
            // Only a named font that the document cannot supply counts as missing. The document is
            // therefore not null wherever this flag is true, and the code below and
            // ReadFontMissing rely on that.
            missing = font == nullptr;
        }
    }
    if (!missing) {
        m_bFontMissing = FALSE;
        // Cleared first because SetTextParts ignores a null font and would otherwise keep the old
        // one.
        m_pFont = nullptr;
        SetTextParts(m_strBefore.c_str(), font, nullptr);
    } else {
        // No characters are made in this case: m_chars was emptied above and stays so, and the
        // stored outline supplies the shape.
        m_pFont = document->GetDefaultFont();
        m_bFontMissing = TRUE;
    }

    // Read in both cases, since the word with the placement lies behind it in the record.
    // ReadFontMissing makes its curve from it.
    m_outline.DeleteAll();
    m_outline.Serialize(ar);

    const std::int32_t word = ReadInt(ar);
    m_nPlacement = (word >> 4) & 0xFF;
    // Other values would announce data of unknown form, so the reading stops instead of running on
    // out of step.
    if ((word & 0xF) != 0 && (word & 0xF) != 1) ThrowUserException();
    if ((word & 1) != 0) {
        // A base curve already held is reused and reads the record into itself, so pointers to it
        // remain valid.
        if (m_pBaseCurve == nullptr) TakeBaseCurve(new CDrawCurve);
        m_pBaseCurve->Serialize(ar);
        // Whatever reading the record left in this field, the base curve must end up without a
        // document, as in TakeBaseCurve.
        m_pBaseCurve->m_pDocument = nullptr;
    } else {
        DeleteBaseCurve();
    }

    // Runs while m_outline still holds the stored shape, ahead of the layout.
    if (missing) ReadFontMissing(document);
    // Reading the base curve's record has flattened it already.
    if (!LayoutText(0, false)) ThrowUserException();
}

// An em height of 1000, a bold amount of 32 and a vertical scale of 2.0 give 1000 * 32 * 2 / 32000
// = 2.0. The absolute value keeps the distance positive under a negative scale. Without a font it
// is 0.
double CDrawText::BoldDistance(const CBoldTTFont* font) const
{
    const double em = font != nullptr ? font->m_nEmHeight : 0;
    return std::fabs(em * m_nBoldAmount * m_dScaleY / 32000.0);
}

// Needs a document. If the thickening fails or throws, the thin curve is kept and handed over all
// the same; release() then passes its ownership to the document.
void CDrawText::ReadFontMissing(CDrawDocument* document)
{
    // The text becomes a curve of the shape it was stored with; the
    // document puts it in the text's place once the file is read.
    auto curve = std::make_unique<CDrawCurve>(m_outline, this);
    // Without any font there is no em height to thicken by.
    if (m_nBoldAmount > 0 && m_pFont != nullptr && curve->m_pPolylines != nullptr) {
        CWaitCursor wait;
        try {
            CPolyPolyline thick;
            if (OffsetPolylines(*curve->m_pPolylines, BoldDistance(m_pFont), thick)) {
                curve = std::make_unique<CDrawCurve>(thick);
            }
        } catch (const CException&) {
            ReportCurrentException();
        } catch (const std::bad_alloc&) {
            ReportCurrentException();
        }
    }
    curve->m_pDocument = document;
    document->AddPendingObject(this, curve.release());
}

// ---------------------------------------------------------------- properties

void CDrawText::GetProperties(CSize* size, int* rotation, int* slant, int* attribute, int* offsetParam2) const
{
    // On a base curve the curve answers for the text, and the text's own fields are not consulted.
    // A null pointer means that the caller does not want that value.
    if (m_pBaseCurve != nullptr) {
        m_pBaseCurve->GetProperties(size, rotation, slant, attribute, offsetParam2);
        return;
    }
    // The size is the local extent times the scales, so a rotation does not change it: 2000 local
    // units at 1.5 give 3000. Without an outline *size is left untouched.
    if (size != nullptr && m_outline.GetSize() > 0) {
        const CRect r = m_outline.GetBoundRect();
        size->cx = RoundCoord((static_cast<double>(r.right) - r.left) * m_dScaleX);
        size->cy = RoundCoord((static_cast<double>(r.bottom) - r.top) * m_dScaleY);
    }
    if (rotation != nullptr) *rotation = m_nRotation;
    if (slant != nullptr) *slant = m_nSlant;
    if (attribute != nullptr) *attribute = m_nAttribute;
    if (offsetParam2 != nullptr) *offsetParam2 = m_nOffsetParam2;
}

BOOL CDrawText::SetProperties(const CSize* size, const int* rotation, const int* slant, const int* attribute,
                              const int* offsetParam2)
{
    if (m_pBaseCurve != nullptr) {
        // The result is kept until after the layout, which thus runs even when the curve reports
        // failure.
        const BOOL result = m_pBaseCurve->SetProperties(size, rotation, slant, attribute, offsetParam2);
        // The characters follow the reshaped curve.
        return Layout(0) && result;
    }
    // Everything changes about the centre.
    m_ptTranslation = m_ptHandles[0];
    // The translation and the anchor change as a pair, the same centre in document and in local
    // coordinates. They are set before the scales and the rotation, so that these turn and stretch
    // about a fixed centre.
    m_ptLocalAnchor = GetLocalRefPoint(0);
    // The reverse of GetProperties: an outline 2000 units wide that is to measure 3000 gets the
    // scale 1.5. The aspect depends on both scales and is recalculated after them.
    if (size != nullptr && m_outline.GetSize() > 0) {
        const CRect r = m_outline.GetBoundRect();
        const double w = static_cast<double>(r.right) - r.left;
        const double h = static_cast<double>(r.bottom) - r.top;
        // An axis without extent keeps its scale, as a resize does.
        if (w != 0) m_dScaleX = size->cx / w;
        if (h != 0) m_dScaleY = size->cy / h;
        RecalcAspect();
    }
    if (rotation != nullptr) {
        m_nRotation = *rotation;
        RecalcRotation();
    }
    if (slant != nullptr) {
        m_nSlant = *slant;
        // The slant goes into the characters and not into the frame's m_dK, which stays 0 for a
        // text. A slant of 45 degrees gives -1.
        m_dCharSlant = -std::tan(m_nSlant * kObjectDegToRad);
    }
    if (attribute != nullptr) m_nAttribute = *attribute;
    if (offsetParam2 != nullptr) m_nOffsetParam2 = *offsetParam2;
    const BOOL result = Layout(0);
    // An update deletes the offset outline, so it is made again only after the layout, from the
    // new shape.
    CreateOffsetOutline(m_nOffsetMode, -1, 0, -1);
    return result;
}

CPoint CDrawText::GetLocalRefPoint(int index) const
{
    // UpdateText and SetProperties take their anchor from here, so a text on a curve is anchored
    // at the curve's reference points.
    if (m_pBaseCurve != nullptr) return m_pBaseCurve->GetLocalRefPoint(index);
    return CDrawObject::GetLocalRefPoint(index);
}

// ---------------------------------------------------------------- conversion

CDrawCurve* CDrawText::ConvertToCurve() const
{
    try {
        std::unique_ptr<CDrawCurve> curve;
        // m_outline has the plain weight, so a bold text has to be converted from its thickened
        // polylines. Without polylines there is nothing to convert and the result is null.
        if (m_nBoldAmount > 0) {
            // The polylines carry the bold offset already.
            if (m_pPolylines == nullptr) return nullptr;
            curve = std::make_unique<CDrawCurve>(*m_pPolylines);
        } else {
            curve = std::make_unique<CDrawCurve>(m_outline, this);
            if (m_dScaleX != m_dScaleY && m_pBaseCurve != nullptr) {
                // On a curve the outline is laid out at the uniform scale.
                curve->m_dScaleX = curve->m_dScaleY;
                // The aspect must agree with the equal scales, and Update then rebuilds what the
                // constructor derived from the unequal ones.
                curve->m_dAspect = 1.0;
                curve->Update(0);
            }
        }
        // A free-standing curve belongs to no document until someone adds it.
        curve->m_pDocument = nullptr;
        return curve.release();
    } catch (const CException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return nullptr;
}

// ---------------------------------------------------------------- update

BOOL CDrawText::UpdateText(int flags, bool updateBaseCurve)
{
    try {
        // The curve comes first because the anchor and the polylines below depend on it. A caller
        // that has just brought it up to date passes false.
        if (m_pBaseCurve != nullptr && updateBaseCurve) m_pBaseCurve->Update(flags);
        if (m_pPolylines == nullptr) m_pPolylines = new CPolyPolyline;
        // Indices 0 to 8 are reference points; with another index the anchor stays where it is.
        if (m_nAnchorIndex >= 0 && m_nAnchorIndex <= 8) m_ptLocalAnchor = GetLocalRefPoint(m_nAnchorIndex);
        BuildPolylines(flags != 0);

        // Works on the polylines just rebuilt, since thickening the same ones twice would double
        // the effect. A nonzero flags value skips the step and leaves the plain weight.
        if (m_pFont != nullptr && m_nBoldAmount > 0 && flags == 0) {
            CWaitCursor wait;
            try {
                // The result is built apart, so m_pPolylines is replaced only after the offset has
                // succeeded.
                CPolyPolyline thick;
                if (OffsetPolylines(*m_pPolylines, BoldDistance(m_pFont), thick)) {
                    m_pPolylines->DeleteAll();
                    m_pPolylines->Append(&thick);
                }
            } catch (const CException&) {
                // The plain outline stays.
                ReportCurrentException();
            } catch (const std::bad_alloc&) {
                ReportCurrentException();
            }
        }

        RecalcHandles();
        // This replaces the rectangle, while the loop below only widens it, so the order matters.
        if (m_pBaseCurve != nullptr) m_rcBound = m_pPolylines->GetBoundRect();
        UpdateSelectionOutline();
        // The cells are added because a space or an empty line has no outline of its own yet must
        // lie within the bounds.
        for (const CTextPolylineChar& c : m_chars) {
            for (int i = 0; i < 4; ++i) {
                // A line break's cell shows only its left edge.
                if (c.IsLineBreak() && (i == 1 || i == 2)) continue;
                const CPoint p = LocalToDoc(c.m_ptCorners[i]);
                m_rcBound.left = std::min(m_rcBound.left, p.x);
                m_rcBound.top = std::min(m_rcBound.top, p.y);
                m_rcBound.right = std::max(m_rcBound.right, p.x);
                m_rcBound.bottom = std::max(m_rcBound.bottom, p.y);
            }
        }
        // It was made for the previous shape.
        DeleteOffsetOutline();
        return TRUE;
    } catch (const CException&) {
        ReportCurrentException();
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
    }
    return FALSE;
}

// Joins the stored bounds, the local rectangle and the base curve on each call; m_rcBound itself
// is not changed. The curve counts because it may reach beyond the characters.
CRect CDrawText::GetBoundRect() const
{
    CRect r = m_rcBound;
    const CPoint tl = LocalToDoc(m_rcLocal.TopLeft());
    const CPoint br = LocalToDoc(m_rcLocal.BottomRight());
    r.left = std::min(r.left, tl.x);
    r.top = std::min(r.top, tl.y);
    r.right = std::max(r.right, br.x);
    r.bottom = std::max(r.bottom, br.y);
    if (m_pBaseCurve != nullptr) {
        CRect curve = m_pBaseCurve->GetBoundRect();
        // The comparisons below assume that left is not greater than right, nor top greater than
        // bottom.
        curve.NormalizeRect();
        r.left = std::min(r.left, curve.left);
        r.top = std::min(r.top, curve.top);
        r.right = std::max(r.right, curve.right);
        r.bottom = std::max(r.bottom, curve.bottom);
    }
    return r;
}

// ---------------------------------------------------------------- font and characters

void CDrawText::SetFont(CBoldTTFont* font)
{
    // Null is ignored, so a text cannot lose its font here. Each character has its own font
    // pointer, which must follow. Nothing is laid out; that is left to the caller.
    if (font == nullptr || font == m_pFont) return;
    m_pFont = font;
    for (CTextPolylineChar& c : m_chars) c.m_pFont = font;
}

void CDrawText::SetBoldAmount(int amount)
{
    // The amount is kept as given, and only the width in the font flags is clamped: with -5 the
    // field holds -5 and the font width is 0.
    m_nBoldAmount = amount;
    if (m_pFont == nullptr) return;
    const UINT clamped = static_cast<UINT>(std::clamp(amount, 0, static_cast<int>(CBoldTTFont::kMaxExtraWidth)));
    const UINT flags = m_pFont->m_nFlags;
    if ((flags & kFontExtraWidthMask) == clamped) return;
    const UINT wanted = (flags & ~kFontExtraWidthMask) | clamped;
    if (m_pDocument != nullptr) {
        // The font is shared by every text of its face and flags: this text
        // takes the document's font of the new width instead, the one its
        // record will ask for when it is read again.
        std::string face;
        m_pFont->GetFontName(face, nullptr);
        // If the document has no such font, the present one stays, although m_nBoldAmount has
        // already changed.
        if (CBoldTTFont* font = m_pDocument->GetFont(face, wanted)) SetFont(font);
        return;
    }
    // Without a document the font itself is altered. Its cache was filled under the old flags and
    // has to be emptied.
    m_pFont->m_nFlags = wanted;
    m_pFont->ClearCache();
}

void CDrawText::SetTextParts(const char* before, CBoldTTFont* font, const char* after)
{
    // A null argument means no change to that part. With both strings null only the font is handed
    // on to the existing characters.
    if (font != nullptr) m_pFont = font;
    if (before == nullptr && after == nullptr) {
        for (CTextPolylineChar& c : m_chars) c.m_pFont = m_pFont;
        return;
    }
    if (before != nullptr) {
        if (m_strBefore.empty()) m_strAfter.clear();
        m_strBefore = before;
    }
    if (after != nullptr) m_strAfter = after;

    // The list is rebuilt from all three strings, even if only one changed, so that its order
    // always matches GetText.
    m_chars.clear();
    auto addRun = [this](const std::string& run, int flags) {
        // Read as unsigned, since a plain char above 127 could turn into a negative code.
        const auto* bytes = reinterpret_cast<const unsigned char*>(run.data());
        const std::size_t n = run.size();
        for (std::size_t i = 0; i < n; ++i) {
            int code = bytes[i];
            if (IsDBCSLeadByte(bytes[i])) {
                // A lead byte with nothing after it has no character to make.
                if (i + 1 >= n) break;
                // Two bytes make one character: where the code page counts 0x82 as a lead byte,
                // 0x82 0xA0 becomes 130 * 256 + 160 = 33440. Indices into m_chars therefore count
                // characters, not bytes.
                code = code * 256 + bytes[++i];
            }
            CTextPolylineChar c(code);
            c.m_pFont = m_pFont;
            c.m_nFlags = flags;
            m_chars.push_back(c);
        }
    };
    addRun(m_strBefore, 0);
    addRun(m_strComposition, kTextCharComposition);
    addRun(m_strAfter, 0);
    // The end marker gives a caret behind the last character a cell to stand at. The text "AB"
    // yields three entries, and caret position 2 is the marker.
    CTextPolylineChar end(kTextEndMarker);
    end.m_pFont = m_pFont;
    m_chars.push_back(end);
}

std::string CDrawText::GetText() const { return m_strBefore + m_strComposition + m_strAfter; }

void CDrawText::UpdateSelectionOutline()
{
    // On a curve the characters are placed at the uniform scale.
    const double scaleX = m_dScaleX;
    // LocalToDoc works with the member, so it is swapped for the length of this method and
    // restored on the last line. An early return in between would leave the text with the wrong
    // scale.
    if (m_pBaseCurve != nullptr) m_dScaleX = m_dScaleY;

    const int last = static_cast<int>(m_chars.size()) - 1;
    // With no characters last is -1. The inner maximum then keeps the upper limit at 0, because
    // std::clamp requires ordered limits, and the test of last below skips the drawing.
    auto limit = [last](int v) { return std::clamp(v, 0, std::max(last, 0)); };
    // The selection may run either way: anchor 5 and caret 2 cover the characters 2, 3 and 4, the
    // upper end being excluded.
    const int lo = limit(std::min(m_nSelAnchor, m_nCaret));
    const int hi = limit(std::max(m_nSelAnchor, m_nCaret));

    if (m_pSelectionOutline == nullptr) m_pSelectionOutline = new CPolyPolyline;
    m_pSelectionOutline->DeleteAll();
    if (last >= 0) {
        // An empty selection is a caret, drawn as the left edge of the cell it stands before.
        if (lo == hi) {
            const CTextPolylineChar& c = m_chars[static_cast<std::size_t>(lo)];
            auto* caret = new CPolyline;
            caret->Add(LocalToDoc(c.m_ptCorners[3]));
            caret->Add(LocalToDoc(c.m_ptCorners[0]));
            m_pSelectionOutline->Add(caret);
        } else {
            CPolyline* line = nullptr;
            int insertAt = 0;
            bool startLine = true;
            for (int i = lo; i < hi; ++i) {
                const CTextPolylineChar& c = m_chars[static_cast<std::size_t>(i)];
                const CPoint c1 = LocalToDoc(c.m_ptCorners[0]), c2 = LocalToDoc(c.m_ptCorners[1]);
                const CPoint c3 = LocalToDoc(c.m_ptCorners[2]), c4 = LocalToDoc(c.m_ptCorners[3]);
                if (startLine || line == nullptr) {
                    // Along the tops of the line's cells and back along their bottoms.
                    line = new CPolyline;
                    m_pSelectionOutline->Add(line);
                    line->Add(c4);
                    line->Add(c1);
                    line->Add(c2);
                    line->Add(c3);
                    line->Add(c4);
                    insertAt = 3;
                } else {
                    auto& v = line->Vector();
                    // Each further cell goes in after the previous cell's c2. From a4 a1 a2 a3 a4,
                    // inserting b at index 3 gives a4 a1 a2 b1 b2 b3 b4 a3 a4. The next cell
                    // belongs before b3 at index 5, hence the step of 2.
                    v.insert(v.begin() + insertAt, {c1, c2, c3, c4});
                    insertAt += 2;
                }
                // The break's own cell still belongs to its line; the cell after it opens a new
                // polygon.
                startLine = c.IsLineBreak();
            }
        }
    }
    m_dScaleX = scaleX;
}
