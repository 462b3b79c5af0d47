#include "import/ImportTVQ.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "drawing/PolylineFont.h"
#include "geometry/Polyline.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MathUtil.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292522222223;
// The rectangle object's local square spans 0 to 30000: a corner radius of
// half the side is 15000.
constexpr int kHalfLocalSquare = 15000;
constexpr UINT kTrueTypeFont = 0x20000;

struct RecordHead {
    CRect rect;  // already in this program's units
    int rotation = 0;
    int slant = 0;
    BOOL mirrored = FALSE;
};

// A coordinate of the file taken by `factor` into this program's units. A
// design of the small cutter never comes near the limit the drawing objects
// keep to; a value beyond it is a damaged record and refuses the file rather
// than overflow the objects' arithmetic.
int Coordinate(std::int32_t v, std::int64_t factor = 1)
{
    const std::int64_t scaled = static_cast<std::int64_t>(v) * factor;
    if (scaled < -kCoordinateLimit || scaled > kCoordinateLimit) throw CArchiveException(CArchiveException::badClass);
    return static_cast<int>(scaled);
}

int Times10(std::int32_t v) { return Coordinate(v, 10); }

RecordHead ReadHead(CArchive& ar)
{
    std::int32_t l, t, r, b, rotation, slant, unused, mirrored;
    ar >> l >> t >> r >> b >> rotation >> slant >> unused >> unused >> mirrored;
    ar >> unused >> unused >> unused;
    RecordHead head;
    head.rect = CRect(Times10(l), Times10(t), Times10(r), Times10(b));
    // Whole turns change nothing; taken off, the angles can be negated
    // whatever the file holds.
    head.rotation = rotation % 360;
    head.slant = slant % 360;
    head.mirrored = mirrored != 0 ? TRUE : FALSE;
    return head;
}

void Skip(CArchive& ar, std::size_t bytes)
{
    BYTE buffer[32];
    while (bytes > 0) {
        const std::size_t n = bytes < sizeof buffer ? bytes : sizeof buffer;
        ar.ReadExact(buffer, n);
        bytes -= n;
    }
}

// A zero extent keeps the scale of its axis, as group frames do: a straight
// line of a design stays a line instead of dividing by zero.
double Ratio(std::int64_t target, std::int64_t source)
{
    if (source == 0) return 1.0;
    return static_cast<double>(target) / static_cast<double>(source);
}

// The record's rectangle is where the object lies: its centre line is the
// axis, whatever the object's own bounds say before it has been updated.
void MirrorAboutCentre(CDrawObject& object, const CRect& record)
{
    const int axis = ClampToInt32((static_cast<std::int64_t>(record.left) + record.right) / 2);
    object.Mirror(0, &axis);
}

int ClassKind(const std::string& name)
{
    if (name == "CDrawRect") return CImportTVQ::kRect;
    if (name == "CDrawPolygon") return CImportTVQ::kPolygon;
    if (name == "CDrawText") return CImportTVQ::kText;
    return CImportTVQ::kUnknown;
}

}  // namespace

CImportTVQ::CImportTVQ(CDrawDocument* document) : m_pDocument(document) {}

CImportTVQ::~CImportTVQ() { DeleteObjects(); }

void CImportTVQ::DeleteObjects()
{
    if (m_pObjects == nullptr) return;
    m_pObjects->DeleteAll();
    delete m_pObjects;
    m_pObjects = nullptr;
}

BOOL CImportTVQ::ReadHeader(CArchive& ar)
{
    BYTE header[kHeaderSize];
    ar.ReadExact(header, sizeof header);
    // Compared as a zero-terminated text: the signature's zero must be there.
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0) return FALSE;
    const DWORD version = static_cast<DWORD>(header[16]) | (static_cast<DWORD>(header[17]) << 8) |
                          (static_cast<DWORD>(header[18]) << 16) | (static_cast<DWORD>(header[19]) << 24);
    return version <= kMaxVersion ? TRUE : FALSE;
}

BOOL CImportTVQ::IsFormat(const std::string& path)
{
    try {
        CStdFile file;
        if (!file.Open(path, CFile::modeRead)) return FALSE;
        CArchive ar(&file, CArchive::load);
        return ReadHeader(ar);
    } catch (...) {
        return FALSE;
    }
}

BOOL CImportTVQ::Import(const std::string& path)
{
    m_bStopped = FALSE;
    DeleteObjects();
    BOOL ok = FALSE;
    try {
        CStdFile file;
        if (file.Open(path, CFile::modeRead)) {
            CArchive ar(&file, CArchive::load);
            ok = ReadHeader(ar) && ReadObjects(ar);
        }
    } catch (const CArchiveException& e) {
        // The font question's "Stop Import" arrives as cause 0.
        if (e.m_cause == CArchiveException::none) m_bStopped = TRUE;
        ok = FALSE;
    } catch (...) {
        ok = FALSE;
    }
    if (!ok) DeleteObjects();
    return ok;
}

CDrawObjectList* CImportTVQ::TakeObjects()
{
    if (m_pObjects == nullptr || m_pObjects->IsEmpty()) return nullptr;
    CDrawObjectList* objects = m_pObjects;
    m_pObjects = nullptr;
    return objects;
}

BOOL CImportTVQ::ReadObjects(CArchive& ar)
{
    if (m_pObjects == nullptr) m_pObjects = new CDrawObjectList;
    WORD count = 0;
    ar >> count;
    std::vector<int> loadTable;
    for (WORD i = 0; i < count; ++i) {
        WORD tag16 = 0;
        ar >> tag16;
        int kind = kUnknown;
        if (tag16 == 0xFFFF) {
            WORD schema = 0, length = 0;
            ar >> schema >> length;
            if (schema < 3) return FALSE;
            m_nSchema = schema;
            if (length >= 64) return FALSE;
            char name[64];
            if (ar.Read(name, length) != length) return FALSE;
            kind = ClassKind(std::string(name, length));
            loadTable.push_back(kind);
        } else {
            std::uint64_t index;
            if (tag16 == 0x7FFF) {
                DWORD tag32 = 0;
                ar >> tag32;
                index = static_cast<std::uint64_t>(tag32 & 0x7FFFFFFFu) - 1;
            } else {
                index = static_cast<std::uint64_t>(tag16 & 0x7FFFu) - 1;
            }
            // An index of 0 wraps and so lies outside the table.
            if (index < loadTable.size()) kind = loadTable[static_cast<std::size_t>(index)];
        }
        loadTable.push_back(kObjectEntry);

        CDrawObject* object = nullptr;
        switch (kind) {
        case kRect: object = ReadRect(ar); break;
        case kPolygon: object = ReadPolygon(ar); break;
        case kText:
            object = ReadText(ar);
            // A text without a font is left out: it has no outline to show.
            if (object == nullptr) continue;
            break;
        default: return FALSE;
        }
        m_pObjects->AddTail(object);
    }
    return TRUE;
}

CDrawObject* CImportTVQ::ReadRect(CArchive& ar)
{
    const RecordHead head = ReadHead(ar);
    WORD kind = 0;
    std::int32_t rx = 0, ry = 0, count = 0;
    ar >> kind >> rx >> ry >> count;

    auto rect = std::make_unique<CDrawRect>(head.rect, 0);
    rect->m_pDocument = m_pDocument;
    const CSize size(head.rect.right - head.rect.left, head.rect.bottom - head.rect.top);
    const int rotation = -head.rotation;
    const int slant = -head.slant;
    rect->SetProperties(&size, &rotation, &slant, nullptr, nullptr);
    if (head.mirrored) MirrorAboutCentre(*rect, head.rect);
    rect->m_nKind = kind;
    if (rx >= 0 || ry >= 0) {
        const int radiusX = Times10(rx);
        const int radiusY = Times10(ry);
        rect->m_bAutoRadius = FALSE;
        rect->m_nRadiusX = MulDiv(kHalfLocalSquare, radiusX, size.cx);
        rect->m_nRadiusY = MulDiv(kHalfLocalSquare, radiusY, size.cy);
    }
    rect->m_nCount = count;
    rect->Update(0);
    return rect.release();
}

CDrawObject* CImportTVQ::ReadPolygon(CArchive& ar)
{
    const RecordHead head = ReadHead(ar);
    std::uint32_t total = 0, capacity = 0, polygons = 0;
    if (m_nSchema < 4) {
        WORD t = 0, m = 0, n = 0;
        ar >> t >> m >> n;
        total = t;
        capacity = m;
        polygons = n;
    } else {
        DWORD t = 0, m = 0, n = 0;
        ar >> t >> m >> n;
        total = t;
        capacity = m;
        polygons = n;
    }
    // The capacity is the room the points are read into: more points than
    // that are as wrong as counts that do not add up.
    if (total > capacity) throw CArchiveException(CArchiveException::badClass);
    // Counts come from the file: both arrays must fit in what is left
    // before anything is allocated, and the sizes must fit an int.
    if (polygons > 0x7FFFFFFFu || total > 0x7FFFFFFFu) throw CArchiveException(CArchiveException::badClass);
    ar.CheckRemaining(static_cast<std::uint64_t>(polygons) * 4 + static_cast<std::uint64_t>(total) * 8);

    std::vector<int> counts(polygons);
    std::uint64_t sum = 0;
    for (auto& c : counts) {
        DWORD n = 0;
        ar >> n;
        sum += n;
        if (sum > total) throw CArchiveException(CArchiveException::badClass);
        c = static_cast<int>(n);
    }
    if (sum != total) throw CArchiveException(CArchiveException::badClass);
    std::vector<CPoint> points(total);
    for (auto& p : points) {
        std::int32_t x = 0, y = 0;
        ar >> x >> y;
        p = CPoint(Coordinate(x), Coordinate(y));
    }
    Skip(ar, 32);

    std::unique_ptr<CDrawCurve> curve;
    {
        CPolyPolyline set(points.data(), counts.data(), static_cast<int>(polygons));
        curve = std::make_unique<CDrawCurve>(set);
    }
    curve->m_pDocument = m_pDocument;
    const CRect b = curve->GetBoundRect();
    const CRect& r = head.rect;
    curve->m_dScaleX = Ratio(static_cast<std::int64_t>(r.right) - r.left, static_cast<std::int64_t>(b.right) - b.left);
    curve->m_dScaleY = Ratio(static_cast<std::int64_t>(r.bottom) - r.top, static_cast<std::int64_t>(b.bottom) - b.top);
    curve->m_ptTranslation = CPoint(ClampToInt32((static_cast<std::int64_t>(r.left) + r.right) / 2),
                                    ClampToInt32((static_cast<std::int64_t>(r.top) + r.bottom) / 2));
    curve->m_ptLocalAnchor = CPoint(ClampToInt32((static_cast<std::int64_t>(b.left) + b.right) / 2),
                                    ClampToInt32((static_cast<std::int64_t>(b.top) + b.bottom) / 2));
    double t = -head.rotation * kRadiansPerDegree;
    if (head.mirrored) t = -t;
    curve->m_dS = -std::sin(t);
    curve->m_dC = std::cos(t);
    const double u = -head.slant * kRadiansPerDegree;
    curve->m_dK = -std::tan(u);
    curve->m_nRotation = 0;
    curve->m_nSlant = 0;
    if (head.mirrored) MirrorAboutCentre(*curve, head.rect);
    curve->Update(0);
    return curve.release();
}

CDrawObject* CImportTVQ::ReadText(CArchive& ar)
{
    const RecordHead head = ReadHead(ar);
    WORD vertical = 0;
    std::string face, text;
    std::int32_t bold = 0, unused = 0, ll = 0, lt = 0, lr = 0, lb = 0;
    double spacing = 1.0, unusedDouble = 0.0;
    ar >> vertical >> face >> text >> bold >> unused >> unused;
    ar >> ll >> lt >> lr >> lb >> spacing >> unusedDouble >> unusedDouble;
    const CRect local(Coordinate(ll), Coordinate(lt), Coordinate(lr), Coordinate(lb));

    int rotation = -head.rotation;
    const int slant = -head.slant;
    if (vertical != 0) {
        CBoldTTFont probe;
        const std::string verticalFace = "@" + face;
        if (probe.CreateFont(verticalFace.c_str(), kTrueTypeFont)) face = verticalFace;
        // Vertical writing turns the text whether or not the "@" face exists.
        rotation -= 90;
    }
    CBoldTTFont* font = m_pDocument != nullptr ? m_pDocument->GetFont(face, kTrueTypeFont) : nullptr;
    // The file stores no outline to fall back on: a text whose font stays
    // missing is left out rather than built without a font.
    if (font == nullptr) return nullptr;

    const CRect& r = head.rect;
    auto object = std::make_unique<CDrawText>(nullptr, 0, r, font, 0);
    object->m_pDocument = m_pDocument;
    object->m_nBoldAmount = 0;
    object->SetProperties(nullptr, &rotation, &slant, nullptr, nullptr);
    object->m_dScaleX = Ratio(static_cast<std::int64_t>(r.right) - r.left, static_cast<std::int64_t>(local.right) - local.left);
    object->m_dScaleY = Ratio(static_cast<std::int64_t>(r.bottom) - r.top, static_cast<std::int64_t>(local.bottom) - local.top);
    object->m_ptTranslation = CPoint(r.left, r.top);
    object->m_ptLocalAnchor = local.TopLeft();
    object->m_dPitchFactor = spacing;
    if (head.mirrored) MirrorAboutCentre(*object, r);
    object->SetTextParts(text.c_str(), font, "");
    object->Layout(0);
    // A local rectangle far smaller than the text it holds scales the
    // characters past the coordinate range: the outline would be clamped
    // into a heap of coincident points that thickening cannot get through.
    const CRect bounds = object->m_pPolylines != nullptr ? object->m_pPolylines->GetBoundRect() : CRect();
    if (bounds.left < -kCoordinateLimit || bounds.top < -kCoordinateLimit || bounds.right > kCoordinateLimit ||
        bounds.bottom > kCoordinateLimit)
        throw CArchiveException(CArchiveException::badClass);
    if (bold > 0) {
        // The text keeps its bold amount in 16 bits of its font flags.
        object->m_nBoldAmount = std::min<std::int32_t>(bold, static_cast<std::int32_t>(kFontExtraWidthMask));
        object->Layout(0);
    }
    return object.release();
}
