/*
 * Builds the list of TrueType families that fontconfig knows and answers lookups by face name.
 * EnsureLoaded does the work on first use: it opens each font file once, groups the faces by
 * family name, fills in a logical font per family, and then adds vertical "@" twins and aliases.
 * All results live in Data, which AddFontFile, AddAliasName and Reset discard so that the next
 * question reads the fonts again. The public methods take the recursive FontLock before touching
 * that state; EnsureLoaded and ResolveAlias rely on their callers for it.
 */
#include "FontCatalog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fontconfig/fontconfig.h>

#include "CodePage.h"
#include "FontEngine.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// Names that documents made elsewhere name most often; listed whenever they
// resolve through a metric-compatible alias.
constexpr const char* kListedAliases[] = {"Arial", "Times New Roman", "Courier New"};

// With a null buffer and a length of 0, FreeType loads nothing and only reports the table's
// length.
bool HasFontTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

int FaceWeight(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF, so its fields must not be used
    // then. A weight of 0 is also passed over, and the style flag decides between bold and normal.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass != 0) {
        // A few old fonts give the weight in hundreds.
        return os2->usWeightClass < 10 ? os2->usWeightClass * 100 : os2->usWeightClass;
    }
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
}

bool HasSymbolCmap(FT_Face face)
{
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        // Platform 3 with encoding 0 is the Microsoft symbol encoding.
        if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 0) return true;
    }
    return false;
}

BYTE PitchAndFamily(FT_Face face)
{
    if (FT_IS_FIXED_WIDTH(face)) return FIXED_PITCH | FF_MODERN;
    BYTE family = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
        // The class is in the high byte and the subclass in the low one: 0x0805 gives 8, a sans
        // serif. Other classes leave the family bits at 0.
        const int familyClass = os2->sFamilyClass >> 8;
        if (familyClass >= 1 && familyClass <= 7) family = FF_ROMAN;
        if (familyClass == 8) family = FF_SWISS;
    }
    return static_cast<BYTE>(VARIABLE_PITCH | family);
}

// Symbol goes before CJK. A CJK family gets the character set of the ANSI code page rather than of
// its own languages, so under 1252 it is ANSI_CHARSET.
BYTE CharSetFor(bool symbol, bool cjk, int codePage)
{
    if (symbol) return SYMBOL_CHARSET;
    if (!cjk) return ANSI_CHARSET;
    switch (codePage) {
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 949: return HANGUL_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    default: return ANSI_CHARSET;
    }
}

// Cuts a name to what a logical font holds, never inside a double-byte character.
std::string FitFaceName(const std::string& name, int codePage)
{
    const std::size_t limit = LF_FACESIZE - 1;
    if (name.size() <= limit) return name;
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(name[end]), codePage) ? 2 : 1;
        // With a limit of 31, a lead byte at offset 30 would need 32 bytes, so the name is cut to
        // 30 and the whole character goes.
        if (end + step > limit) break;
        end += step;
    }
    return name.substr(0, end);
}

void SetFaceName(LOGFONT& lf, const std::string& name)
{
    // Clearing the whole field first, and copying at most its size less one, keeps the name
    // null-terminated.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, name.data(), std::min(name.size(), sizeof lf.lfFaceName - 1));
}

// The family name of a face in the ANSI code page; empty when no record
// of it can be written in the code page.
std::string AnsiFamilyName(FT_Face face, int codePage)
{
    std::string ansi;
    // Name record 1 is the family name. The conversion must be exact, so a name the code page
    // cannot hold falls through to the 1252 record and then to FreeType's own name.
    if (Utf16ToAnsiExact(FontNameRecord(face, 1, codePage), ansi, codePage) && !ansi.empty()) return ansi;
    if (Utf16ToAnsiExact(FontNameRecord(face, 1, 1252), ansi, codePage) && !ansi.empty()) return ansi;
    if (face->family_name != nullptr) {
        const std::string plain(face->family_name);
        // Bytes from 0x80 up fail this test whether char is signed or not, so only printable ASCII
        // passes, which reads the same in the code pages used here.
        const bool ascii = std::all_of(plain.begin(), plain.end(), [](char c) { return c > 0x1F && c < 0x7F; });
        if (ascii) return plain;
    }
    return {};
}

std::string Utf8FromUtf16(const std::u16string& text) { return Utf16ToAnsi(text, 65001); }

bool CoversCjk(FcPattern* pattern)
{
    FcLangSet* langs = nullptr;
    // The language set still belongs to the pattern, so it is not destroyed here.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch || langs == nullptr) return false;
    for (const char* lang : {"ja", "ko", "zh"}) {
        // A match that differs only in territory counts: a font listing "zh-cn" covers "zh".
        if (FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang) return true;
    }
    return false;
}

// Family names compare as fontconfig compares them: blanks and ASCII case ignored.
bool SameFontconfigName(const std::string& a, const std::string& b)
{
    // Folded by hand so that the locale plays no part and UTF-8 bytes outside ASCII stay
    // untouched. "Courier New" and "couriernew" compare equal.
    auto folded = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == ' ') continue;
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        return out;
    };
    return folded(a) == folded(b);
}

}  // namespace

// Everything one reading of the fonts produced, so that dropping this object drops the lists and
// the alias cache together. The families are shared, so those already handed out outlive it.
struct CFontCatalog::Data {
    FcConfig* config = nullptr;
    // The installed families by their own name, with the names fontconfig
    // knows their files by (UTF-8), for alias lookups.
    std::vector<std::pair<std::shared_ptr<const tagFontFamily>, std::vector<std::string>>> installed;
    std::vector<std::shared_ptr<const tagFontFamily>> listed;
    // Holds the same entries as listed, keyed by the name in their logical font, including "@"
    // names and listed aliases.
    std::map<std::string, std::shared_ptr<const tagFontFamily>> byName;
    std::map<std::string, std::shared_ptr<const tagFontFamily>> aliases;  // null: resolves to nothing

    ~Data()
    {
        if (config != nullptr) FcConfigDestroy(config);
    }
};

CFontCatalog& CFontCatalog::Get()
{
    static CFontCatalog catalog;
    return catalog;
}

CFontCatalog::CFontCatalog() = default;
CFontCatalog::~CFontCatalog() = default;

void CFontCatalog::EnsureLoaded()
{
    if (m_data != nullptr) return;
    auto data = std::make_unique<Data>();
    data->config = FcInitLoadConfigAndFonts();
    // Set before the lists are filled, because the list lambda and ResolveAlias below work on
    // m_data. If the configuration failed to load, the empty catalog stays and is not retried
    // until something resets it.
    m_data = std::move(data);
    if (m_data->config == nullptr) return;
    // The configuration is new with each reading, so the added files have to be registered again,
    // and before the fonts are listed.
    for (const std::string& file : m_addedFiles) {
        FcConfigAppFontAddFile(m_data->config, reinterpret_cast<const FcChar8*>(file.c_str()));
    }

    const int codePage = GetAnsiCodePage();
    FcPattern* all = FcPatternCreate();
    // The listed patterns carry only the properties named here, so a property that the loop or
    // CoversCjk starts to read must be added.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_LANG, FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(m_data->config, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);

    struct Building {
        std::shared_ptr<tagFontFamily> family;
        std::vector<std::string> fontconfigNames;
        // What the logical font takes from the face nearest to an upright
        // regular one.
        bool haveRegular = false;
        int regularDistance = 0;
        int regularWeight = FW_NORMAL;
        bool regularItalic = false;
        BYTE regularPitchAndFamily = 0;
    };
    // Keyed by the name after cutting, so faces from several files, such as regular and bold, join
    // into one family. Names that become equal only by the cut join as well.
    std::map<std::string, Building> families;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcPattern* pattern = fonts->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        int index = 0;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
        if (std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0) continue;
        FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
        // Named instances of variable fonts repeat the file's own face.
        if (index < 0 || index >= 0x10000) continue;
        // Read once here; a face stays open only once a font realises it.
        auto face = OpenFontFace(reinterpret_cast<const char*>(file), index, false);
        // The format name alone is not enough: the face must also scale and have a glyf table,
        // where TrueType outlines are kept.
        if (face == nullptr || !FT_IS_SCALABLE(face.get()) || !HasFontTable(face.get(), TTAG_glyf)) continue;
        const std::string name = FitFaceName(AnsiFamilyName(face.get(), codePage), codePage);
        if (name.empty()) continue;

        Building& building = families[name];
        if (building.family == nullptr) {
            building.family = std::make_shared<tagFontFamily>();
            SetFaceName(building.family->logFont, name);
        }
        tagFontFace entry;
        entry.file = reinterpret_cast<const char*>(file);
        entry.index = index;
        entry.weight = FaceWeight(face.get());
        entry.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        // Name record 2 is the style name. FreeType's own style name stands in when the record
        // gives nothing.
        entry.styleName = Utf8FromUtf16(FontNameRecord(face.get(), 2, 1252));
        if (entry.styleName.empty() && face->style_name != nullptr) entry.styleName = face->style_name;
        building.family->faces.push_back(entry);
        // One face is enough to make the whole family symbol or CJK.
        building.family->symbol = building.family->symbol || HasSymbolCmap(face.get());
        building.family->cjk = building.family->cjk || CoversCjk(pattern);
        FcChar8* alias = nullptr;
        for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &alias) == FcResultMatch; ++n) {
            building.fontconfigNames.emplace_back(reinterpret_cast<const char*>(alias));
        }
        // The logical font describes the face nearest to an upright regular one.
        const int distance = std::abs(entry.weight - FW_NORMAL) + (entry.italic ? 10000 : 0);
        if (!building.haveRegular || distance < building.regularDistance) {
            building.haveRegular = true;
            building.regularDistance = distance;
            building.regularWeight = entry.weight;
            building.regularItalic = entry.italic;
            building.regularPitchAndFamily = PitchAndFamily(face.get());
        }
    }
    // The file and alias pointers point into this set, so it is freed only after the loop.
    if (fonts != nullptr) FcFontSetDestroy(fonts);

    for (auto& [name, building] : families) {
        tagFontFamily& family = *building.family;
        // Upright faces come first, lighter before heavier: 400, 700, 400 italic, 700 italic.
        // Faces that compare equal keep fontconfig's order.
        std::stable_sort(family.faces.begin(), family.faces.end(), [](const tagFontFace& a, const tagFontFace& b) {
            return a.italic != b.italic ? !a.italic : a.weight < b.weight;
        });
        LOGFONT& lf = family.logFont;
        lf.lfWeight = building.regularWeight;
        lf.lfItalic = building.regularItalic ? 1 : 0;
        lf.lfCharSet = CharSetFor(family.symbol, family.cjk, codePage);
        lf.lfOutPrecision = OUT_STROKE_PRECIS;
        lf.lfClipPrecision = CLIP_STROKE_PRECIS;
        lf.lfQuality = DRAFT_QUALITY;
        lf.lfPitchAndFamily = building.regularPitchAndFamily;
        m_data->installed.emplace_back(building.family, std::move(building.fontconfigNames));
    }

    // Lists a copy of the source under the given name, so an alias shares the faces but carries
    // its own face name. A CJK family also gets its "@" twin for vertical text.
    auto list = [this, codePage](const std::shared_ptr<const tagFontFamily>& source, const std::string& name) {
        auto add = [this](std::shared_ptr<const tagFontFamily> family) {
            const std::string listedName = family->logFont.lfFaceName;
            // The first entry of a name stays. A second one would put duplicates into the list.
            if (m_data->byName.count(listedName) != 0) return;
            m_data->byName[listedName] = family;
            m_data->listed.push_back(std::move(family));
        };
        auto entry = std::make_shared<tagFontFamily>(*source);
        SetFaceName(entry->logFont, name);
        add(entry);
        if (source->cjk) {
            auto vertical = std::make_shared<tagFontFamily>(*source);
            // The "@" adds a byte, so a name that just fitted has to be cut again.
            SetFaceName(vertical->logFont, FitFaceName("@" + name, codePage));
            add(vertical);
        }
    };
    // Installed families go first, so an alias never takes the place of a real font of that name.
    for (const auto& [family, names] : m_data->installed) list(family, family->logFont.lfFaceName);
    std::vector<std::string> aliasNames(std::begin(kListedAliases), std::end(kListedAliases));
    aliasNames.insert(aliasNames.end(), m_aliasNames.begin(), m_aliasNames.end());
    for (const std::string& name : aliasNames) {
        if (m_data->byName.count(name) != 0) continue;
        // Works only now that installed is complete, since ResolveAlias searches it. A name that
        // resolves to nothing is left out.
        if (auto target = ResolveAlias(name)) list(target, name);
    }
    std::stable_sort(m_data->listed.begin(), m_data->listed.end(), [](const auto& a, const auto& b) {
        // Byte order, not alphabetical order of a language: capitals come before small letters,
        // and "@" names before both.
        return std::strcmp(a->logFont.lfFaceName, b->logFont.lfFaceName) < 0;
    });
}

// Finds an installed family that fontconfig's rules bind to this name as a replacement, trying the
// candidates in fontconfig's order. Needs m_data set and FontLock held by the caller.
std::shared_ptr<const tagFontFamily> CFontCatalog::ResolveAlias(const std::string& face)
{
    if (face.empty() || face[0] == '@' || m_data->config == nullptr) return nullptr;
    // A stored null is an answer too, so a name that resolves to nothing does not go through
    // fontconfig again.
    if (auto it = m_data->aliases.find(face); it != m_data->aliases.end()) return it->second;

    std::shared_ptr<const tagFontFamily> found;
    FcPattern* pattern = FcPatternCreate();
    const std::string utf8 = AnsiToUtf8(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    // Applies the configuration's rules, which add replacement families to the pattern beside the
    // requested name. The loop then reads them in order of preference.
    FcConfigSubstitute(m_data->config, pattern, FcMatchPattern);
    FcValue value;
    FcValueBinding binding = FcValueBindingStrong;
    for (int i = 0; found == nullptr && FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i) {
        // Weak values are the generic fallbacks (sans-serif and whatever it
        // prefers): a face that merely looks different is no replacement.
        if (binding == FcValueBindingWeak) break;
        if (value.type != FcTypeString) continue;
        const std::string candidate(reinterpret_cast<const char*>(value.u.s));
        // The name itself, however spelt, is no alias of anything.
        if (SameFontconfigName(candidate, utf8)) continue;
        // A candidate counts only if a family in the catalog has it among its fontconfig names, so
        // fonts that were skipped while loading cannot be chosen.
        for (const auto& [family, names] : m_data->installed) {
            const bool named = std::any_of(names.begin(), names.end(),
                                           [&](const std::string& n) { return SameFontconfigName(n, candidate); });
            if (named) {
                found = family;
                break;
            }
        }
    }
    FcPatternDestroy(pattern);
    // The cache belongs to m_data, so newly added fonts get a fresh lookup after the reset.
    m_data->aliases[face] = found;
    return found;
}

std::vector<std::shared_ptr<const tagFontFamily>> CFontCatalog::GetFamilies()
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    EnsureLoaded();
    // Returns a copy of the list, so the caller can walk it without the lock, even if the catalog
    // is reset meanwhile.
    return m_data->listed;
}

std::shared_ptr<const tagFontFamily> CFontCatalog::FindFamily(const std::string& face)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    EnsureLoaded();
    // The listed name must match exactly, case included. Other spellings go on to the alias
    // lookup.
    if (auto it = m_data->byName.find(face); it != m_data->byName.end()) return it->second;
    return ResolveAlias(face);
}

void CFontCatalog::AddAliasName(const std::string& face)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    if (face.empty() || std::find(m_aliasNames.begin(), m_aliasNames.end(), face) != m_aliasNames.end()) return;
    m_aliasNames.push_back(face);
    // Before the first reading there is nothing to discard, and a name already listed would not
    // change the list.
    if (m_data == nullptr || m_data->byName.count(face) != 0) return;
    // Listed from the next reading on.
    m_data.reset();
}

int CFontCatalog::AddFontFile(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    int faces = 0;
    // Opening face 0 is enough to learn how many faces the file holds; a collection has several. A
    // file that cannot be opened gives 0 and leaves the catalog as it was.
    if (auto face = OpenFontFace(path, 0, false)) faces = static_cast<int>(face->num_faces);
    if (faces <= 0) return 0;
    // A path is kept once, but adding it again still forces a new reading, which picks up a
    // changed file.
    if (std::find(m_addedFiles.begin(), m_addedFiles.end(), path) == m_addedFiles.end()) m_addedFiles.push_back(path);
    m_data.reset();
    return faces;
}

// Also forgets the added files and alias names, which the other resets keep, so the next reading
// starts from the installed fonts alone.
void CFontCatalog::Reset()
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    m_data.reset();
    m_addedFiles.clear();
    m_aliasNames.clear();
    ClearFontFaces();
}

int EnumFontFamilies(const FONTENUMPROC& proc)
{
    int result = 0;
    // The loop walks its own copy of the list with the lock released, so the callback may call the
    // catalog, even to add a font; the new font shows up in the next enumeration.
    for (const auto& family : CFontCatalog::Get().GetFamilies()) {
        result = proc(family->logFont, TRUETYPE_FONTTYPE);
        if (result == 0) break;
    }
    // The last value the callback returned: 0 if it stopped the enumeration, and also 0 when there
    // was no family to report.
    return result;
}

int AddFontResource(const std::string& path) { return CFontCatalog::Get().AddFontFile(path); }
