// Hand-made TrueType font files for tests: glyphs, metrics, cmap and kerning chosen by the test.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One point of a glyph contour in design units.
struct TestGlyphPoint {
    // Design units with y pointing up, as TrueType outlines have it. Coordinates end up in signed
    // 16-bit fields, and so do the differences between neighbouring points.
    int x;
    int y;
    // False makes the point a quadratic control point. Between two neighbouring control points
    // TrueType implies an on-curve point halfway, so a contour may consist of control points
    // alone: (100, 0) and (100, 600) imply (100, 300).
    bool onCurve = true;
};

// A glyph without contours is legal and still has its advance; that is how a space is made.
struct TestGlyph {
    std::vector<std::vector<TestGlyphPoint>> contours;
    int advance = 500;
};

// A font with the given tables. Glyph 0 is .notdef; characters map to glyph
// indices through a Unicode cmap (3,1), or through a symbol cmap (3,0) at
// U+F000 + byte when `symbol` is set.
struct TestFontSpec {
    std::string family = "Vantrelia Test";
    std::string style = "Regular";
    int unitsPerEm = 1000;
    // Positive distances up and down from the baseline, written only to the OS/2 win fields. The
    // hhea values below use a signed descender and are also written as the OS/2 typographic
    // metrics, so those two sets are the same in a built font.
    int winAscent = 800;
    int winDescent = 200;
    int hheaAscender = 750;
    int hheaDescender = -250;
    int lineGap = 90;
    // Written as given, not averaged from the glyphs.
    int xAvgCharWidth = 500;
    // From 700 up, both the head style bits and the OS/2 selection flags say bold; below that the
    // font is marked regular.
    int weight = 400;
    bool symbol = false;
    // Character code to index into `glyphs`. The ascending order of the map matters, because the
    // cmap segments are written by walking it.
    std::map<std::uint32_t, int> cmap;
    std::vector<TestGlyph> glyphs;
    // Pairs of glyph indices for a 'kern' table, or the raw table itself.
    std::vector<std::pair<std::pair<int, int>, int>> kern;
    std::string rawKern;
};

// Build makes each table as a big-endian byte string and Assemble puts the directory in front. The
// byte strings are only ever appended to, so the order of the Put calls is the field order of the
// format: adding, dropping or moving one shifts everything after it.
class CTrueTypeBuilder {
public:
    static std::string Build(const TestFontSpec& spec)
    {
        // Keyed by tag, so Assemble walks the tables in ascending byte order, which the font
        // directory requires ("OS/2" sorts before the lowercase tags).
        std::map<std::string, std::string> tables;
        std::string glyf, loca;
        // The font box starts at zero and so takes in the origin: if the leftmost glyph starts at
        // x = 50, xMin is still 0.
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0, maxAdvance = 0;
        // loca holds one more offset than there are glyphs: glyph i runs from entry i to entry i +
        // 1. The 32-bit entries must agree with the long format flag in head.
        Put32(loca, 0);
        for (const TestGlyph& g : spec.glyphs) {
            maxAdvance = std::max(maxAdvance, g.advance);
            if (!g.contours.empty()) {
                std::string data;
                int gx0 = INT32_MAX, gy0 = INT32_MAX, gx1 = INT32_MIN, gy1 = INT32_MIN, points = 0;
                for (const auto& c : g.contours) {
                    for (const auto& p : c) {
                        gx0 = std::min(gx0, p.x);
                        gy0 = std::min(gy0, p.y);
                        gx1 = std::max(gx1, p.x);
                        gy1 = std::max(gy1, p.y);
                        ++points;
                    }
                }
                xMin = std::min(xMin, gx0);
                yMin = std::min(yMin, gy0);
                xMax = std::max(xMax, gx1);
                yMax = std::max(yMax, gy1);
                maxPoints = std::max(maxPoints, points);
                maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
                Put16(data, static_cast<int>(g.contours.size()));
                Put16(data, gx0);
                Put16(data, gy0);
                Put16(data, gx1);
                Put16(data, gy1);
                // Contour ends are inclusive point indices counted through the whole glyph, hence
                // the start at -1: contours of 4 and 3 points give 3 and 6.
                int end = -1;
                for (const auto& c : g.contours) {
                    end += static_cast<int>(c.size());
                    Put16(data, end);
                }
                Put16(data, 0);  // no instructions
                for (const auto& c : g.contours) {
                    // With only the on-curve bit in use, the flags announce every coordinate as a
                    // signed 16-bit difference, which is what the two loops below write. Setting a
                    // short or repeat bit would change that layout.
                    for (const auto& p : c) data.push_back(static_cast<char>(p.onCurve ? 1 : 0));
                }
                // Differences run on from one contour to the next, so `last` is reset only between
                // the x and y passes. Points (0,0), (300,600), (600,0) give x 0, 300, 300 and y 0,
                // 600, -600.
                int last = 0;
                for (const auto& c : g.contours) {
                    for (const auto& p : c) {
                        Put16(data, p.x - last);
                        last = p.x;
                    }
                }
                last = 0;
                for (const auto& c : g.contours) {
                    for (const auto& p : c) {
                        Put16(data, p.y - last);
                        last = p.y;
                    }
                }
                while (data.size() % 4 != 0) data.push_back('\0');
                glyf += data;
            }
            // Written for empty glyphs too: two equal offsets mean no outline. A box takes 34
            // bytes, padded to 36, so a box followed by a space gives 0, 36, 36.
            Put32(loca, static_cast<std::uint32_t>(glyf.size()));
        }
        // Keeps the table from being empty when no glyph has an outline. The offsets in loca are
        // already written and stay 0, so these bytes belong to no glyph.
        if (glyf.empty()) glyf.assign(4, '\0');
        const int numGlyphs = static_cast<int>(spec.glyphs.size());

        std::string head;
        Put32(head, 0x00010000);
        Put32(head, 0x00010000);
        Put32(head, 0);  // checksum adjustment
        Put32(head, 0x5F0F3CF5);
        Put16(head, 0x000B);
        Put16(head, spec.unitsPerEm);
        head.append(16, '\0');  // created, modified
        Put16(head, xMin);
        Put16(head, yMin);
        Put16(head, xMax);
        Put16(head, yMax);
        Put16(head, spec.weight >= 700 ? 1 : 0);
        Put16(head, 8);
        Put16(head, 2);
        Put16(head, 1);  // long loca
        Put16(head, 0);
        tables["head"] = head;

        std::string hhea;
        Put32(hhea, 0x00010000);
        Put16(hhea, spec.hheaAscender);
        Put16(hhea, spec.hheaDescender);
        Put16(hhea, spec.lineGap);
        Put16(hhea, maxAdvance);
        Put16(hhea, 0);
        Put16(hhea, 0);
        // The greatest extent is bearing plus outline width; as each bearing equals the glyph's
        // left edge, that comes to xMax.
        Put16(hhea, xMax);
        Put16(hhea, 1);
        Put16(hhea, 0);
        Put16(hhea, 0);
        hhea.append(8, '\0');
        Put16(hhea, 0);
        // Every glyph has a full advance and bearing pair in hmtx, so this count equals the glyph
        // count.
        Put16(hhea, numGlyphs);
        tables["hhea"] = hhea;

        std::string hmtx;
        for (const TestGlyph& g : spec.glyphs) {
            // The left side bearing is the glyph's own left edge, as readers
            // place the outline by it.
            int lsb = INT32_MAX;
            for (const auto& c : g.contours) {
                for (const auto& p : c) lsb = std::min(lsb, p.x);
            }
            Put16(hmtx, g.advance);
            Put16(hmtx, lsb == INT32_MAX ? 0 : lsb);
        }
        tables["hmtx"] = hmtx;

        std::string maxp;
        Put32(maxp, 0x00010000);
        Put16(maxp, numGlyphs);
        Put16(maxp, maxPoints);
        Put16(maxp, maxContours);
        Put16(maxp, 0);
        Put16(maxp, 0);
        Put16(maxp, 2);
        for (int i = 0; i < 8; ++i) Put16(maxp, 0);
        tables["maxp"] = maxp;

        std::string os2;
        Put16(os2, 3);
        Put16(os2, spec.xAvgCharWidth);
        Put16(os2, spec.weight);
        Put16(os2, 5);
        Put16(os2, 0);
        for (int i = 0; i < 10; ++i) Put16(os2, 100);
        Put16(os2, 0x0800);  // sans serif
        os2.append(10, '\0');
        os2.append(16, '\0');
        os2 += "VANT";
        Put16(os2, spec.weight >= 700 ? 0x20 : 0x40);
        // First and last character codes, limited to what 16 bits hold; an empty cmap gives 0 for
        // both.
        Put16(os2, spec.cmap.empty() ? 0 : static_cast<int>(std::min<std::uint32_t>(spec.cmap.begin()->first, 0xFFFF)));
        Put16(os2, spec.cmap.empty() ? 0 : static_cast<int>(std::min<std::uint32_t>(spec.cmap.rbegin()->first, 0xFFFF)));
        Put16(os2, spec.hheaAscender);
        Put16(os2, spec.hheaDescender);
        Put16(os2, spec.lineGap);
        Put16(os2, spec.winAscent);
        Put16(os2, spec.winDescent);
        // The symbol choice shows in three places that must agree: this code page mask and the
        // encoding ids in the cmap and name tables.
        Put32(os2, spec.symbol ? 0x80000000u : 1);
        Put32(os2, 0);
        Put16(os2, 500);
        Put16(os2, 700);
        Put16(os2, 0);
        Put16(os2, 32);
        Put16(os2, 2);
        tables["OS/2"] = os2;

        // cmap format 4, one segment per character.
        std::string sub;
        std::vector<std::pair<std::uint32_t, int>> chars(spec.cmap.begin(), spec.cmap.end());
        // The extra segment is the closing 0xFFFF one that format 4 demands; its delta of 1 wraps
        // 0xFFFF to glyph 0.
        const int segments = static_cast<int>(chars.size()) + 1;
        Put16(sub, 4);
        Put16(sub, 16 + segments * 8);
        Put16(sub, 0);
        Put16(sub, segments * 2);
        // Finds the largest power of two not above the segment count, for the binary search
        // fields. 3 segments give power 2 and log 1, so the fields are 4, 1 and 2.
        int power = 1, log = 0;
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        Put16(sub, power * 2);
        Put16(sub, log);
        Put16(sub, segments * 2 - power * 2);
        for (const auto& c : chars) Put16(sub, static_cast<int>(c.first));
        Put16(sub, 0xFFFF);
        Put16(sub, 0);
        for (const auto& c : chars) Put16(sub, static_cast<int>(c.first));
        Put16(sub, 0xFFFF);
        // The reader adds the delta to the code modulo 65536. 'A' (65) to glyph 2 stores -63 as
        // 65473, and 65 + 65473 = 65538 wraps to 2.
        for (const auto& c : chars) Put16(sub, (c.second - static_cast<int>(c.first)) & 0xFFFF);
        Put16(sub, 1);
        for (std::size_t i = 0; i < chars.size() + 1; ++i) Put16(sub, 0);
        std::string cmap;
        Put16(cmap, 0);
        Put16(cmap, 1);
        Put16(cmap, 3);
        Put16(cmap, spec.symbol ? 0 : 1);
        Put32(cmap, 12);
        cmap += sub;
        tables["cmap"] = cmap;

        std::vector<std::pair<int, std::string>> names = {
            {1, spec.family}, {2, spec.style}, {4, spec.family + " " + spec.style}, {6, "VantreliaTest-" + spec.style}};
        std::string strings;
        std::string name;
        Put16(name, 0);
        Put16(name, static_cast<int>(names.size()));
        // Where the strings begin: a 6-byte header and 12 bytes per record, 54 for the four names.
        // The string offsets in the records count from there.
        Put16(name, 6 + 12 * static_cast<int>(names.size()));
        for (const auto& [id, text] : names) {
            std::string utf16;
            for (char c : text) {
                // Big-endian UTF-16 made by putting a zero byte before each char, which suits
                // ASCII names.
                utf16.push_back('\0');
                utf16.push_back(c);
            }
            Put16(name, 3);
            Put16(name, spec.symbol ? 0 : 1);
            Put16(name, 0x0409);
            Put16(name, id);
            Put16(name, static_cast<int>(utf16.size()));
            Put16(name, static_cast<int>(strings.size()));
            strings += utf16;
        }
        tables["name"] = name + strings;

        std::string post;
        Put32(post, 0x00030000);
        Put32(post, 0);
        Put16(post, -100);
        Put16(post, 50);
        Put32(post, 0);
        post.append(16, '\0');
        tables["post"] = post;

        tables["glyf"] = glyf;
        tables["loca"] = loca;

        // A raw table wins over the pair list and is taken byte for byte. With neither set the
        // font has no kern table at all.
        if (!spec.rawKern.empty()) {
            tables["kern"] = spec.rawKern;
        } else if (!spec.kern.empty()) {
            tables["kern"] = KernTable(spec.kern);
        }
        return Assemble(tables);
    }

    // A format-0 'kern' table of glyph pairs.
    static std::string KernTable(const std::vector<std::pair<std::pair<int, int>, int>>& pairs)
    {
        std::string kern;
        Put16(kern, 0);
        Put16(kern, 1);
        Put16(kern, 0);
        // Length of the subtable without the 4-byte table header: 14 bytes before the pairs and 6
        // for each, so 20 for one pair.
        Put16(kern, 14 + 6 * static_cast<int>(pairs.size()));
        Put16(kern, 0x0001);
        Put16(kern, static_cast<int>(pairs.size()));
        Put16(kern, 6);
        Put16(kern, 0);
        Put16(kern, 0);
        for (const auto& [glyphs, value] : pairs) {
            Put16(kern, glyphs.first);
            Put16(kern, glyphs.second);
            Put16(kern, value);
        }
        return kern;
    }

    static void Write(const std::string& path, const TestFontSpec& spec)
    {
        const std::string bytes = Build(spec);
        // The temporary stream is closed at the end of this statement, so the file can be opened
        // as soon as Write returns.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static void Put16(std::string& out, int v)
    {
        // High byte first. Negative values come out in two's complement (-75 as FF B5), and bits
        // above the low 16 are dropped without notice.
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    static void Put32(std::string& out, std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }

private:
    static std::string Assemble(const std::map<std::string, std::string>& tables)
    {
        std::string out;
        const int count = static_cast<int>(tables.size());
        Put32(out, 0x00010000);
        Put16(out, count);
        int power = 1, log = 0;
        while (power * 2 <= count) {
            power *= 2;
            ++log;
        }
        Put16(out, power * 16);
        Put16(out, log);
        Put16(out, count * 16 - power * 16);
        // Table data starts after the 12-byte header and 16 bytes per directory entry: 172 for ten
        // tables.
        std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(count);
        std::string body;
        for (const auto& [tag, data] : tables) {
            std::string padded = data;
            while (padded.size() % 4 != 0) padded.push_back('\0');
            std::uint32_t sum = 0;
            for (std::size_t i = 0; i < padded.size(); i += 4) {
                // The checksum adds big-endian 32-bit words, wrapping on overflow. Going through
                // unsigned char stops bytes from 0x80 up from being sign-extended where char is
                // signed.
                sum += static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i])) << 24 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 1])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i + 2])) << 8 |
                       static_cast<unsigned char>(padded[i + 3]);
            }
            std::string paddedTag = tag;
            paddedTag.resize(4, ' ');
            out += paddedTag;
            Put32(out, sum);
            Put32(out, offset + static_cast<std::uint32_t>(body.size()));
            // The directory gives the unpadded length, while the checksum and the next offset
            // include the padding that keeps tables on 4-byte boundaries.
            Put32(out, static_cast<std::uint32_t>(data.size()));
            body += padded;
        }
        return out + body;
    }
};

// A box glyph: one closed square contour.
inline TestGlyph BoxGlyph(int x0, int y0, int x1, int y1, int advance)
{
    TestGlyph g;
    g.advance = advance;
    // With x0 < x1 and y0 < y1 the points run clockwise, the TrueType direction for filled
    // outlines. The last point joins the first by itself, so it is not repeated.
    g.contours.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
    return g;
}
