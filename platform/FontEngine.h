// The FreeType side of the font calls, shared by the font catalog and the realised fonts (inside platform/ only).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "FontTypes.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// The font calls run on the GUI thread; the lock only keeps the shared
// FreeType library and face cache sound should another thread ask.
std::recursive_mutex& FontLock();

// An opened face of a font file, shared by everyone who realises it. Null
// when the file cannot be opened as a font. With `keep` false a face that is
// not open already closes with its last holder instead of staying open for
// the process: the catalog reads every installed face once, and only the
// faces realised later need to stay open.
std::shared_ptr<FT_FaceRec_> OpenFontFace(const std::string& file, int index, bool keep = true);

// Forgets the cached faces (each closes once nobody holds it any more) and
// the kerning pairs read from them.
void ClearFontFaces();
// The number of faces kept open (tests).
int CountOpenFontFaces();

// The kerning pairs of a face realised at a scale (logical = design * num /
// den) for a code page: read once, shared by every later realisation.
using KerningKey = std::tuple<std::string, int, std::int64_t, std::int64_t, int>;
std::shared_ptr<const std::vector<KERNINGPAIR>> FindKerningPairs(const KerningKey& key);
void StoreKerningPairs(const KerningKey& key, std::shared_ptr<const std::vector<KERNINGPAIR>> pairs);

// A table of the face's file, or an empty string when it has none. Font
// files are outside input: a table is read only as far as its stated length.
std::string LoadFontTable(FT_Face face, FT_ULong tag);

// The 'name' record of an id in the best language: the code page's own
// language first, then U.S. English, then any Unicode record. UTF-16.
std::u16string FontNameRecord(FT_Face face, unsigned nameId, int codePage);
