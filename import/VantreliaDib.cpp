/*
 * Produces tinted 24-bit copies of bitmaps and lets picture objects use the program's bitmap class
 * through the CPictureImage interface. Tint does the work: it prepares the target, then blends row
 * by row, with a direct path for 8-bit and 24-bit sources and a slower one for other depths. The
 * interface methods find the bitmap behind a CPictureImage and pass it on.
 */
#include "import/VantreliaDib.h"

#include <algorithm>

#include "import/PictureFile.h"

BOOL CVantreliaDib::Tint(const CDib* source, COLORREF colour, int percent, const DibRowProgress& progress)
{
    // The source may not be this picture, because the target is released or written while the
    // source is still being read.
    if (source == nullptr || source->IsEmpty() || source == this) return FALSE;
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // Create24Bit keeps a picture of the same size whatever its depth, and
    // the rows below are 24-bit ones.
    if (CDib::GetBitCount() != 24) Release();
    if (!Create24Bit(width, height)) return FALSE;
    const int p = std::clamp(percent, 0, 100);
    // Each term is rounded down separately, so the result can fall one short: 255 over 255 at 33
    // percent gives 170 + 84 = 254. The sum cannot exceed 255, so the cast loses nothing.
    auto blend = [p](BYTE background, BYTE pixel) {
        return static_cast<BYTE>(background * (100 - p) / 100 + p * pixel / 100);
    };
    const std::size_t stride = GetStride();
    BYTE* bits = GetBits();
    // Each channel's blend of every value, worked out once: a picture of
    // hundreds of millions of pixels is then a look-up a byte.
    BYTE blue[256], green[256], red[256];
    for (int v = 0; v < 256; ++v) {
        blue[v] = blend(GetBValue(colour), static_cast<BYTE>(v));
        green[v] = blend(GetGValue(colour), static_cast<BYTE>(v));
        red[v] = blend(GetRValue(colour), static_cast<BYTE>(v));
    }
    const int sourceBits = source->GetBitCount();
    if (sourceBits == 24 || sourceBits == 8) {
        // The pixels as GetPixelColor reads them, row by row in place; both
        // pictures keep their rows bottom-up.
        const std::size_t sourceStride = source->GetStride();
        const BYTE* from = source->GetBits();
        BYTE table[256][3] = {};
        // For 8-bit sources the colour table and the blend are joined here, so that each pixel
        // index leads straight to its three finished bytes.
        if (sourceBits == 8) {
            const RGBQUAD* colours = DibColors(source->GetInfo());
            for (int i = 0; i < 256; ++i) {
                table[i][0] = blue[colours[i].rgbBlue];
                table[i][1] = green[colours[i].rgbGreen];
                table[i][2] = red[colours[i].rgbRed];
            }
        }
        for (int y = 0; y < height; ++y) {
            // A stop leaves the rows done so far in this picture, so after FALSE its contents are
            // not a finished tint.
            if (progress && !progress(y, height)) return FALSE;
            const BYTE* in = from + static_cast<std::size_t>(y) * sourceStride;
            BYTE* out = bits + static_cast<std::size_t>(y) * stride;
            if (sourceBits == 24) {
                for (int x = 0; x < width; ++x) {
                    out[x * 3] = blue[in[x * 3]];
                    out[x * 3 + 1] = green[in[x * 3 + 1]];
                    out[x * 3 + 2] = red[in[x * 3 + 2]];
                }
            } else {
                for (int x = 0; x < width; ++x) {
                    const BYTE* t = table[in[x]];
                    out[x * 3] = t[0];
                    out[x * 3 + 1] = t[1];
                    out[x * 3 + 2] = t[2];
                }
            }
        }
        return !progress || progress(height, height);
    }
    for (int y = 0; y < height; ++y) {
        if (progress && !progress(y, height)) return FALSE;
        // GetPixelColor counts rows from the top while the bits start at the bottom: with a height
        // of 10, y = 0 is written to stored row 9.
        BYTE* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = source->GetPixelColor(x, y);
            row[x * 3] = blend(GetBValue(colour), GetBValue(pixel));
            row[x * 3 + 1] = blend(GetGValue(colour), GetGValue(pixel));
            row[x * 3 + 2] = blend(GetRValue(colour), GetRValue(pixel));
        }
    }
    return !progress || progress(height, height);
}

BOOL CVantreliaDib::CopyImage(const CPictureImage& source)
{
    const auto* dib = dynamic_cast<const CDib*>(&source);
    return dib != nullptr ? Copy(*dib) : FALSE;
}

BOOL CVantreliaDib::TintImage(const CPictureImage& source, COLORREF colour, int percent,
                              const DibRowProgress& progress)
{
    // An image that is not a CDib becomes null in the cast, which Tint refuses.
    return Tint(dynamic_cast<const CDib*>(&source), colour, percent, progress);
}

BOOL CVantreliaDib::LoadFile(const std::string& path) { return LoadPictureFile(this, path) != 0 ? TRUE : FALSE; }

namespace {
std::unique_ptr<CPictureImage> MakeVantreliaDib() { return std::make_unique<CVantreliaDib>(); }
}  // namespace

void UsePictureImages() { SetPictureImageMaker(&MakeVantreliaDib); }
