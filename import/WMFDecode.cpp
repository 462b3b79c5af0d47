/*
 * Turns the drawing records of a Windows metafile into polylines. Decode prepares the output,
 * DecodeRecords reads the header and then one record at a time, and HandleRecord passes each to a
 * shape method. The shapes are reduced to MoveTo and LineTo, which build up m_pCurrent and apply
 * the axis flips. The object table is kept in step with the file because records name pens by slot
 * number, and the selected pen decides whether shapes are drawn.
 */
#include "import/WMFDecode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

namespace {

// Values of the object table's slots. Only pens switch drawing; other
// objects hold their slot so that the indices stay those of the metafile.
constexpr WORD kSlotFree = 0;
constexpr WORD kSlotOther = 0x0001;
constexpr WORD kSlotPen = 0x1000;
// Contains the kSlotPen bit, so one mask test recognises both pens and a comparison tells the
// visible one.
constexpr WORD kSlotVisiblePen = 0x1001;

// Records that create the other kinds of objects (brushes, fonts, palettes,
// regions): each takes a slot of the table like a pen does.
constexpr WORD kCreateObjectRecords[] = {0x00F7, 0x01F9, 0x0142, 0x02FB, 0x02FC, 0x06FF};

constexpr double kFullTurn = 6.283185308;
constexpr double kQuarterTurn = 1.570796327;
constexpr double kHalfTurn = 3.141592654;
constexpr double kThreeQuarterTurn = 4.712388981;

// The header's size without the extra words a writer may add.
constexpr std::uint16_t kStandardHeaderWords = 9;

int Trunc(double v) { return TruncToInt(v); }

}  // namespace

// Needs an empty output, because the polyline being built has to sit at index 0, where
// DecodeRecords may remove it. On failure the output keeps what was decoded up to then. Only
// exceptions are reported; a malformed record just returns FALSE.
BOOL CWMFDecode::Decode(CArchive& ar, CPolyPolyline* output, BOOL report)
{
    if (output == nullptr || !output->IsEmpty()) return FALSE;
    m_pOutput = output;
    m_pCurrent = new CPolyline;
    output->Add(m_pCurrent);
    m_objects.clear();
    m_bDrawing = true;
    try {
        return DecodeRecords(ar);
    } catch (...) {
        // A short file ends in the archive's end-of-file error.
        if (report) ReportCurrentException();
        return FALSE;
    }
}

bool CWMFDecode::ReadHeader(CArchive& ar, std::uint32_t& fileSize, std::uint16_t& objects, std::uint32_t& largest,
                            std::uint16_t& headerSize)
{
    WORD type = 0;
    ar >> type;
    // The first word is either the low half of the placeable key or already the type of the
    // standard header. After a placeable header the type is read again, so both forms continue
    // alike.
    if (type == kPlaceableKeyLow) {
        WORD high = 0;
        ar >> high;
        if (high != kPlaceableKeyHigh) return false;
        WORD handle = 0, box[4] = {}, unitsPerInch = 0, checksum = 0;
        DWORD reserved = 0;
        ar >> handle >> box[0] >> box[1] >> box[2] >> box[3] >> unitsPerInch >> reserved >> checksum;
        m_nUnitsPerInch = unitsPerInch;
        ar >> type;
    }
    if (type != 1) return false;
    WORD version = 0, parameters = 0;
    ar >> headerSize >> version >> fileSize >> objects >> largest >> parameters;
    return true;
}

BOOL CWMFDecode::DecodeRecords(CArchive& ar)
{
    std::uint32_t fileSize = 0, largest = 0;
    std::uint16_t objectCount = 0, headerSize = 0;
    if (!ReadHeader(ar, fileSize, objectCount, largest, headerSize)) return FALSE;
    // The record buffer is sized from the header: a largest record that the
    // stream cannot hold refuses the file before anything is allocated.
    const std::uint64_t bufferBytes = static_cast<std::uint64_t>(largest) * 2;
    if (bufferBytes > ar.GetRemaining()) return FALSE;
    m_objects.assign(objectCount, kSlotFree);
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(largest));
    for (int i = kStandardHeaderWords; i < headerSize; ++i) {
        WORD extra = 0;
        ar >> extra;
    }

    // Positions count in words from the start of the standard header.
    std::uint64_t position = headerSize;
    while (position < fileSize) {
        DWORD size = 0;
        WORD function = 0;
        ar >> size >> function;
        // The size counts words and includes the three of the size and function fields, so a
        // smaller one is malformed. The upper limit keeps the read below inside the buffer. A
        // record of size 5 carries two parameter words.
        if (size < 3 || size > largest) return FALSE;
        const std::size_t count = static_cast<std::size_t>(size) - 3;
        ar.ReadExact(buffer.data(), count * 2);
        position += size;
        // The end record ends the records even where the header counts more
        // words than the file holds (some writers get the size wrong).
        if (function == kEndOfRecords) break;
        if (!HandleRecord(function, tagParams{buffer.data(), count})) return FALSE;
    }
    // A single point is a move that no line followed, so there is nothing to draw. The polyline is
    // taken out of the output before it is deleted, so that no dangling pointer stays there.
    if (m_pCurrent->GetSize() == 1) {
        m_pOutput->RemoveAt(0);
        delete m_pCurrent;
        m_pCurrent = nullptr;
    }
    m_objects.clear();
    return TRUE;
}

// Takes the lowest free slot, as Windows does when it plays a metafile; later records count on
// that numbering. When the table is full the object is dropped and decoding goes on.
bool CWMFDecode::TakeSlot(WORD value)
{
    auto free = std::find(m_objects.begin(), m_objects.end(), kSlotFree);
    if (free != m_objects.end()) *free = value;
    return true;
}

bool CWMFDecode::HandleRecord(WORD function, const tagParams& params)
{
    const std::int16_t* p = params.p;
    auto need = [&params](std::size_t n) { return params.count >= n; };
    auto validObject = [this](int index) { return index >= 0 && index < static_cast<int>(m_objects.size()); };

    switch (function) {
    case kSelectObject: {
        if (!need(1) || !validObject(p[0])) return false;
        const WORD slot = m_objects[static_cast<std::size_t>(p[0])];
        // Selecting a brush, a font or an empty slot leaves the drawing state alone, as only pens
        // carry the kSlotPen bit.
        if (slot & kSlotPen) m_bDrawing = slot == kSlotVisiblePen;
        return true;
    }
    case kDeleteObject:
        if (!need(1) || !validObject(p[0])) return false;
        m_objects[static_cast<std::size_t>(p[0])] = kSlotFree;
        return true;
    case kSetWindowExt:
        if (!need(2)) return false;
        // Parameters are stored in reverse order, so p[1] is the width and p[0] the height. A
        // negative extent means that the axis runs the other way; the flip affects points added
        // from here on.
        if (p[1] < 0) m_bFlipX = TRUE;
        if (p[0] < 0) m_bFlipY = TRUE;
        return true;
    case kCreatePenIndirect: {
        if (!need(5)) return false;
        // White (red, green and blue 255) draws the picture's background.
        const bool white = static_cast<WORD>(p[3]) == 0xFFFF && static_cast<WORD>(p[4]) == 0x00FF;
        return TakeSlot(white ? kSlotPen : kSlotVisiblePen);
    }
    case kLineTo:
    case kMoveTo:
        if (!need(2)) return false;
        if (!m_bDrawing) return true;
        if (function == kLineTo)
            LineTo(p[1], p[0]);
        else
            MoveTo(p[1], p[0]);
        return true;
    case kPolygon:
    case kPolyline:
        return PointList(params, function == kPolygon);
    case kPolyPolygon:
        return PolyPolygon(params);
    case kEllipse:
    case kRectangle:
        if (!need(4)) return false;
        if (!m_bDrawing) return true;
        if (function == kEllipse)
            Ellipse(p[3], p[2], p[1], p[0]);
        else
            Rectangle(p[3], p[2], p[1], p[0]);
        return true;
    case kRoundRect:
        if (!need(6)) return false;
        if (m_bDrawing) RoundRect(p[5], p[4], p[3], p[2], p[1], p[0]);
        return true;
    case kArc:
    case kPie:
    case kChord:
        if (!need(8)) return false;
        if (m_bDrawing) ArcChordPie(function, p);
        return true;
    default:
        if (std::find(std::begin(kCreateObjectRecords), std::end(kCreateObjectRecords), function) !=
            std::end(kCreateObjectRecords))
            return TakeSlot(kSlotOther);
        return true;
    }
}

CPoint CWMFDecode::Flip(int x, int y) const { return CPoint(m_bFlipX ? -x : x, m_bFlipY ? -y : y); }

void CWMFDecode::LineTo(int x, int y) { m_pCurrent->Add(Flip(x, y)); }

// A current line of two or more points is copied to the end of the output, then m_pCurrent is
// emptied and used again. It stays at index 0, so lines drawn as A, B, C end up in the output as
// C, A, B. A lone point is simply replaced, so repeated moves leave nothing behind.
void CWMFDecode::MoveTo(int x, int y)
{
    const int n = m_pCurrent->GetSize();
    if (n >= 2) {
        auto done = std::make_unique<CPolyline>();
        done->Copy(m_pCurrent);
        m_pOutput->Add(done.get());
        done.release();
    }
    m_pCurrent->RemoveAll();
    m_pCurrent->Add(Flip(x, y));
}

bool CWMFDecode::PointList(const tagParams& params, bool closed)
{
    if (params.count < 1) return false;
    const int n = params.p[0];
    if (n <= 0) return true;
    // One count word and two words a point: three points need 7 words. Unlike other records,
    // points are stored with x first.
    if (params.count < 1 + 2 * static_cast<std::size_t>(n)) return false;
    if (!m_bDrawing) return true;
    const std::int16_t* pts = params.p + 1;
    MoveTo(pts[0], pts[1]);
    for (int i = 1; i < n; ++i) LineTo(pts[2 * i], pts[2 * i + 1]);
    if (closed) LineTo(pts[0], pts[1]);
    return true;
}

// The layout is the number of polygons, the point count of each, then the points of all of them in
// a row. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17 words. The counts are added up and
// checked before anything is drawn, so a bad record adds no partial shape.
bool CWMFDecode::PolyPolygon(const tagParams& params)
{
    if (params.count < 1) return false;
    const int polygons = params.p[0];
    if (polygons <= 0) return true;
    if (params.count < 1 + static_cast<std::size_t>(polygons)) return false;
    std::size_t points = 0;
    for (int i = 0; i < polygons; ++i) {
        const int n = params.p[1 + i];
        if (n < 0) return false;
        points += static_cast<std::size_t>(n);
    }
    if (params.count < 1 + static_cast<std::size_t>(polygons) + 2 * points) return false;
    if (!m_bDrawing) return true;
    const std::int16_t* pts = params.p + 1 + polygons;
    for (int i = 0; i < polygons; ++i) {
        const int n = params.p[1 + i];
        if (n > 0) {
            MoveTo(pts[0], pts[1]);
            for (int k = 1; k < n; ++k) LineTo(pts[2 * k], pts[2 * k + 1]);
            LineTo(pts[0], pts[1]);
        }
        pts += 2 * static_cast<std::size_t>(n);
    }
    return true;
}

// Adds only points strictly between the two angles; callers add the exact ends themselves. Angles
// grow counter-clockwise on the page, which is why the sine is subtracted from cy, as y runs
// downwards.
void CWMFDecode::ArcPoints(double cx, double cy, double rx, double ry, double from, double to)
{
    // The angle advances by repeated addition, so the step count depends on
    // the rounding of each sum, as the shapes were always drawn.
    for (double a = from + kArcStep; a < to; a += kArcStep)
        LineTo(Trunc(std::cos(a) * rx + cx), Trunc(cy - std::sin(a) * ry));
}

void CWMFDecode::Ellipse(int left, int top, int right, int bottom)
{
    const int minX = std::min(left, right), maxX = std::max(left, right);
    const int minY = std::min(top, bottom), maxY = std::max(top, bottom);
    const double rx = (maxX - minX) * 0.5, ry = (maxY - minY) * 0.5;
    const double cx = (maxX + minX) * 0.5, cy = (maxY + minY) * 0.5;
    // Starts and ends at the rightmost point, angle 0, so the outline closes exactly whatever the
    // last step was. A box from 0,0 to 10,6 has its centre at 5,3 and starts at 10,3.
    MoveTo(maxX, Trunc(cy));
    ArcPoints(cx, cy, rx, ry, 0.0, kFullTurn);
    LineTo(maxX, Trunc(cy));
}

void CWMFDecode::Rectangle(int left, int top, int right, int bottom)
{
    MoveTo(left, top);
    LineTo(right, top);
    LineTo(right, bottom);
    LineTo(left, bottom);
    LineTo(left, top);
}

void CWMFDecode::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    // Without a corner size there is no arc to draw, and corners as large as the box leave no
    // straight sides, so both cases go to the simpler shapes. Larger corner sizes are first cut
    // down to the box.
    if (cornerWidth == 0 || cornerHeight == 0) {
        Rectangle(left, top, right, bottom);
        return;
    }
    const int width = std::abs(right - left), height = std::abs(bottom - top);
    cornerWidth = std::min(std::abs(cornerWidth), width);
    cornerHeight = std::min(std::abs(cornerHeight), height);
    if (cornerWidth == width && cornerHeight == height) {
        Ellipse(left, top, right, bottom);
        return;
    }
    const double rx = cornerWidth * 0.5, ry = cornerHeight * 0.5;
    // Goes up the right side, left along the top, down the left side and back along the bottom,
    // with a quarter arc at each corner. For a 100 by 50 box at 0,0 with corners of 20 by 10, the
    // first side runs from 100,45 to 100,5 and its arc ends at 90,0.
    MoveTo(right, Trunc(bottom - ry));
    LineTo(right, Trunc(top + ry));
    ArcPoints(right - rx, top + ry, rx, ry, 0.0, kQuarterTurn);
    LineTo(Trunc(right - rx), top);
    LineTo(Trunc(left + rx), top);
    ArcPoints(left + rx, top + ry, rx, ry, kQuarterTurn, kHalfTurn);
    LineTo(left, Trunc(top + ry));
    LineTo(left, Trunc(bottom - ry));
    ArcPoints(left + rx, bottom - ry, rx, ry, kHalfTurn, kThreeQuarterTurn);
    LineTo(Trunc(left + rx), bottom);
    LineTo(Trunc(right - rx), bottom);
    ArcPoints(right - rx, bottom - ry, rx, ry, kThreeQuarterTurn, kFullTurn);
    LineTo(right, Trunc(bottom - ry));
}

void CWMFDecode::ArcChordPie(WORD function, const std::int16_t* p)
{
    const int yEnd = p[0], xEnd = p[1], yStart = p[2], xStart = p[3];
    const int bottom = p[4], right = p[5], top = p[6], left = p[7];
    const int minX = std::min(left, right), maxX = std::max(left, right);
    const int minY = std::min(top, bottom), maxY = std::max(top, bottom);
    const double rx = (maxX - minX) * 0.5, ry = (maxY - minY) * 0.5;
    const double cx = (maxX + minX) * 0.5, cy = (maxY + minY) * 0.5;

    // Only the direction from the centre counts, so the given points need not lie on the ellipse.
    // The y difference is turned round to make angles grow counter-clockwise.
    double s = std::atan2(cy - yStart, xStart - cx);
    double e = std::atan2(cy - yEnd, xEnd - cx);
    if (s < 0) s += kFullTurn;
    if (e < 0) e += kFullTurn;
    // The end has to lie beyond the start for ArcPoints to advance. From 270 to 90 degrees the end
    // becomes 450, a half turn through 0; equal directions give the whole ellipse.
    if (e <= s) e += kFullTurn;
    const int sx = Trunc(std::cos(s) * rx + cx), sy = Trunc(cy - std::sin(s) * ry);
    MoveTo(sx, sy);
    ArcPoints(cx, cy, rx, ry, s, e);
    LineTo(Trunc(std::cos(e) * rx + cx), Trunc(cy - std::sin(e) * ry));
    // A pie returns to the start through the centre and a chord goes straight back; a plain arc
    // stays open.
    if (function == kPie) {
        LineTo(Trunc(cx), Trunc(cy));
        LineTo(sx, sy);
    } else if (function == kChord) {
        LineTo(sx, sy);
    }
}
