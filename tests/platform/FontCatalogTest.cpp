/*
 * Checks which font families the catalog offers and how a face name is turned into font files.
 * Names come out through the EnumFontFamilies callback, which ListedNames collects, while single
 * lookups go through FindFamily on the shared catalog object. Some tests change that shared
 * catalog by adding a font file or an alias name, or by resetting it. The expected names, face
 * counts and weights rest on the DejaVu, Liberation and IPA fonts being available.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/FontCatalog.h"
#include "platform/FontEngine.h"
#include "platform/FontTypes.h"
#include "platform/ScreenFont.h"
#include "tests/TestFonts.h"

namespace {

// Returning 1 from the callback keeps the enumeration going to its end. The face name is copied
// into a string at once, so the result does not depend on the LOGFONT after the callback returns.
std::vector<std::string> ListedNames()
{
    std::vector<std::string> names;
    EnumFontFamilies([&](const LOGFONT& lf, DWORD type) {
        EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
        names.emplace_back(lf.lfFaceName);
        return 1;
    });
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class FontCatalogTest : public CFontTestBase {};

}  // namespace

TEST_F(FontCatalogTest, ListsTrueTypeFamiliesVerticalFacesAndAliasNames)
{
    const std::vector<std::string> names = ListedNames();
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "Liberation Serif",
                               "Liberation Mono", "IPAGothic", "@IPAGothic", "Arial", "Times New Roman", "Courier New"}) {
        EXPECT_TRUE(Has(names, family)) << family;
    }
    // Only families covering Japanese, Chinese or Korean get a vertical face.
    EXPECT_FALSE(Has(names, "@DejaVu Sans"));
    // Arial is an alias of a Latin family, so it gets no vertical face either.
    EXPECT_FALSE(Has(names, "@Arial"));
    // Each family once, in the catalog's order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Looking at neighbours is enough to find duplicates because the list was just shown to be
    // sorted.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST_F(FontCatalogTest, EnumerationStopsWhenTheCallbackAnswersZero)
{
    int calls = 0;
    // The callback answers 1, then 0. The enumeration hands back that last 0 and makes no third
    // call, though more families are listed.
    EXPECT_EQ(EnumFontFamilies([&](const LOGFONT&, DWORD) { return ++calls == 2 ? 0 : 1; }), 0);
    EXPECT_EQ(calls, 2);
}

TEST_F(FontCatalogTest, AliasesResolveToMetricCompatibleFamiliesOnly)
{
    const auto arial = CFontCatalog::Get().FindFamily("Arial");
    ASSERT_NE(arial, nullptr);
    // The asked name is kept; the faces are Liberation Sans's.
    EXPECT_STREQ(arial->logFont.lfFaceName, "Arial");
    const auto liberation = CFontCatalog::Get().FindFamily("Liberation Sans");
    ASSERT_NE(liberation, nullptr);
    ASSERT_EQ(arial->faces.size(), liberation->faces.size());
    // Equal face counts and the same first file show that the alias borrows the faces of the other
    // family.
    EXPECT_EQ(arial->faces.front().file, liberation->faces.front().file);

    // Generic fallbacks are no replacement.
    // Nor is another spelling of an installed name.
    for (const char* face : {"Helvetica", "Arimo", "sans-serif", "Tahoma", "No Such Face", "@Arial", "", "dejavu sans"}) {
        // The last name differs from the listed "DejaVu Sans" only in its capitals, so the lookup
        // compares case exactly.
        EXPECT_EQ(CFontCatalog::Get().FindFamily(face), nullptr) << face;
    }
}

TEST_F(FontCatalogTest, VerticalFaceIsItsFamily)
{
    const auto vertical = CFontCatalog::Get().FindFamily("@IPAGothic");
    const auto horizontal = CFontCatalog::Get().FindFamily("IPAGothic");
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    EXPECT_TRUE(vertical->cjk);
    // The @ name selects no separate font file; both entries lead to the same one.
    EXPECT_EQ(vertical->faces.front().file, horizontal->faces.front().file);
}

TEST_F(FontCatalogTest, AddedNamesAndFilesAreListed)
{
    TestFontSpec spec = SimpleTestFont("Liberation Sans Narrow");
    CPrivateFontFile file(spec);
    ASSERT_EQ(file.Faces(), 1);
    EXPECT_TRUE(Has(ListedNames(), "Liberation Sans Narrow"));
    // The alias is not listed merely because a matching face is loaded. It appears after
    // AddAliasName and then resolves to the file added above.
    EXPECT_FALSE(Has(ListedNames(), "Arial Narrow"));
    CFontCatalog::Get().AddAliasName("Arial Narrow");
    EXPECT_TRUE(Has(ListedNames(), "Arial Narrow"));
    const auto narrow = CFontCatalog::Get().FindFamily("Arial Narrow");
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->faces.front().file, file.Path());

    // A file that is no font adds nothing.
    EXPECT_EQ(AddFontResource(file.Path() + ".missing"), 0);
}

TEST_F(FontCatalogTest, FamiliesGroupFacesByTheirWindowsFamilyName)
{
    const auto sans = CFontCatalog::Get().FindFamily("Liberation Sans");
    ASSERT_NE(sans, nullptr);
    ASSERT_EQ(sans->faces.size(), 4u);
    // Upright faces first, lightest first.
    EXPECT_FALSE(sans->faces[0].italic);
    EXPECT_EQ(sans->faces[0].weight, FW_NORMAL);
    EXPECT_EQ(sans->faces[1].weight, FW_BOLD);
    EXPECT_TRUE(sans->faces[2].italic);
    EXPECT_EQ(sans->logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(sans->logFont.lfItalic, 0);
    // The low four bits hold the pitch; the mask drops the family bits stored above them.
    EXPECT_EQ(sans->logFont.lfPitchAndFamily & 0x0F, VARIABLE_PITCH);
    const auto mono = CFontCatalog::Get().FindFamily("DejaVu Sans Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->logFont.lfPitchAndFamily & 0x0F, FIXED_PITCH);
}

TEST_F(FontCatalogTest, ListingReadsEveryFaceButKeepsOnlyRealisedOnesOpen)
{
    // The reset makes the listing start afresh, so the count of zero shows that reading the faces
    // leaves none open.
    CFontCatalog::Get().Reset();
    ASSERT_GT(CFontCatalog::Get().GetFamilies().size(), 5u);
    EXPECT_EQ(CountOpenFontFaces(), 0);
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    lf.lfHeight = 1000;
    CScreenFont first, second;
    ASSERT_TRUE(first.CreateFontIndirect(lf));
    ASSERT_TRUE(second.CreateFontIndirect(lf));
    // Two fonts made from the same LOGFONT share one open face, hence 1 and not 2.
    EXPECT_EQ(CountOpenFontFaces(), 1);
}
