// Builds Windows metafiles byte by byte for the decoder's tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

// A metafile made of the records added, with a header that fits them unless
// a field is overridden. Parameters are 16-bit values in file order.
class CWmfBuilder {
public:
    // Setting this is what makes Build write the 22-byte placeable header in front. A value of 0
    // still counts as set, and Bounds without this call leaves no trace in the output.
    CWmfBuilder& Placeable(WORD unitsPerInch)
    {
        m_placeable = unitsPerInch;
        return *this;
    }
    // The placeable header's bounding box (0, 0, 0, 0 unless set).
    CWmfBuilder& Bounds(int left, int top, int right, int bottom)
    {
        m_bounds = {S(left), S(top), S(right), S(bottom)};
        return *this;
    }
    // The count is not worked out from the Pen and Brush records added, so a picture that uses
    // objects has to state it here.
    CWmfBuilder& Objects(WORD count)
    {
        m_objects = count;
        return *this;
    }
    // The other record methods end up here. Call order is file order, and a record's position,
    // from 0, is the index that sizeOverrides refers to.
    CWmfBuilder& Record(WORD function, std::vector<std::int16_t> params)
    {
        m_records.emplace_back(function, std::move(params));
        return *this;
    }
    // The file holds y before x: MoveTo(3, 7) stores 7, then 3.
    CWmfBuilder& MoveTo(int x, int y) { return Record(0x0214, {S(y), S(x)}); }
    CWmfBuilder& LineTo(int x, int y) { return Record(0x0213, {S(y), S(x)}); }
    // Here x comes before y, after a leading count: (1, 2) and (3, 4) become 2, 1, 2, 3, 4, a
    // record of 8 words.
    CWmfBuilder& Points(WORD function, const std::vector<std::pair<int, int>>& points)
    {
        // The braces make a vector of one element that holds the count; parentheses would make
        // that many zeros instead.
        std::vector<std::int16_t> p{S(static_cast<int>(points.size()))};
        for (const auto& [x, y] : points) {
            p.push_back(S(x));
            p.push_back(S(y));
        }
        return Record(function, p);
    }
    CWmfBuilder& Polygon(const std::vector<std::pair<int, int>>& points) { return Points(0x0324, points); }
    CWmfBuilder& Polyline(const std::vector<std::pair<int, int>>& points) { return Points(0x0325, points); }
    CWmfBuilder& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {S(b), S(r), S(t), S(l)}); }
    CWmfBuilder& Ellipse(int l, int t, int r, int b) { return Record(0x0418, {S(b), S(r), S(t), S(l)}); }
    CWmfBuilder& RoundRect(int l, int t, int r, int b, int w, int h)
    {
        return Record(0x061C, {S(h), S(w), S(b), S(r), S(t), S(l)});
    }
    // Arc 0x0817, Pie 0x081A, Chord 0x0830.
    CWmfBuilder& ArcLike(WORD function, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
    {
        return Record(function, {S(ye), S(xe), S(ys), S(xs), S(b), S(r), S(t), S(l)});
    }
    CWmfBuilder& Pen(BYTE red, BYTE green, BYTE blue)
    {
        // The colour takes two words, red in the low byte of the first and green in the high one:
        // 0x10, 0x20, 0x30 gives 0x2010, 0x0030. A green of 128 or more turns the value negative,
        // but the bits reach the file unchanged.
        return Record(0x02FA, {0, 1, 0, S(red | (green << 8)), S(blue)});
    }
    CWmfBuilder& Brush(BYTE red, BYTE green, BYTE blue)
    {
        return Record(0x02FC, {0, S(red | (green << 8)), S(blue), 0});
    }
    CWmfBuilder& Select(int index) { return Record(0x012D, {S(index)}); }
    CWmfBuilder& Delete(int index) { return Record(0x01F0, {S(index)}); }
    CWmfBuilder& WindowExt(int x, int y) { return Record(0x020C, {S(y), S(x)}); }

    // Header fields in place of the computed ones.
    std::optional<WORD> type;
    std::optional<DWORD> fileSizeWords;
    std::optional<DWORD> largestRecord;
    // Unlike the other overrides this one also feeds the computed file size, and a value above 9
    // adds filler words to the header.
    WORD headerWords = 9;
    // Record sizes in place of the true ones, by record index.
    std::vector<std::pair<std::size_t, DWORD>> sizeOverrides;

    // Changes nothing in the builder, so it can be called again after more records or overrides.
    // Sizes count 16-bit words: a single MoveTo gives 9 + 5 + 3 = 17 in all and a largest record
    // of 5.
    std::string Build() const
    {
        std::string out;
        if (m_placeable) {
            Put32(out, 0x9AC6CDD7u);
            Put16(out, 0);
            for (std::int16_t v : m_bounds) Put16(out, static_cast<WORD>(v));
            Put16(out, *m_placeable);
            Put32(out, 0);
            Put16(out, 0);
        }
        // The placeable header is left out of the total. The largest size starts at 3 because the
        // end record, which the loop does not see, has that size.
        DWORD total = headerWords, largest = 3;
        for (const auto& [function, params] : m_records) {
            const DWORD size = static_cast<DWORD>(3 + params.size());
            total += size;
            largest = std::max(largest, size);
        }
        total += 3;  // the end record
        Put16(out, type.value_or(1));
        Put16(out, headerWords);
        Put16(out, 0x0300);
        Put32(out, fileSizeWords.value_or(total));
        Put16(out, m_objects);
        Put32(out, largestRecord.value_or(largest));
        Put16(out, 0);
        // With headerWords at 12 three fillers follow. Below 9 the nine standard words are still
        // written and just the stated sizes shrink.
        for (int i = 9; i < headerWords; ++i) Put16(out, 0x7777);
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            const auto& [function, params] = m_records[i];
            DWORD size = static_cast<DWORD>(3 + params.size());
            // An override alters the size field alone; the parameters, the total and the largest
            // size keep the true length. If an index is listed twice, the later entry wins.
            for (const auto& [index, value] : sizeOverrides)
                if (index == i) size = value;
            Put32(out, size);
            Put16(out, function);
            for (std::int16_t p : params) Put16(out, static_cast<WORD>(p));
        }
        Put32(out, 3);
        Put16(out, 0);
        return out;
    }

private:
    // Keeps the low 16 bits, so 40000 is stored as -25536 and written as the bytes of 40000.
    static std::int16_t S(int v) { return static_cast<std::int16_t>(v); }
    static void Put16(std::string& out, WORD v)
    {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    }
    // Low word first, and low byte first within it, whatever the host's byte order: 0x9AC6CDD7
    // becomes D7 CD C6 9A.
    static void Put32(std::string& out, DWORD v)
    {
        Put16(out, static_cast<WORD>(v & 0xFFFF));
        Put16(out, static_cast<WORD>(v >> 16));
    }

    std::optional<WORD> m_placeable;
    std::array<std::int16_t, 4> m_bounds{0, 0, 0, 0};
    WORD m_objects = 0;
    std::vector<std::pair<WORD, std::vector<std::int16_t>>> m_records;
};
