// Test fonts: hand-made font files added for the test's own process, and the families of the private test configuration.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/FontCatalog.h"
#include "tests/TrueTypeBuilder.h"

// Whether the suite runs on the private fontconfig configuration of the
// build (set by the test registration); tests that name families need it.
inline bool HasPrivateFontConfig()
{
    const char* file = std::getenv("FONTCONFIG_FILE");
    return file != nullptr && std::string(file).find("test-fonts") != std::string::npos;
}

// A test on the private test fonts; the catalog forgets whatever the test
// added once it ends.
class CFontTestBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HasPrivateFontConfig()) << "the suite runs on the test fonts"; }
    void TearDown() override { CFontCatalog::Get().Reset(); }
};

// A font file written for one test and added for this process only; the
// catalog forgets it (and every other added file) when it goes.
class CPrivateFontFile {
public:
    explicit CPrivateFontFile(const TestFontSpec& spec, const std::string& name = "test.ttf")
    {
        std::string tmpl = (std::filesystem::path(::testing::TempDir()) / "fonts-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_dir = tmpl;
        m_path = (m_dir / name).string();
        CTrueTypeBuilder::Write(m_path, spec);
        m_faces = AddFontResource(m_path);
    }
    ~CPrivateFontFile()
    {
        CFontCatalog::Get().Reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    CPrivateFontFile(const CPrivateFontFile&) = delete;
    CPrivateFontFile& operator=(const CPrivateFontFile&) = delete;

    const std::string& Path() const { return m_path; }
    int Faces() const { return m_faces; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
    int m_faces = 0;
};

// The font of most tests: k = 1 (ascent 800 + descent 200 = 1000), a space,
// a box "A", a quadratic "V", a box for every control code 1..31, an "O"
// of control points only, kerning A V = -75.
inline TestFontSpec SimpleTestFont(const std::string& family = "Vantrelia Test")
{
    TestFontSpec spec;
    spec.family = family;
    spec.glyphs.push_back(BoxGlyph(50, 0, 450, 700, 500));  // .notdef
    TestGlyph space;
    space.advance = 250;
    spec.glyphs.push_back(space);                            // 1 space
    spec.glyphs.push_back(BoxGlyph(100, 0, 500, 700, 600));  // 2 A
    TestGlyph v;
    v.advance = 650;
    v.contours.push_back({{0, 0}, {300, 600, false}, {600, 0}});
    spec.glyphs.push_back(v);                                // 3 V
    spec.glyphs.push_back(BoxGlyph(0, 0, 100, 100, 300));   // 4 control codes
    TestGlyph o;
    o.advance = 700;
    o.contours.push_back({{100, 0, false}, {100, 600, false}, {500, 600, false}, {500, 0, false}});
    spec.glyphs.push_back(o);                                // 5 O
    spec.cmap[0x20] = 1;
    spec.cmap['A'] = 2;
    spec.cmap['V'] = 3;
    spec.cmap['O'] = 5;
    for (std::uint32_t c = 1; c < 32; ++c) spec.cmap[c] = 4;
    spec.kern = {{{2, 3}, -75}};
    return spec;
}

// The simple font with a symbol cmap: "A" at U+F041, the space at U+F020.
inline TestFontSpec SymbolTestFont()
{
    TestFontSpec spec = SimpleTestFont("Vantrelia Symbols");
    spec.symbol = true;
    spec.cmap.clear();
    spec.cmap[0xF041] = 2;
    spec.cmap[0xF020] = 1;
    return spec;
}
