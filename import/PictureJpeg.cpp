// JPEG pictures through libjpeg: reading into a picture and writing one out.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <jpeglib.h>

#include "import/Dib.h"
#include "import/PictureFile.h"
#include "import/VantreliaDib.h"
#include "platform/DebugOutput.h"
#include "platform/Exception.h"

// The library reports errors by calling a function that must not return.
// It jumps back into the frame that started the work; those frames (Decode,
// Encode) hold no object with a destructor, so the jump skips nothing, and
// everything they allocate is kept in a job record that the caller frees.

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// The library's messages (a file that is no JPEG file, damaged data) are
// diagnostics for the debugger output, not for the user.
void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*cinfo->err->format_message)(cinfo, text);
    OutputDebugString(std::string("JPEG: ") + text + "\n");
}

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

using RowCallback = void (*)(void* context, int row);

// The most scans a progressive file may have, as the library's own tools
// allow: an encoder needs about ten, while each further scan costs a pass
// over the whole picture, so that a small file of thousands would keep the
// reader busy for minutes.
constexpr int kMaxJpegScans = 500;

struct JpegJob {
    std::FILE* file = nullptr;
    RowCallback onRow = nullptr;
    void* context = nullptr;
    // Reading: set by the row callback or the progress window to end the
    // read; told the share of the decoding done (every row and every part of
    // a progressive file's scans); the picture whose bottom-up rows the file
    // is read into (the target's once the whole file has been read).
    const BOOL* cancel = nullptr;
    const std::function<void(double)>* onProgress = nullptr;
    double reported = 0;
    CDib picture;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    bool outOfMemory = false;
    // Writing: the picture's rows and one scan line, malloc'ed here.
    const BYTE* source = nullptr;
    std::size_t sourceStride = 0;
    int quality = 0;
    BYTE* line = nullptr;
};

// The library's progress monitor: it runs for every row read and, while a
// progressive file's scans are taken in, for every row of each scan.
struct JpegProgress {
    jpeg_progress_mgr pub;
    JpegJob* job;
};

void JpegProgressMonitor(j_common_ptr cinfo)
{
    auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    JpegJob* job = progress->job;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Ends the read as a library error does.
    if (decompress->input_scan_number > kMaxJpegScans || (job->cancel != nullptr && *job->cancel))
        std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
    if (job->onProgress == nullptr || !*job->onProgress) return;
    const jpeg_progress_mgr& p = progress->pub;
    if (p.total_passes <= 0) return;
    // The library counts passes (taking in the scans, putting out the rows)
    // and the units of the current one, whose number it raises when a file
    // has more scans than it guessed: the share told never goes back.
    const double pass = p.pass_limit > 0 ? std::min(1.0, static_cast<double>(p.pass_counter) / p.pass_limit) : 0.0;
    job->reported = std::max(job->reported, std::min(1.0, (p.completed_passes + pass) / p.total_passes));
    (*job->onProgress)(job->reported);
}

bool Decode(JpegJob* job)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    JpegProgress progress{};
    progress.pub.progress_monitor = JpegProgressMonitor;
    progress.job = job;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress.pub;
    jpeg_stdio_src(&cinfo, job->file);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) cinfo.out_color_space = JCS_RGB;
    // Print-ready files come in CMYK (or YCCK, which the library turns into
    // CMYK); the library has no RGB for them, so they are converted below.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk) cinfo.out_color_space = JCS_CMYK;
    // Refused before the library sizes its own buffers for it.
    const std::uint64_t stride = DibStride(cinfo.image_width, 24);
    const std::uint64_t image = stride * cinfo.image_height;
    if (image > CDib::GetSizeLimit()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // What the library needs besides counts against the same limit: a
    // progressive file keeps the coefficients of the whole picture (up to
    // twice the pixels' bytes), which a header of a few hundred bytes can
    // make gigabytes. Beyond it the library fails before it allocates them
    // (it has no files to spill to). 0 would mean no limit.
    cinfo.mem->max_memory_to_use = static_cast<long>(std::max<std::uint64_t>(1, CDib::GetSizeLimit() - image));
    jpeg_start_decompress(&cinfo);
    // The row buffer below holds exactly this many samples a pixel.
    if (cinfo.output_components != (cmyk ? 4 : 3) || cinfo.output_width == 0 || cinfo.output_height == 0) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    job->width = static_cast<int>(cinfo.output_width);
    job->height = static_cast<int>(cinfo.output_height);
    job->stride = static_cast<std::size_t>(DibStride(job->width, 24));
    // The rows go straight into the picture: no copy of them is made.
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderSize;
    header.biWidth = job->width;
    header.biHeight = job->height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    if (!job->picture.CreateForRows(&header, sizeof header) || job->picture.GetStride() != job->stride) {
        job->outOfMemory = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    BYTE* pixels = job->picture.GetBits();
    JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * static_cast<JDIMENSION>(cinfo.output_components), 1);
    // Adobe's files store CMYK inverted (255 = no ink); others store the ink.
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int row = static_cast<int>(cinfo.output_scanline);
        if (job->onRow != nullptr) job->onRow(job->context, row);
        if (job->cancel != nullptr && *job->cancel) {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        jpeg_read_scanlines(&cinfo, line, 1);
        BYTE* out = pixels + static_cast<std::size_t>(job->height - 1 - row) * job->stride;
        const JSAMPLE* in = line[0];
        if (cmyk) {
            for (int x = 0; x < job->width; ++x) {
                const JSAMPLE* p = in + static_cast<std::size_t>(x) * 4;
                // Each colour is what its ink and the black leave of white.
                const unsigned k = inverted ? p[3] : 255u - p[3];
                for (int c = 0; c < 3; ++c) {
                    const unsigned left = inverted ? p[c] : 255u - p[c];
                    out[x * 3 + 2 - c] = static_cast<BYTE>((left * k + 127) / 255);
                }
            }
            continue;
        }
        for (int x = 0; x < job->width; ++x) {
            out[x * 3] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (job->onProgress != nullptr && *job->onProgress) (*job->onProgress)(1.0);
    return true;
}

bool Encode(JpegJob* job)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.output_message = JpegOutputMessage;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, job->file);
    cinfo.image_width = static_cast<JDIMENSION>(job->width);
    cinfo.image_height = static_cast<JDIMENSION>(job->height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    job->line = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(job->width) * 3));
    if (job->line == nullptr) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    JSAMPROW rows[1] = {job->line};
    for (int row = 0; row < job->height; ++row) {
        if (job->onRow != nullptr) job->onRow(job->context, row);
        const BYTE* in = job->source + static_cast<std::size_t>(job->height - 1 - row) * job->sourceStride;
        for (int x = 0; x < job->width; ++x) {
            job->line[x * 3] = in[x * 3 + 2];
            job->line[x * 3 + 1] = in[x * 3 + 1];
            job->line[x * 3 + 2] = in[x * 3];
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    std::free(job->line);
    job->line = nullptr;
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

void ProgressRow(void* context, int row) { static_cast<CPictureProgress*>(context)->Row(row); }

}  // namespace

BOOL CPictureFile::ReadJpeg(std::FILE* file)
{
    if (m_pTarget == nullptr || file == nullptr) return FALSE;
    // Every JPEG stream starts with its start-of-image marker; other files
    // need not go through the library (which would only complain of them).
    const long start = std::ftell(file);
    unsigned char marker[2] = {0, 0};
    const std::size_t got = std::fread(marker, 1, 2, file);
    if (got != 2 || marker[0] != 0xFF || marker[1] != 0xD8 || std::fseek(file, start, SEEK_SET) != 0) return FALSE;
    JpegJob job;
    job.file = file;
    CPictureRowProgress progress{CPictureProgress(*this, 0), &job.height};
    if (m_notify) {
        job.onRow = &CPictureRowProgress::OnRow;
        job.context = &progress;
    }
    job.cancel = &m_bCancel;
    job.onProgress = &m_onProgress;
    const bool decoded = Decode(&job);
    BOOL made = FALSE;
    if (decoded) {
        // The target takes the picture once the whole file has been read, so
        // that a failure leaves it as it was.
        m_pTarget->TakeOver(job.picture);
        made = TRUE;
    } else if (job.outOfMemory) {
        CMemoryException().ReportError();
    }
    return made;
}

BOOL CPictureFile::WriteJpeg(std::FILE* file, int quality)
{
    if (m_pTarget == nullptr || file == nullptr || m_pTarget->IsEmpty() || m_pTarget->CDib::GetBitCount() != 24)
        return FALSE;
    JpegJob job;
    job.file = file;
    job.width = m_pTarget->CDib::GetWidth();
    job.height = m_pTarget->CDib::GetHeight();
    job.source = m_pTarget->GetBits();
    job.sourceStride = m_pTarget->GetStride();
    job.quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    CPictureProgress progress(*this, job.height);
    if (m_notify) {
        job.onRow = &ProgressRow;
        job.context = &progress;
    }
    const bool written = Encode(&job);
    std::free(job.line);
    return written ? TRUE : FALSE;
}
