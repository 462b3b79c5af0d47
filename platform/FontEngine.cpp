/*
 * Opens font files through FreeType and keeps one process-wide cache of open faces and of the
 * kerning pairs stored for them. OpenFontFace starts the library on first use and hands out shared
 * faces, each closing when its last holder, the cache included, lets go. Every function that
 * touches the cache takes FontLock first, and so does a face as it closes. Tables and names are
 * read straight from a face the caller already holds.
 */
#include "FontEngine.h"

#include <map>
#include <utility>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

namespace {

struct FaceCache {
    FT_Library library = nullptr;
    // Faces stay open between realisations: a font is realised for every glyph built.
    std::map<std::pair<std::string, int>, std::shared_ptr<FT_FaceRec_>> faces;
    std::map<KerningKey, std::shared_ptr<const std::vector<KERNINGPAIR>>> kerning;
};

FaceCache& Cache()
{
    static FaceCache cache;
    return cache;
}

// The language of the names a code page's users read.
unsigned LanguageOfCodePage(int codePage)
{
    switch (codePage) {
    case 932: return 0x0411;
    case 936: return 0x0804;
    case 949: return 0x0412;
    case 950: return 0x0404;
    default: return 0x0409;
    }
}

std::u16string DecodeUtf16Be(const FT_SfntName& name)
{
    std::u16string text;
    // Stops before an odd last byte, so 5 bytes give two units. Surrogate pairs stay as two units.
    for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
        text.push_back(static_cast<char16_t>(name.string[i] << 8 | name.string[i + 1]));
    }
    return text;
}

}  // namespace

std::recursive_mutex& FontLock()
{
    // Recursive because ClearFontFaces destroys faces while holding the lock, and their deleter
    // locks again on the same thread.
    static std::recursive_mutex lock;
    return lock;
}

std::shared_ptr<FT_FaceRec_> OpenFontFace(const std::string& file, int index, bool keep)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    FaceCache& cache = Cache();
    // A failed start leaves the handle null, so the next call tries again.
    if (cache.library == nullptr && FT_Init_FreeType(&cache.library) != 0) {
        cache.library = nullptr;
        return nullptr;
    }
    const auto key = std::make_pair(file, index);
    if (auto it = cache.faces.find(key); it != cache.faces.end()) return it->second;
    FT_Face raw = nullptr;
    if (FT_New_Face(cache.library, file.c_str(), index, &raw) != 0 || raw == nullptr) return nullptr;
    std::shared_ptr<FT_FaceRec_> face(raw, [](FT_Face f) {
        std::lock_guard<std::recursive_mutex> inner(FontLock());
        FT_Done_Face(f);
    });
    // A face opened without keep is not recorded, so another request for it opens the file again
    // even while the first is still held.
    if (keep) cache.faces[key] = face;
    return face;
}

void ClearFontFaces()
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    // The library stays up, since faces still held elsewhere depend on it.
    Cache().faces.clear();
    Cache().kerning.clear();
}

int CountOpenFontFaces()
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    return static_cast<int>(Cache().faces.size());
}

std::shared_ptr<const std::vector<KERNINGPAIR>> FindKerningPairs(const KerningKey& key)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    const auto it = Cache().kerning.find(key);
    // Null means nothing is stored under this key, which differs from a stored empty vector.
    return it == Cache().kerning.end() ? nullptr : it->second;
}

void StoreKerningPairs(const KerningKey& key, std::shared_ptr<const std::vector<KERNINGPAIR>> pairs)
{
    std::lock_guard<std::recursive_mutex> guard(FontLock());
    Cache().kerning[key] = std::move(pairs);
}

std::string LoadFontTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    // The first call passes no buffer and only asks for the length; the second fills a string of
    // that size.
    if (face == nullptr || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    std::string table(length, '\0');
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) != 0) return {};
    table.resize(length);
    return table;
}

std::u16string FontNameRecord(FT_Face face, unsigned nameId, int codePage)
{
    // Code page 932 gives 0x0411, then 0x0409. A page without its own case gives 0x0409 twice, so
    // both slots take the same record.
    const unsigned wanted[] = {LanguageOfCodePage(codePage), 0x0409};
    std::u16string any;
    bool haveAny = false;
    std::u16string byLanguage[2];
    bool have[2] = {false, false};
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
        const bool windowsUnicode = name.platform_id == 3 && (name.encoding_id == 0 || name.encoding_id == 1 ||
                                                              name.encoding_id == 10);
        const bool unicode = name.platform_id == 0;
        if (!windowsUnicode && !unicode) continue;
        const std::u16string text = DecodeUtf16Be(name);
        if (text.empty()) continue;
        if (windowsUnicode) {
            for (int l = 0; l < 2; ++l) {
                if (!have[l] && name.language_id == wanted[l]) {
                    byLanguage[l] = text;
                    have[l] = true;
                }
            }
        }
        // Platform 0 records can only serve as this last resort, because their language ids are
        // not Windows ones.
        if (!haveAny) {
            any = text;
            haveAny = true;
        }
    }
    if (have[0]) return byLanguage[0];
    if (have[1]) return byLanguage[1];
    return any;
}
