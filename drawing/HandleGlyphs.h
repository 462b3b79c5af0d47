#pragma once

#include <memory>

#include "platform/DeviceContext.h"

class CDrawView;

struct GlyphPoint {
    int x;
    int y;
};

// Polygon glyphs of the size handles, relative to the handle.
inline constexpr GlyphPoint kGlyphSquare[] = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
inline constexpr GlyphPoint kGlyphTriangleTop[] = {{0, -8}, {4, 4}, {-4, 4}};
inline constexpr GlyphPoint kGlyphTriangleRight[] = {{-4, -4}, {8, 0}, {-4, 4}};
inline constexpr GlyphPoint kGlyphTriangleBottom[] = {{-4, -4}, {4, -4}, {0, 8}};
inline constexpr GlyphPoint kGlyphTriangleLeft[] = {{-8, 0}, {4, -4}, {4, 4}};
inline constexpr const GlyphPoint* kGlyphEdges[4] = {kGlyphTriangleTop, kGlyphTriangleRight, kGlyphTriangleBottom,
                                                     kGlyphTriangleLeft};

// Draws handle glyphs: each is drawn on black in a small memory surface and
// XOR-copied onto the target, so drawing it again erases it.
class CHandleGlyphs {
public:
    static constexpr int kSize = 32;
    static constexpr int kCentre = 16;

    CHandleGlyphs(DeviceContext* dc, CDrawView* view, COLORREF penColor, const LogBrush& brush);
    ~CHandleGlyphs();
    CHandleGlyphs(const CHandleGlyphs&) = delete;
    CHandleGlyphs& operator=(const CHandleGlyphs&) = delete;

    // False when the target cannot give a memory surface: nothing is drawn.
    bool IsReady() const { return m_memory != nullptr; }
    // A polygon glyph turned like the object (cosine, sine, slant, mirror;
    // no scale) at a document point (null: drawn but not copied, as for a
    // handle the object does not have).
    void Polygon(const CPoint* docPoint, const GlyphPoint* glyph, int count, double c, double s, double k,
                 bool mirrored);
    // A circle glyph from `low` to `high` around the centre.
    void Circle(const CPoint* docPoint, int low, int high);

private:
    void Blit(const CPoint* docPoint);

    DeviceContext* m_dc;
    CDrawView* m_view;
    std::unique_ptr<DeviceContext> m_memory;
    LogPen m_oldPen;
    LogBrush m_oldBrush;
};
