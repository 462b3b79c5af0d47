// PNG and JPEG files written with the libraries themselves, for the picture-reader tests.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/Types.h"

// A PNG file: its header values and its rows as the format stores them
// (packed samples, 16-bit samples high byte first).
struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_GRAY;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<std::vector<BYTE>> rows;
};

inline bool WritePng(const std::string& path, const PngSpec& spec)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (const auto& row : spec.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height),
                 spec.bitDepth, spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

// A JPEG file of the rows (`components` bytes a pixel in the colour space,
// top row first), written at quality 100. CMYK files get the Adobe marker,
// whose readers take the samples as inverted (255 = no ink).
inline bool WriteJpegRows(const std::string& path, int width, int components, J_COLOR_SPACE space,
                          const std::vector<std::vector<BYTE>>& rows)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(rows.size());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    for (const auto& row : rows) {
        JSAMPROW line = const_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
    return true;
}

// A greyscale JPEG file of the rows (one byte a pixel, top row first).
inline bool WriteGreyJpeg(const std::string& path, int width, const std::vector<std::vector<BYTE>>& rows)
{
    return WriteJpegRows(path, width, 1, JCS_GRAYSCALE, rows);
}

// The quantisation tables of a JPEG stream (DQT segments, 8-bit entries),
// in the order they are written.
inline std::vector<std::vector<int>> JpegQuantTables(const std::vector<BYTE>& data)
{
    std::vector<std::vector<int>> tables;
    for (std::size_t i = 2; i + 4 <= data.size();) {
        if (data[i] != 0xFF) break;
        const BYTE marker = data[i + 1];
        const std::size_t length = (static_cast<std::size_t>(data[i + 2]) << 8) | data[i + 3];
        if (marker == 0xDA) break;  // start of scan: no more tables
        if (marker == 0xDB) {
            for (std::size_t p = i + 4; p + 65 <= i + 2 + length; p += 65) {
                std::vector<int> table;
                for (std::size_t k = 0; k < 64; ++k) table.push_back(data[p + 1 + k]);
                tables.push_back(table);
            }
        }
        i += 2 + length;
    }
    return tables;
}

// A JPEG stream of a picture of gradients, written by the library into
// memory: 1 component (grey) or 3 (colour, no subsampling), baseline or
// progressive (the library's standard progression).
inline std::vector<BYTE> JpegStream(int width, int height, int components, bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<BYTE> row(static_cast<std::size_t>(width) * components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                row[static_cast<std::size_t>(x) * components + c] = static_cast<BYTE>(x * 4 + y * 2 + c * 60);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<BYTE> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// The marker segments of a JPEG stream after its start marker: the marker,
// where it starts and where the next one starts (a scan runs on over its
// coded data).
struct JpegSegment {
    BYTE marker;
    std::size_t start;
    std::size_t end;
};

inline std::vector<JpegSegment> JpegSegments(const std::vector<BYTE>& data)
{
    std::vector<JpegSegment> segments;
    for (std::size_t i = 2; i + 1 < data.size();) {
        const BYTE marker = data[i + 1];
        if (marker == 0xD9) {
            segments.push_back({marker, i, i + 2});
            break;
        }
        std::size_t end = i + 2 + ((static_cast<std::size_t>(data[i + 2]) << 8) | data[i + 3]);
        if (marker == 0xDA) {
            // Coded data: 0xFF is followed by 0 (a stuffed byte) or a restart marker.
            while (end + 1 < data.size() &&
                   !(data[end] == 0xFF && data[end + 1] != 0 && (data[end + 1] < 0xD0 || data[end + 1] > 0xD7)))
                ++end;
        }
        segments.push_back({marker, i, end});
        i = end;
    }
    return segments;
}

// The stream with its frame header claiming another picture size.
inline std::vector<BYTE> WithJpegSize(std::vector<BYTE> data, int width, int height)
{
    for (const JpegSegment& s : JpegSegments(data)) {
        if (s.marker != 0xC0 && s.marker != 0xC2) continue;
        data[s.start + 5] = static_cast<BYTE>(height >> 8);
        data[s.start + 6] = static_cast<BYTE>(height);
        data[s.start + 7] = static_cast<BYTE>(width >> 8);
        data[s.start + 8] = static_cast<BYTE>(width);
    }
    return data;
}

// The progressive stream with its last scan repeated until it has this many
// scans (a repeated scan only refines again what it refined already).
inline std::vector<BYTE> WithJpegScans(const std::vector<BYTE>& data, int scans)
{
    const std::vector<JpegSegment> segments = JpegSegments(data);
    int count = 0;
    const JpegSegment* last = nullptr;
    for (const JpegSegment& s : segments) {
        if (s.marker != 0xDA) continue;
        ++count;
        last = &s;
    }
    if (last == nullptr || segments.back().marker != 0xD9) return data;
    std::vector<BYTE> out(data.begin(), data.begin() + static_cast<long>(segments.back().start));
    for (; count < scans; ++count)
        out.insert(out.end(), data.begin() + static_cast<long>(last->start), data.begin() + static_cast<long>(last->end));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

// The PNG file's bytes with a chunk put in right after the header chunk,
// its check value computed (the length field as given, which may claim
// more bytes than follow: then nothing comes after them).
inline std::vector<BYTE> WithPngChunk(const std::vector<BYTE>& png, const char type[4], const std::vector<BYTE>& data,
                                      std::uint32_t length, bool whole = true)
{
    auto be32 = [](std::vector<BYTE>& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(v >> shift));
    };
    std::vector<BYTE> chunk;
    be32(chunk, length);
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (whole) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = 4; i < chunk.size(); ++i) {
            crc ^= chunk[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        be32(chunk, crc ^ 0xFFFFFFFFu);
    }
    // Signature (8) and the header chunk (25).
    constexpr std::size_t header = 33;
    std::vector<BYTE> out(header + chunk.size() + (whole ? png.size() - header : 0));
    std::copy(png.begin(), png.begin() + header, out.begin());
    std::copy(chunk.begin(), chunk.end(), out.begin() + static_cast<long>(header));
    if (whole) std::copy(png.begin() + header, png.end(), out.begin() + static_cast<long>(header + chunk.size()));
    return out;
}
