#include "import/VantreliaDib.h"

#include <algorithm>

#include "import/PictureFile.h"

BOOL CVantreliaDib::Tint(const CDib* source, COLORREF colour, int percent)
{
    if (source == nullptr || source->IsEmpty() || source == this) return FALSE;
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    // Create24Bit keeps a picture of the same size whatever its depth, and
    // the rows below are 24-bit ones.
    if (CDib::GetBitCount() != 24) Release();
    if (!Create24Bit(width, height)) return FALSE;
    const int p = std::clamp(percent, 0, 100);
    auto blend = [p](BYTE background, BYTE pixel) {
        return static_cast<BYTE>(background * (100 - p) / 100 + p * pixel / 100);
    };
    const std::size_t stride = GetStride();
    BYTE* bits = GetBits();
    for (int y = 0; y < height; ++y) {
        BYTE* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = source->GetPixelColor(x, y);
            row[x * 3] = blend(GetBValue(colour), GetBValue(pixel));
            row[x * 3 + 1] = blend(GetGValue(colour), GetGValue(pixel));
            row[x * 3 + 2] = blend(GetRValue(colour), GetRValue(pixel));
        }
    }
    return TRUE;
}

BOOL CVantreliaDib::CopyImage(const CPictureImage& source)
{
    const auto* dib = dynamic_cast<const CDib*>(&source);
    return dib != nullptr ? Copy(*dib) : FALSE;
}

BOOL CVantreliaDib::TintImage(const CPictureImage& source, COLORREF colour, int percent)
{
    return Tint(dynamic_cast<const CDib*>(&source), colour, percent);
}

BOOL CVantreliaDib::LoadFile(const std::string& path) { return LoadPictureFile(this, path) != 0 ? TRUE : FALSE; }

namespace {
std::unique_ptr<CPictureImage> MakeVantreliaDib() { return std::make_unique<CVantreliaDib>(); }
}  // namespace

void UsePictureImages() { SetPictureImageMaker(&MakeVantreliaDib); }
