// Design files of the sister product written byte by byte for tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "tests/TempFolder.h"

// Writes a design file: the header, class records and object records.
class TvqBuilder {
public:
    std::vector<unsigned char> bytes;

    TvqBuilder& U8(unsigned v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    TvqBuilder& U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
    TvqBuilder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TvqBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    TvqBuilder& Zeros(std::size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }

    // The 256-byte header with the signature bytes given (zero-padded to 10).
    TvqBuilder& Header(std::uint32_t version = 300, const std::string& signature = std::string("Dr.TEVLO \0", 10))
    {
        std::string sig = signature;
        sig.resize(10, '\0');
        for (char c : sig) U8(static_cast<unsigned char>(c));
        Zeros(6).U32(version);
        return Zeros(236);
    }
    TvqBuilder& NewClass(unsigned schema, const std::string& name)
    {
        U16(0xFFFF).U16(schema).U16(static_cast<unsigned>(name.size()));
        for (char c : name) U8(static_cast<unsigned char>(c));
        return *this;
    }
    TvqBuilder& Head(int l, int t, int r, int b, int rotation = 0, int slant = 0, bool mirrored = false)
    {
        I32(l).I32(t).I32(r).I32(b).I32(rotation).I32(slant).Zeros(8).I32(mirrored ? 1 : 0);
        return Zeros(12);
    }
    TvqBuilder& RectBody(unsigned kind, int rx, int ry, int count) { return U16(kind).I32(rx).I32(ry).I32(count); }
    // Counts by schema, then the per-polygon counts and the points.
    TvqBuilder& PolygonBody(bool wide, std::uint32_t total, std::uint32_t capacity, const std::vector<std::uint32_t>& counts,
                            const std::vector<CPoint>& points)
    {
        if (wide) {
            U32(total).U32(capacity).U32(static_cast<std::uint32_t>(counts.size()));
        } else {
            U16(total).U16(capacity).U16(static_cast<unsigned>(counts.size()));
        }
        for (auto c : counts) U32(c);
        for (const auto& p : points) I32(p.x).I32(p.y);
        return Zeros(32);
    }

    // An archived string of one-byte characters.
    TvqBuilder& AnsiString(const std::string& s)
    {
        U8(static_cast<unsigned>(s.size()));
        for (char c : s) U8(static_cast<unsigned char>(c));
        return *this;
    }
    // An archived UTF-16 string: the 0xFFFE mark, then its own length.
    TvqBuilder& WideString(const std::u16string& s)
    {
        U8(0xFF).U16(0xFFFE).U8(static_cast<unsigned>(s.size()));
        for (char16_t c : s) U16(c);
        return *this;
    }
    // A text record after its head: vertical flag, face, text, bold amount
    // 7, the local rectangle and the spacing factor.
    TvqBuilder& TextBody(bool vertical, const std::string& face, const std::u16string& text, bool wide, const CRect& local,
                         double spacing = 1.0, std::int32_t bold = 7)
    {
        U16(vertical ? 1 : 0);
        AnsiString(face);
        if (wide) {
            WideString(text);
        } else {
            AnsiString(std::string(text.begin(), text.end()));
        }
        I32(bold).Zeros(8).I32(local.left).I32(local.top).I32(local.right).I32(local.bottom);
        std::uint64_t bits;
        std::memcpy(&bits, &spacing, sizeof bits);
        U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
        return Zeros(16);
    }

    std::string Write(const CTempFolder& folder, const std::string& name = "design.tvq") const
    {
        const std::string path = folder.Path(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};
