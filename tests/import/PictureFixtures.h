// PNG and JPEG files written with the libraries themselves, for the picture-reader tests.
#pragma once

#include <csetjmp>
#include <cstdio>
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
