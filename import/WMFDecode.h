// The decoder that turns Windows metafiles into polylines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Polyline.h"
#include "platform/Point.h"
#include "platform/Types.h"

class CArchive;

// Mapping modes of a metafile picture record.
enum : LONG {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

// The size record that comes with a metafile on the clipboard: the mapping
// mode and the picture's extents in that mode's units.
struct tagMetafilePict {
    LONG mm = 0;
    LONG xExt = 0;
    LONG yExt = 0;
};

// Turns a Windows metafile (WMF) into integer polylines in the metafile's own
// logical units: lines, polylines, polygons, rectangles, rounded rectangles,
// ellipses, arcs, chords and pies. Text, bitmaps, fills and every other
// record are skipped. Lines drawn with a white pen are left out (they are the
// background of the picture, not shapes to cut).
class CWMFDecode {
public:
    // Record functions the decoder handles.
    enum : WORD {
        kEndOfRecords = 0x0000,
        kSelectObject = 0x012D,
        kDeleteObject = 0x01F0,
        kSetWindowExt = 0x020C,
        kLineTo = 0x0213,
        kMoveTo = 0x0214,
        kCreatePenIndirect = 0x02FA,
        kPolygon = 0x0324,
        kPolyline = 0x0325,
        kEllipse = 0x0418,
        kRectangle = 0x041B,
        kPolyPolygon = 0x0538,
        kRoundRect = 0x061C,
        kArc = 0x0817,
        kPie = 0x081A,
        kChord = 0x0830,
    };
    // The two halves of the key of a placeable metafile.
    static constexpr WORD kPlaceableKeyLow = 0xCDD7;
    static constexpr WORD kPlaceableKeyHigh = 0x9AC6;
    // Two degrees, the step of every arc.
    static constexpr double kArcStep = 0.034906585044444445;

    CWMFDecode() = default;
    virtual ~CWMFDecode() = default;
    CWMFDecode(const CWMFDecode&) = delete;
    CWMFDecode& operator=(const CWMFDecode&) = delete;

    // Decodes the metafile that starts at the archive's position into the
    // empty set `output`; the set's first member is the polyline drawn last,
    // followed by the completed ones in the order they were completed.
    // FALSE for a null or non-empty output, a header or record that does not
    // fit the format, or an error of the stream (which is reported unless
    // `report` is FALSE; what was decoded until then stays in the set).
    BOOL Decode(CArchive& ar, CPolyPolyline* output, BOOL report = TRUE);
    // The units per inch of a placeable metafile, 0 for a plain one.
    int GetUnitsPerInch() const { return m_nUnitsPerInch; }

private:
    // The first 16-bit values of a record's parameters.
    struct tagParams {
        const std::int16_t* p;
        std::size_t count;
    };

    BOOL DecodeRecords(CArchive& ar);
    bool ReadHeader(CArchive& ar, std::uint32_t& fileSize, std::uint16_t& objects, std::uint32_t& largest,
                    std::uint16_t& headerSize);
    // Handles one record; false when its parameters do not fit the record or
    // name an object outside the table.
    bool HandleRecord(WORD function, const tagParams& params);
    bool TakeSlot(WORD value);
    CPoint Flip(int x, int y) const;
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void ArcPoints(double cx, double cy, double rx, double ry, double from, double to);
    void Ellipse(int left, int top, int right, int bottom);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void ArcChordPie(WORD function, const std::int16_t* p);
    // Polygon and Polyline: a count, then the points.
    bool PointList(const tagParams& params, bool closed);
    bool PolyPolygon(const tagParams& params);

    CPolyline* m_pCurrent = nullptr;
    CPolyPolyline* m_pOutput = nullptr;
    BOOL m_bFlipX = FALSE;
    BOOL m_bFlipY = FALSE;
    int m_nUnitsPerInch = 0;
    // One slot per metafile object; see the slot values in the source.
    std::vector<WORD> m_objects;
    bool m_bDrawing = true;
};
