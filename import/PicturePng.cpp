// PNG pictures through libpng.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <png.h>

#include "import/Dib.h"
#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "platform/Exception.h"

// As for JPEG: the library's errors jump back into Decode, which holds no
// object with a destructor; what it allocates lives in the job record.

namespace {

struct PngJob {
    std::FILE* file = nullptr;
    void (*onRow)(void* context, int row) = nullptr;
    void* context = nullptr;
    // Set by the row callback or the progress window to end the read; told
    // the share of the rows read, over every pass of an interlaced file.
    const BOOL* cancel = nullptr;
    const std::function<void(double)>* onProgress = nullptr;
    bool outOfMemory = false;
    // The packed header and colour table, the picture whose bottom-up rows
    // the file is read into (it becomes the target's when the whole file has
    // been read), and the row pointers into them (malloc'ed here, freed by
    // the caller).
    BYTE info[kDibHeaderSize + 4 * 256] = {};
    std::size_t infoSize = 0;
    CDib picture;
    png_bytep* rows = nullptr;
    int height = 0;
};

void PngError(png_structp png, png_const_charp)
{
    // Damaged files are passed on to the next reader without a message.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Reads exactly `length` bytes of the open file; anything less ends the read.
void PngReadData(png_structp png, png_bytep data, png_size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (job == nullptr || job->file == nullptr) png_error(png, "no file");
    if (std::fread(data, 1, length, job->file) != length) png_error(png, "end of file");
}

bool Decode(PngJob* job)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, PngReadData);
    png_set_sig_bytes(png, 8);
    // Nothing but the image itself is used: every ancillary chunk (texts,
    // colour profiles, times) is skipped unread instead of being held in
    // memory the size it claims, which costs a file of a few bytes
    // gigabytes. The transparency chunk, which the library keeps apart, is
    // only stored (no transformation asks for it).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    if (depth > 8) png_set_strip_16(png);
    png_set_bgr(png);

    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(png, info, &palette, &paletteSize) == 0) paletteSize = 0;
    int colors = paletteSize;
    int bits = 0;
    bool greyRamp = false;
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        // 16 bits are cut to 8 like the channels of colour pictures are.
        const int grey = depth > 8 ? 8 : depth;
        // Grey with alpha shows its grey; 2 bits are widened to 8 with a
        // table of the 4 greys (no bitmap holds 2 bits per pixel).
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_strip_alpha(png);
        if (grey == 2) png_set_packing(png);
        bits = grey == 2 ? 8 : grey;
        colors = 1 << grey;
        greyRamp = true;
        break;
    }
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_RGB_ALPHA:
        bits = type == PNG_COLOR_TYPE_RGB ? 24 : 32;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        if (depth == 2) png_set_packing(png);
        bits = depth == 2 ? 8 : depth;
        break;
    default:
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (colors > 256) colors = 256;
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const std::uint64_t stride = DibStride(width, bits);
    const std::uint64_t image = stride * height;
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || image > CDib::GetSizeLimit() ||
        png_get_rowbytes(png, info) > stride) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderSize;
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    header.biClrUsed = static_cast<DWORD>(colors);
    std::memcpy(job->info, &header, sizeof header);
    auto* table = reinterpret_cast<RGBQUAD*>(job->info + kDibHeaderSize);
    for (int i = 0; i < colors; ++i) {
        if (greyRamp) {
            const auto level = static_cast<BYTE>(i * (255 / (colors - 1)));
            table[i] = RGBQUAD{level, level, level, 0};
        } else {
            table[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
        }
    }
    job->infoSize = kDibHeaderSize + 4 * static_cast<std::size_t>(colors);

    job->height = static_cast<int>(height);
    // The rows go straight into the picture: no copy of them is made.
    if (!job->picture.CreateForRows(job->info, job->infoSize) || job->picture.GetStride() != stride) {
        job->outOfMemory = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    job->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (job->rows == nullptr) {
        job->outOfMemory = true;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The file's first row is the last stored one.
    BYTE* pixels = job->picture.GetBits();
    for (png_uint_32 r = 0; r < height; ++r) job->rows[r] = pixels + (height - 1 - r) * stride;
    const bool progress = job->onProgress != nullptr && *job->onProgress;
    if (job->onRow != nullptr || progress) {
        // Row by row, so that progress can be told: the messages on the last
        // pass, the share of the work on each, a pass weighing as many
        // pixels as it holds (the seven passes of an interlaced file hold
        // 1/64, 1/64, 1/32, 1/16, 1/8, 1/4 and 1/2 of them).
        double done = 0;
        for (int pass = 0; pass < passes; ++pass) {
            const double weight = passes == 1 ? 1.0 : (pass == 0 ? 1.0 / 64 : 1.0 / (1 << (passes - pass)));
            for (png_uint_32 r = 0; r < height; ++r) {
                if (job->onRow != nullptr && pass == passes - 1) job->onRow(job->context, static_cast<int>(r));
                if (job->cancel != nullptr && *job->cancel) png_error(png, "cancelled");
                png_read_row(png, job->rows[r], nullptr);
                if (progress) (*job->onProgress)(done + weight * (r + 1) / height);
            }
            done += weight;
        }
    } else {
        png_read_image(png, job->rows);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

BOOL CPictureFile::ReadPng(const std::string& path)
{
    if (m_pTarget == nullptr) return FALSE;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return FALSE;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        return FALSE;
    }
    PngJob job;
    job.file = file;
    CPictureRowProgress progress{CPictureProgress(*this, 0), &job.height};
    if (m_notify) {
        job.onRow = &CPictureRowProgress::OnRow;
        job.context = &progress;
    }
    job.cancel = &m_bCancel;
    job.onProgress = &m_onProgress;
    const bool decoded = Decode(&job);
    std::fclose(file);
    std::free(job.rows);
    BOOL made = FALSE;
    if (decoded) {
        // The target takes the picture once the whole file has been read, so
        // that a failure leaves it as it was.
        m_pTarget->TakeOver(job.picture);
        made = TRUE;
    } else if (job.outOfMemory) {
        CMemoryException().ReportError();
    }
    // A file cut short is a damaged file like any other: the caller's one
    // message names it ("... has a bad format."); a message of its own here
    // would tell the user twice, the first time without the file's name.
    return made;
}
