// A test image plug-in for binary grey-map files ("P5"), which no reader of
// the program takes: 8-bit grey pictures with a table of 256 greys.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "import/LoadSpi.h"
#include "platform/DibFormat.h"

namespace {

// Reads the next decimal number of the header, skipping blanks and comments.
bool ReadNumber(std::FILE* file, long& value)
{
    int c = std::fgetc(file);
    // Goes round again after a comment, because more blanks or another comment may follow it
    // before the number.
    for (;;) {
        while (c != EOF && std::isspace(c)) c = std::fgetc(file);
        if (c != '#') break;
        while (c != EOF && c != '\n') c = std::fgetc(file);
    }
    // A sign is not a digit, so negative numbers fail here too.
    if (c == EOF || !std::isdigit(c)) return false;
    value = 0;
    while (c != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        // Checked after each digit, which stops a long run of digits before it can overflow;
        // 100000 itself still passes.
        if (value > 100000) return false;
        c = std::fgetc(file);
    }
    return true;  // the one blank after the last number is consumed
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int GetPluginInfo(int infoNumber, char* buffer, int length)
{
    if (infoNumber != 0 || buffer == nullptr || length < 4) return 0;
    // Four characters without a terminating zero; the return value tells the caller how many were
    // written.
    std::memcpy(buffer, "00IN", 4);
    return 4;
}

__attribute__((visibility("default"))) int IsSupported(const char*, const void* head)
{
    // Up to three bytes are read, so the caller must supply at least that many. The blank in third
    // place keeps a name such as "P5x" out.
    const auto* b = static_cast<const unsigned char*>(head);
    return b != nullptr && b[0] == 'P' && b[1] == '5' && std::isspace(b[2]) ? 1 : 0;
}

__attribute__((visibility("default"))) int GetPicture(const char* path, long, unsigned int, void** info,
                                                      void** pixels, SpiProgressCallback, long)
{
    // Returns 0 with two calloc blocks that then belong to the caller, or 1 with neither output
    // pointer written.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 1;
    long width = 0, height = 0, maxValue = 0;
    // The && chain reads the fields in file order and stops at the first bad one. The limits on
    // maxValue mean one byte per sample and no division by zero further down.
    const bool header = std::fgetc(file) == 'P' && std::fgetc(file) == '5' && ReadNumber(file, width) &&
                        ReadNumber(file, height) && ReadNumber(file, maxValue) && width > 0 && height > 0 &&
                        maxValue > 0 && maxValue < 256;
    if (!header) {
        std::fclose(file);
        return 1;
    }
    // Bitmap rows are padded to a multiple of four bytes: width 5 gives a stride of 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // Zeroed memory leaves the fourth byte of the colour table entries, and the padding of the
    // rows, at 0.
    auto* block = static_cast<unsigned char*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + 4 * 256));
    auto* rows = static_cast<unsigned char*>(std::calloc(stride, static_cast<std::size_t>(height)));
    // One block may exist when the other failed; free accepts null, so both are passed.
    if (block == nullptr || rows == nullptr) {
        std::fclose(file);
        std::free(block);
        std::free(rows);
        return 1;
    }
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    std::memcpy(block, &h, sizeof h);
    for (int i = 0; i < 256; ++i) {
        unsigned char* e = block + sizeof h + 4 * i;
        e[0] = e[1] = e[2] = static_cast<unsigned char>(i);
    }
    for (long y = 0; y < height; ++y) {
        // The file runs from the top row down, while a positive biHeight means bottom row first.
        // With height 3, row 0 of the file lands in row 2.
        unsigned char* row = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        // A file that ends early fails as a whole; no partly filled picture is handed out.
        if (std::fread(row, 1, static_cast<std::size_t>(width), file) != static_cast<std::size_t>(width)) {
            std::fclose(file);
            std::free(block);
            std::free(rows);
            return 1;
        }
        // Stretches the samples to the 256-entry table: with maxValue 15 a sample of 7 becomes 7 *
        // 255 / 15 = 119.
        for (long x = 0; x < width; ++x) row[x] = static_cast<unsigned char>(row[x] * 255 / maxValue);
    }
    std::fclose(file);
    *info = block;
    *pixels = rows;
    return 0;
}

}  // extern "C"
